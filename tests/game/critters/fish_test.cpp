// Fish and jellyfish in a field built in the test: the school's make-up at Init, the leader's
// half-speed swim and its three-second targets, the dash away from the hero per species (its
// threshold, length, speed, clipping and resumption), and the followers' heading, closing,
// bob and world-axis places.
#include <gtest/gtest.h>

#include <cmath>

#include "game/critters/fish.h"
#include "tests/game/critters/critterfixture.h"

namespace {

using namespace crittertest;

// A wide pond, 2000 across and 400 deep round the origin.
const char kPond[] = "pos = 0 0 0\nscale = 2000 400 2000\n";

std::string Count(int n) {
    return "critterCount = " + std::to_string(n) + "\n" + kPond;
}

class School : public CritterWorld {
  protected:
    CritterFieldModel<Fish>* Fishes(const std::string& type, int n) {
        return Species<Fish>("CLS_CritterFieldFish", type, Count(n));
    }
    CritterFieldModel<JellyFish>* Jellies(const std::string& type, int n) {
        return Species<JellyFish>("CLS_CritterFieldJellyFish", type, Count(n));
    }
};

TEST_F(School, InitMakesTheFirstTheLeaderAndTheRestFollowOnlyInAFishSchool) {
    struct Case {
        const char* what;
        bool fish;
        const char* type;
        int count;
        int followers;
    } cases[] = {
        {"a school of 8", true, "bFlock = 1\n", 8, 7},
        {"a school of one: its leader", true, "bFlock = 1\n", 1, 0},
        {"fish without bFlock swim alone", true, "", 5, 0},
        {"bFlock not a bool keeps its default", true, "bFlock = school\n", 5, 0},
        {"jellyfish never school", false, "bFlock = 1\n", 5, 0},
    };
    for (const Case& c : cases) {
        nRndSeed = kOrnRandFirstSeed;
        int followers = 0;
        if (c.fish) {
            auto* f = Fishes(c.type, c.count);
            Fish* s = f->Critters();
            EXPECT_TRUE(s[0].IsLeader()) << c.what;
            EXPECT_EQ(s[0].GetState(), kSchoolLeaderSwim) << c.what;
            for (int i = 1; i < c.count; i++) {
                EXPECT_FALSE(s[i].IsLeader());
                if (s[i].GetState() != kSchoolFollowSwim) continue;
                followers++;
                // A unit vector times 50 to 150, its height flattened by 0.6.
                const OrnVector3 o = s[i].formationOffset;
                const float r = std::sqrt(o.x * o.x + o.z * o.z + (o.y / 0.6f) * (o.y / 0.6f));
                EXPECT_GE(r, 50.0f - 1e-2f) << c.what;
                EXPECT_LE(r, 150.0f + 1e-2f) << c.what;
                EXPECT_TRUE(Near(s[i].GetPosition(), s[0].GetPosition() + o)) << c.what;
            }
        } else {
            auto* f = Jellies(c.type, c.count);
            for (int i = 0; i < c.count; i++)
                EXPECT_EQ(f->Critters()[i].GetState(), kSchoolLeaderSwim) << c.what;
        }
        EXPECT_EQ(followers, c.followers) << c.what;
    }
}

TEST_F(School, TheLeaderSwimsAtHalfSpeedToANewPointEveryThreeSeconds) {
    auto* f = Fishes("maxSpeed = 100\n", 1);
    Fish& leader = f->Critters()[0];
    EXPECT_FLOAT_EQ(leader.timer, 3.0f);
    OrnVector4 target = leader.movement.GetNextPoint();
    int changes = 0;
    for (int i = 0; i < 200; i++) {
        const OrnVector3 before = leader.GetPosition();
        Frame(f);
        const OrnVector3 d = leader.GetPosition() - before;
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), 50.0f / 30.0f, 1e-3f) << i;
        const OrnVector4& now = leader.movement.GetNextPoint();
        if (now.x != target.x || now.z != target.z) {
            changes++;
            target = now;
            // The clock passed the timer on this update.
            EXPECT_GT(gb.levelTime, 3.0f * float(changes) - 1e-4f);
            EXPECT_FLOAT_EQ(leader.timer, gb.levelTime + 3.0f);
        }
        // The middle half of the pond's height.
        EXPECT_GE(now.y, -100.0f - 1e-3f);
        EXPECT_LE(now.y, 100.0f + 1e-3f);
    }
    EXPECT_EQ(changes, 2) << "at 3 s and 6 s";
}

TEST_F(School, TheLeaderDashesAwayFromTheHeroByItsSpeciesNumbers) {
    struct Case {
        const char* what;
        bool fish;
        float heroDistance;
        bool panics;
        float length, speed;
    } cases[] = {
        {"fish just inside 500", true, 499.9f, true, 250, 325},
        {"fish at 500", true, 500.0f, false, 0, 0},
        {"jellyfish just inside 100", false, 99.9f, true, 150, 225},
        {"jellyfish at 100", false, 100.0f, false, 0, 0},
        {"jellyfish at 499 (a fish's distance)", false, 499.0f, false, 0, 0},
    };
    for (const Case& c : cases) {
        nRndSeed = kOrnRandFirstSeed;
        CritterField* f = c.fish ? static_cast<CritterField*>(Fishes("bHeroReact = 1\n", 1))
                                 : static_cast<CritterField*>(Jellies("bHeroReact = 1\n", 1));
        auto leader = [&]() -> SchoolCritter<Fish>& {
            return *reinterpret_cast<SchoolCritter<Fish>*>(f->critters);
        };
        // Same layout for both species: read the members through one of them.
        static_assert(sizeof(Fish) == sizeof(JellyFish), "one body, two sets of numbers");
        Fish& s = *static_cast<Fish*>(static_cast<void*>(&leader()));
        const OrnVector3 at = s.GetPosition();
        PlaceHero(at + V(c.heroDistance, 0, 0));
        Frame(f);
        EXPECT_EQ(s.GetState() == kSchoolLeaderPanic, c.panics) << c.what;
        if (!c.panics) continue;
        EXPECT_TRUE(Near(s.panicStart, at)) << c.what;
        EXPECT_TRUE(Near(s.panicEnd, at + V(-c.length, 0, 0), 1e-2f)) << c.what << ": away in x";
        Frame(f);
        // The dash's first step (the update that started it swam on from its start).
        EXPECT_NEAR((s.GetPosition() - at).Magnitude(), c.speed / 30.0f, 1e-2f) << c.what;
        EXPECT_LT(s.GetPosition().x, at.x) << c.what;
        int frames = 0;
        PlaceHero(at + V(5000, 0, 5000));
        while (s.GetState() == kSchoolLeaderPanic && frames < 100) {
            Frame(f);
            frames++;
        }
        EXPECT_NEAR(float(frames), std::ceil(c.length / c.speed * 30.0f) - 1.0f, 1.0f) << c.what;
        EXPECT_TRUE(Near(s.GetPosition(), s.panicEnd, 1e-2f)) << c.what;
    }
}

TEST_F(School, ADashPastTheRimIsClippedAwayFromTheHerosSide) {
    // A pond 200 across: any dash of 250 from inside it ends beyond the rim.
    auto* f = Species<Fish>("CLS_CritterFieldFish", "bHeroReact = 1\n",
                            "critterCount = 1\npos = 0 0 0\nscale = 200 100 200\n");
    Fish& s = f->Critters()[0];
    s.SetPosition(V(0, 0, 0));
    // The hero south-west of it: the fish dashes north-east, and the end slides along the rim
    // away from his side.
    const OrnVector3 hero(-30, 0, -10);
    PlaceHero(hero);
    Frame(f);
    ASSERT_EQ(s.GetState(), kSchoolLeaderPanic);
    const OrnVector3 e = s.panicEnd;
    const OrnVector3 out = Normalise(V(30, 0, 10));
    EXPECT_TRUE(Near(e, f->ClipPosToField(out * 250.0f, &hero), 1e-2f))
        << "the field's own clip, with the hero";
    // The rim point at the dash's angle, slid along the rim by the overshoot of 150.
    EXPECT_NEAR(Dot(e, out), 100.0f, 0.05f);
    const OrnVector3 tangent = e - out * 100.0f;
    EXPECT_NEAR(tangent.Magnitude(), 150.0f, 0.05f);
    EXPECT_LE(Dot(tangent, hero), 0.0f) << "slid away from his side";
}

TEST_F(School, ADashThatEndsWhereItStartsIsDoneAtOnceAndTheSwimResumes) {
    auto* f = Fishes("bHeroReact = 1\n", 1);
    Fish& s = f->Critters()[0];
    const OrnVector4 target = s.movement.GetNextPoint();
    const float timer = s.timer;
    // The hero exactly above it: no way away, so the dash has no length.
    PlaceHero(s.GetPosition() + V(0, 50, 0));
    Frame(f);
    ASSERT_EQ(s.GetState(), kSchoolLeaderPanic);
    EXPECT_TRUE(Near(s.panicEnd, s.panicStart));
    gb.hero = nullptr;
    Frame(f);
    EXPECT_EQ(s.GetState(), kSchoolLeaderSwim) << "f is 1 on the first update";
    EXPECT_TRUE(Near(s.GetPosition(), s.panicStart));
    EXPECT_EQ(s.movement.GetNextPoint().x, target.x) << "the old target";
    EXPECT_EQ(s.movement.GetNextPoint().z, target.z);
    EXPECT_EQ(s.timer, timer) << "the old timer";
}

TEST_F(School, NothingPanicsWithoutTheKeyOrWithoutAHero) {
    for (const char* type : {"", "bHeroReact = 1\n"}) {
        auto* f = Fishes(type, 1);
        Fish& s = f->Critters()[0];
        if (*type)
            gb.hero = nullptr;
        else
            PlaceHero(s.GetPosition());
        for (int i = 0; i < 30; i++)
            Frame(f);
        EXPECT_EQ(s.GetState(), kSchoolLeaderSwim) << type;
    }
}

TEST_F(School, FollowersTakeTheLeadersHeadingCloseSixtyPercentAndBob) {
    auto* f = Fishes("bFlock = 1\n", 3);
    Fish* s = f->Critters();
    Fish& one = s[1];
    for (int i = 0; i < 5; i++)
        Frame(f);
    // One update by hand: the leader's place and heading, then the follower's step.
    const OrnVector3 before = one.GetPosition();
    gb.levelTime += gUpdateTimeDelta;
    s[0].Update();
    const OrnVector3 slot = s[0].GetPosition() + one.formationOffset;
    one.Update();
    const float phi = gb.levelTime * one.bobRate;
    const OrnVector3 want =
        before + (slot - before) * 0.6f + V(sinf(phi), sinf(phi), cosf(phi)) * 0.5f;
    EXPECT_TRUE(Near(one.GetPosition(), want, 1e-3f));
    const OrnVector3 lf = Normalise(NyxMath_GetDirection(s[0].GetLocalToWorld()));
    const OrnVector3 ff = Normalise(NyxMath_GetDirection(one.GetLocalToWorld()));
    EXPECT_TRUE(Near(lf, ff, 1e-4f)) << "the leader's heading";

    // Turned round, the leader keeps its followers on the same world side: the offsets do not
    // turn with it.
    Matrix& m = s[0].localToWorld;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            m.m[r][c] = (r == c ? 1.0f : 0.0f) * (r == 1 ? 1.0f : -1.0f);
    for (int i = 0; i < 40; i++) {
        gb.levelTime += gUpdateTimeDelta;
        s[1].Update();
        s[2].Update();
    }
    for (int i = 1; i < 3; i++)
        EXPECT_TRUE(Near(s[i].GetPosition(), s[0].GetPosition() + s[i].formationOffset, 2.0f))
            << i << ": within the bob of its slot";
}

} // namespace

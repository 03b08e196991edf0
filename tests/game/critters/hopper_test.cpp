// Hoppers on a floor built in the test: the type's numbers (lengths in hundreds, the idle
// slots by count and its clamp, unreadable values), sitting on the jump's end, the jump away
// from a near hero or along the heading with its swerve, clip and facing, the landing with
// and without dust, the idle timer's repeated coin toss and the easing of the resting height.
#include <gtest/gtest.h>

#include <cmath>

#include "game/critters/hopper.h"
#include "tests/game/critters/critterfixture.h"

namespace {

using namespace crittertest;

const char kBank[] = "critterCount = 1\npos = 0 50 0\nscale = 1000 100 1000\n";
const char kFrog[] = "idleCount = 2\njumpDistance = 1.5\njumpTurnAmount = 0.5\n"
                     "jumpHeight = 0.4\njumpTime = 0.5\n";

class Hop : public CritterWorld {
  protected:
    void SetUp() override {
        CritterWorld::SetUp();
        MeshBuilder b;
        b.Floor(-1000, -1000, 1000, 1000, 0);
        Begin(b);
    }
    CritterFieldModel<Hopper>* Frogs(const std::string& type, const std::string& lines = kBank) {
        return Species<Hopper>("CLS_CritterFieldHopper", type, lines);
    }
    // Updates until the hopper is in the state (at most n frames); whether it got there.
    bool RunTo(CritterField* f, Hopper& h, int state, int n) {
        for (int i = 0; i < n && h.GetState() != state; i++)
            Frame(f);
        return h.GetState() == state;
    }
};

TEST_F(Hop, TheTypeReadsItsLengthsInHundredsAndClampsTheIdleCount) {
    struct Case {
        const char* lines;
        int idleCount;
        float distance, turn, height, time;
        bool dust;
        const char* warning; // a piece of the expected warning, or null for none
    } cases[] = {
        {kFrog, 2, 150, 50, 40, 0.5f, false, nullptr},
        {"idleCount = 3\nbJumpDust = 1\njumpDustScale = 2\n", 3, 0, 0, 0, 0, true, nullptr},
        {"", 1, 0, 0, 0, 0, false, "idleCount 0 is outside 1 to 3"},
        {"idleCount = 7\n", 3, 0, 0, 0, 0, false, "idleCount 7 is outside 1 to 3"},
        {"idleCount = 1\njumpDistance = nan\njumpHeight = inf\n", 1, 0, 0, 0, 0, false,
         "jumpDistance \"nan\" is not a finite number"},
        {"idleCount = 1\njumpTime = -2\njumpTurnAmount = -0.1\n", 1, 0, -10, 0, -2, false,
         "jumpTime -2 is below 0"},
        {"idleCount = 1\nbJumpDust = puff\n", 1, 0, 0, 0, 0, false, "bJumpDust \"puff\""},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        auto* d = Type<CritterFieldHopperDescriptor>("CLS_CritterFieldHopper", c.lines);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(d->idleCount, c.idleCount) << c.lines;
        EXPECT_FLOAT_EQ(d->jumping.distance, c.distance) << c.lines;
        EXPECT_FLOAT_EQ(d->jumping.turnAmount, c.turn) << c.lines;
        EXPECT_FLOAT_EQ(d->jumping.height, c.height) << c.lines;
        EXPECT_FLOAT_EQ(d->jumping.time, c.time) << c.lines;
        EXPECT_EQ(d->jumpDust, c.dust) << c.lines;
        if (c.warning)
            EXPECT_NE(out.find(c.warning), std::string::npos) << c.lines << "\n" << out;
        else
            EXPECT_EQ(out, "") << c.lines;
        // The random pick of an idle clip stays inside the slots in use.
        for (int i = 0; i < 50; i++) {
            const int slot = OrnRand_Int(0, d->idleCount);
            EXPECT_GE(slot, 0);
            EXPECT_LT(slot, CritterFieldHopperDescriptor::kIdleSlots);
        }
    }
}

TEST_F(Hop, ItSitsOnTheFloorOnItsJumpsEnd) {
    auto* f = Frogs(kFrog);
    Hopper& h = f->Critters()[0];
    EXPECT_EQ(h.GetState(), kHopperIdle);
    EXPECT_NEAR(h.GetPosition().y, 0.0f, 1e-3f) << "on the floor";
    EXPECT_TRUE(Near(Xyz4(h.jumping.end), h.GetPosition()));
    EXPECT_FLOAT_EQ(h.groundQuery.height, h.GetPosition().y);
    EXPECT_GE(h.idleTimer, 3.0f);
    EXPECT_LT(h.idleTimer, 6.0f);
    // Moved off it, it is back on it at the next update.
    h.SetPosition(h.GetPosition() + V(5, 7, 0));
    Frame(f);
    EXPECT_TRUE(Near(h.GetPosition(), Xyz4(h.jumping.end)));
}

TEST_F(Hop, ANearHeroMakesItJumpAwayAlongAnArcThatLandsFarther) {
    struct Case {
        const char* what;
        float heroDistance;
        bool jumps;
    } cases[] = {{"at 99", 99.0f, true}, {"at 100", 100.0f, false}};
    for (const Case& c : cases) {
        nRndSeed = kOrnRandFirstSeed;
        gb.hero = nullptr;
        auto* f = Frogs("idleCount = 1\njumpDistance = 1.5\njumpHeight = 0.4\njumpTime = 0.5\n");
        Hopper& h = f->Critters()[0];
        h.idleTimer = 1000.0f;
        h.jumping.end = OrnVector4(0, 0, 0, 1); // the middle of the bank, far from its rim
        Frame(f);
        const OrnVector3 at = h.GetPosition();
        const OrnVector3 hero = at + V(0, 0, c.heroDistance);
        PlaceHero(hero);
        Frame(f);
        EXPECT_EQ(h.GetState() == kHopperJump, c.jumps) << c.what;
        if (!c.jumps) continue;
        // Straight away from him (no swerve), facing the jump.
        EXPECT_TRUE(Near(Xyz4(h.jumping.end), at + V(0, 0, -150), 1e-2f)) << c.what;
        EXPECT_TRUE(Near(Normalise(NyxMath_GetDirection(h.GetLocalToWorld())), V(0, 0, -1)));
        float top = -1e9f;
        int frames = 0;
        while (h.GetState() == kHopperJump && frames < 100) {
            Frame(f);
            top = std::max(top, h.GetPosition().y);
            frames++;
        }
        EXPECT_GE(frames, 15) << c.what << ": half a second";
        EXPECT_LE(frames, 16) << c.what;
        EXPECT_NEAR(top, 40.0f, 0.5f) << c.what << ": the arc's rise";
        EXPECT_TRUE(Near(h.GetPosition(), at + V(0, 0, -150), 1e-2f)) << c.what;
        EXPECT_GT((h.GetPosition() - hero).Magnitude(), c.heroDistance);
    }
}

TEST_F(Hop, WithoutAHeroItJumpsAlongItsHeadingWithinTheSwerve) {
    auto* f = Frogs(kFrog);
    Hopper& h = f->Critters()[0];
    for (int i = 0; i < 20; i++) {
        // Facing +x from the middle of the bank.
        h.localToWorld.SetIdentity();
        NyxMath_BuildMatrixFromUp(&h.localToWorld, V(0, 1, 0), V(1, 0, 0));
        h.SetPosition(V(0, 0, 0));
        h.jumping.end = OrnVector4(0, 0, 0, 1);
        h.fsm.SetState(&h, kHopperJump, true);
        const OrnVector3 e = Xyz4(h.jumping.end);
        EXPECT_NEAR(e.x, 150.0f, 1e-2f);
        EXPECT_LE(std::fabs(e.z), 50.0f + 1e-3f) << "the swerve, sideways";
        EXPECT_TRUE(Near(Normalise(NyxMath_GetDirection(h.GetLocalToWorld())), Normalise(e), 1e-4f))
            << "facing the jump";
    }
}

TEST_F(Hop, AJumpPastTheRimLandsOnItAwayFromTheHerosSide) {
    auto* f = Frogs("idleCount = 1\njumpDistance = 1.5\n"); // no swerve

    Hopper& h = f->Critters()[0];
    h.idleTimer = 1000.0f;
    h.jumping.end = OrnVector4(450, 0, 0, 1);
    Frame(f);
    const OrnVector3 hero(400, 0, -20);
    PlaceHero(hero);
    Frame(f);
    ASSERT_EQ(h.GetState(), kHopperJump);
    const OrnVector3 e = Xyz4(h.jumping.end);
    // On the rim at the jump's angle, slid along it by the overshoot, away from the hero.
    const OrnVector3 unclipped = V(450, 0, 0) + Normalise(V(50, 0, 20)) * 150.0f;
    const OrnVector3 rim = Normalise(unclipped) * 500.0f;
    EXPECT_NEAR(Dot(e, Normalise(unclipped)), 500.0f, 1.0f);
    EXPECT_GT(Dot(e - rim, V(-unclipped.z, 0, unclipped.x)), 0.0f) << "slid away from him";
    EXPECT_EQ(e.y, 0.0f) << "the start's height: no floor is looked up";
}

TEST_F(Hop, TheLandingPuffsDustOnlyWhenTheTypeSaysSo) {
    for (bool puff : {false, true}) {
        dust.bursts.clear();
        auto* f = Frogs(std::string(kFrog) + (puff ? "bJumpDust = 1\njumpDustScale = 1.5\n" : ""));
        Hopper& h = f->Critters()[0];
        h.fsm.SetState(&h, kHopperJump);
        for (int i = 0; i < 15; i++)
            Frame(f);
        ASSERT_EQ(h.GetState(), kHopperIdle) << puff;
        ASSERT_EQ(dust.bursts.size(), puff ? 1u : 0u);
        if (!puff) continue;
        EXPECT_EQ(dust.bursts[0].count, 1);
        EXPECT_FLOAT_EQ(dust.bursts[0].strength, 1.5f);
        EXPECT_TRUE(Near(dust.bursts[0].pos, h.GetPosition()));
        EXPECT_TRUE(Near(dust.bursts[0].dir, V(0, 20, 0)));
    }
    // No dust system in the level: the landing is quiet.
    gb.footDustParticleSystem = nullptr;
    auto* f = Frogs(std::string(kFrog) + "bJumpDust = 1\n");
    Hopper& h = f->Critters()[0];
    h.fsm.SetState(&h, kHopperJump);
    EXPECT_TRUE(RunTo(f, h, kHopperIdle, 15));
}

TEST_F(Hop, AJumpTimeOfZeroLandsOnTheFirstUpdate) {
    auto* f = Frogs("idleCount = 1\njumpDistance = 1\n");
    Hopper& h = f->Critters()[0];
    const OrnVector3 at = h.GetPosition();
    h.fsm.SetState(&h, kHopperJump);
    Frame(f);
    EXPECT_EQ(h.GetState(), kHopperIdle);
    EXPECT_NEAR((h.GetPosition() - at).Magnitude(), 100.0f, 0.5f) << "at the end";
}

TEST_F(Hop, OnceTheTimerHasRunOutItTossesACoinEveryUpdate) {
    // Over many hoppers the first jump comes one, two, three... updates after the timer, about
    // half of them on the first.
    auto* f = Frogs(kFrog, "critterCount = 200\npos = 0 50 0\nscale = 1000 100 1000\n");
    Hopper* h = f->Critters();
    for (int i = 0; i < 200; i++)
        h[i].idleTimer = 0.0f;
    int waited[200] = {};
    for (int frame = 1; frame <= 12; frame++) {
        Frame(f);
        for (int i = 0; i < 200; i++)
            if (!waited[i] && h[i].GetState() == kHopperJump) waited[i] = frame;
    }
    int first = 0, later = 0, never = 0;
    for (int w : waited)
        (w == 1 ? first : (w ? later : never))++;
    EXPECT_GT(first, 70);
    EXPECT_LT(first, 130);
    EXPECT_GT(later, 50) << "the toss is repeated";
    EXPECT_LT(never, 5);
}

TEST_F(Hop, TheRestingHeightEasesByThreeTenthsAnUpdate) {
    auto* f = Frogs(kFrog);
    Hopper& h = f->Critters()[0];
    h.idleTimer = 1000.0f;
    h.groundQuery.height = 30.0f;
    const float start = h.jumping.end.y;
    for (float dt : {1.0f / 30.0f, 1.0f / 60.0f}) {
        gUpdateTimeDelta = dt;
        const float before = h.jumping.end.y;
        Frame(f);
        EXPECT_NEAR(h.jumping.end.y, before + 0.3f * (30.0f - before), 1e-4f) << dt;
        EXPECT_NEAR(h.GetPosition().y, h.jumping.end.y, 1e-4f);
    }
    EXPECT_GT(h.jumping.end.y, start);
}

} // namespace

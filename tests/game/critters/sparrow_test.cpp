// Sparrows on a lawn built in the test: Resolve (the floor, a level facing, perch i of the
// segment, a segment shorter than the field), the take-off at 180 to the perch or the sky, the
// straight flights at 350 up and 200 down, staying up while the hero is within 600 of home,
// the descent turned back by a hero within 180, and the ground hops that move home.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/scenemanager.h"
#include "game/critters/sparrow.h"
#include "tests/game/critters/critterfixture.h"

namespace {

using namespace crittertest;

// A lawn 1000 across from y 0 (its floor) to 400; sparrow fields name segment 40.
const char kLawn[] = "pos = 0 200 0\nscale = 1000 400 1000\n";
const char kHops[] = "jumpDistance = 0.3\njumpTurnAmount = 0.1\njumpHeight = 0.1\njumpTime = 0.3\n";

class Birds : public CritterWorld {
  protected:
    void SetUp() override {
        CritterWorld::SetUp();
        MeshBuilder b;
        Lay(b);
        Begin(b);
        OrnSceneManager::PropResolver_Init();
    }
    void TearDown() override {
        OrnSceneManager::PropResolver_Deinit();
        CritterWorld::TearDown();
    }
    virtual void Lay(MeshBuilder& b) { b.Floor(-1000, -1000, 1000, 1000, 0); }
    // A field of n sparrows, resolved; with waypoints, naming segment 40.
    CritterFieldModel<Sparrow>* Flock(int n, bool waypoints, const std::string& type = kHops) {
        auto* f = Species<Sparrow>("CLS_CritterFieldSparrow", type,
                                   "critterCount = " + std::to_string(n) + "\n" + kLawn +
                                       (waypoints ? "waypoints = 40\n" : ""));
        f->Resolve();
        return f;
    }
    // Frames until the sparrow is in the state (at most n); the frames taken, or -1.
    int RunTo(CritterField* f, Sparrow& s, int state, int n) {
        for (int i = 1; i <= n; i++) {
            Frame(f);
            if (s.GetState() == state) return i;
        }
        return -1;
    }
};

TEST_F(Birds, ResolveSetsEachOnTheFloorFacingLevelWithItsOwnPerch) {
    Segment(40, {V(-100, 150, 600), V(0, 150, 600), V(100, 150, 600)});
    testing::internal::CaptureStdout();
    auto* f = Flock(5, true);
    const std::string out = testing::internal::GetCapturedStdout();
    for (int i = 0; i < 5; i++) {
        Sparrow& s = f->Critters()[i];
        EXPECT_EQ(s.GetState(), kSparrowIdleGround) << i;
        EXPECT_NEAR(s.GetPosition().y, 0.0f, 1e-3f) << i << ": on the floor";
        EXPECT_TRUE(Near(s.home, s.GetPosition())) << i;
        const OrnVector3 fwd = NyxMath_GetDirection(s.GetLocalToWorld());
        EXPECT_NEAR(fwd.y, 0.0f, 1e-5f) << i << ": level";
        EXPECT_NEAR(fwd.Magnitude(), 1.0f, 1e-4f) << i;
        EXPECT_EQ(s.hasPerch, i < 3) << i;
        if (i < 3) {
            EXPECT_TRUE(Near(s.perch, V(-100.0f + 100.0f * float(i), 150, 600))) << i;
        }
    }
    EXPECT_NE(out.find("3 points for 5 sparrows"), std::string::npos) << out;
    EXPECT_EQ(out.find("sparrows"), out.rfind("sparrows")) << "said once";
}

TEST_F(Birds, ANearHeroSendsItToItsPerchOrTheSky) {
    Segment(40, {V(0, 150, 600), V(200, 150, 600)});
    struct Case {
        const char* what;
        int count, index;
        bool waypoints;
        float heroDistance;
        int want;
    } cases[] = {
        {"at 179, to its perch", 2, 0, true, 179.0f, kSparrowFlyingToPerch},
        {"at 179, no segment: to the sky", 2, 0, false, 179.0f, kSparrowFlyingToSky},
        {"at 179, past the segment's points: to the sky", 3, 2, true, 179.0f, kSparrowFlyingToSky},
        {"at 180: stays", 2, 0, true, 180.0f, kSparrowIdleGround},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        auto* f = Flock(c.count, c.waypoints);
        testing::internal::GetCapturedStdout();
        Sparrow& s = f->Critters()[c.index];
        s.timer = 1000.0f;
        // The others far from him.
        for (int i = 0; i < c.count; i++)
            if (i != c.index) f->Critters()[i].SetPosition(V(5000, 0, 5000));
        PlaceHero(s.GetPosition() + V(c.heroDistance, 0, 0));
        s.Update();
        EXPECT_EQ(s.GetState(), c.want) << c.what;
        gb.hero = nullptr;
    }
}

TEST_F(Birds, FlightsGoStraightAt350UpAnd200Down) {
    Segment(40, {V(0, 300, 0)});
    auto* f = Flock(1, true);
    Sparrow& s = f->Critters()[0];
    s.SetPosition(V(0, 0, -350));
    s.home = s.GetPosition();
    s.fsm.SetState(&s, kSparrowFlyingToPerch);
    const float up = (s.perch - s.home).Magnitude();
    const int climb = RunTo(f, s, kSparrowIdlePerch, 200);
    EXPECT_NEAR(float(climb), std::ceil(up / 350.0f * 30.0f), 1.0f) << "distance / 350 s";
    EXPECT_TRUE(Near(s.GetPosition(), s.perch));
    // Facing from home towards the perch, level.
    const OrnVector3 fwd = Normalise(NyxMath_GetDirection(s.GetLocalToWorld()));
    EXPECT_TRUE(Near(fwd, V(0, 0, 1), 1e-4f));

    // No hero: it comes down once its timer runs out, at 200.
    s.timer = gb.levelTime;
    EXPECT_EQ(RunTo(f, s, kSparrowFlyingToGround, 1), 1);
    const int descent = RunTo(f, s, kSparrowFlyingLand, 200);
    EXPECT_NEAR(float(descent), std::ceil(up / 200.0f * 30.0f), 1.0f) << "distance / 200 s";
    EXPECT_EQ(RunTo(f, s, kSparrowIdleGround, 1), 1) << "the landing lasts one update";
    EXPECT_TRUE(Near(s.GetPosition(), s.home));
}

TEST_F(Birds, AFlightOfNoLengthIsDoneAtOnce) {
    Segment(40, {V(0, 0, 0)});
    auto* f = Flock(1, true);
    Sparrow& s = f->Critters()[0];
    s.SetPosition(V(0, 0, 0));
    s.home = s.GetPosition();
    s.fsm.SetState(&s, kSparrowFlyingToPerch);
    EXPECT_EQ(RunTo(f, s, kSparrowIdlePerch, 1), 1);
    EXPECT_FLOAT_EQ(s.Travel(V(5, 5, 5), V(5, 5, 5), 350.0f), 1.0f);
    EXPECT_TRUE(Near(s.GetPosition(), V(5, 5, 5)));
}

TEST_F(Birds, ItStaysUpWhileTheHeroIsWithin600OfHome) {
    for (bool perch : {true, false}) {
        if (perch) Segment(40, {V(0, 300, 0)});
        auto* f = Flock(1, perch);
        Sparrow& s = f->Critters()[0];
        const OrnVector3 home = s.home;
        PlaceHero(home + V(100, 0, 0));
        const int up = perch ? kSparrowIdlePerch : kSparrowFlyingSky;
        ASSERT_GT(RunTo(f, s, up, 300), 0) << perch;
        // Between 180 and 600 from home: up through many timers.
        PlaceHero(home + V(599, 0, 0));
        for (int i = 0; i < 600; i++) {
            Frame(f);
            ASSERT_EQ(s.GetState(), up) << perch << " frame " << i;
        }
        // 600 away: down at the next timer.
        PlaceHero(home + V(600, 0, 0));
        EXPECT_GT(RunTo(f, s, kSparrowFlyingToGround, 200), 0) << perch;
        if (!perch) {
            // The sky is the field's top quarter.
            EXPECT_GE(s.GetPosition().y, 300.0f - 1.0f);
        }
        gb.hero = nullptr;
    }
}

TEST_F(Birds, AHeroBackWithin180OfHomeTurnsTheDescentEvenOnItsLastUpdate) {
    Segment(40, {V(0, 300, 0)});
    auto* f = Flock(1, true);
    Sparrow& s = f->Critters()[0];
    s.fsm.SetState(&s, kSparrowIdlePerch);
    s.timer = gb.levelTime;
    ASSERT_EQ(RunTo(f, s, kSparrowFlyingToGround, 1), 1);
    // On the update that lands it, the hero is by home: FlyingLand is overridden.
    s.travelStart = s.home + V(0, 1, 0);
    PlaceHero(s.home + V(0, 0, 179));
    Frame(f);
    EXPECT_EQ(s.GetState(), kSparrowFlyingToPerch);
    // Farther than 180 from home, the descent goes on.
    s.SetPosition(s.home + V(0, 200, 0));
    s.fsm.SetState(&s, kSparrowFlyingToGround);
    PlaceHero(s.home + V(0, 0, 181));
    Frame(f);
    EXPECT_EQ(s.GetState(), kSparrowFlyingToGround);
}

// A lawn whose floor steps up by 20 east of x 0.
class SteppedLawn : public Birds {
  protected:
    void Lay(MeshBuilder& b) override {
        b.Floor(-1000, -1000, 0, 1000, 0);
        b.Floor(0, -1000, 1000, 1000, 20);
    }
};

TEST_F(SteppedLawn, GroundHopsAreClippedLandOnTheFloorAndMoveHome) {
    // The hop lands at the floor under its target.
    auto* f = Flock(1, false);
    Sparrow& s = f->Critters()[0];
    s.SetPosition(V(-10, 0, 0));
    NyxMath_BuildMatrixFromUp(&s.localToWorld, V(0, 1, 0), V(1, 0, 0));
    s.fsm.SetState(&s, kSparrowGroundJump);
    EXPECT_GT(s.home.x, 0.0f);
    EXPECT_NEAR(s.home.y, 20.0f, 1e-3f) << "the floor at the target";
    EXPECT_TRUE(Near(Xyz4(s.jumping.end), s.home));
    EXPECT_GT(RunTo(f, s, kSparrowIdleGround, 30), 0);
    EXPECT_TRUE(Near(s.GetPosition(), s.home, 1e-2f));
    // From by the rim, along the heading out of the field: back on the rim.
    s.localToWorld.SetIdentity();
    NyxMath_BuildMatrixFromUp(&s.localToWorld, V(0, 1, 0), V(1, 0, 0));
    s.SetPosition(V(490, 20, 0));
    s.fsm.SetState(&s, kSparrowGroundJump);
    EXPECT_NEAR(std::sqrt(s.home.x * s.home.x + s.home.z * s.home.z), 500.0f, 1.0f);
}

} // namespace

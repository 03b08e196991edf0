// The cannibals' water cannon: the strict alert edge both ways, an alert range of 0, the bad
// ranges, the barrel's tilt with the hero's distance, the first turn from heading 0 whatever
// the placement, the jet from the nozzle through the aim point (none along coinciding points),
// 4 emptying the jet but keeping state and heading, the widened box, and its own collision off
// while the jet tests the world.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemies/cannibalwatercannon.h"
#include "tests/game/enemies/seafixture.h"

namespace {

class WaterCannonTest : public seatest::SeaTest {
  protected:
    // The nozzle 100 up, the aim point 100 ahead of it (along -z).
    HandModel cannonShape{{"m_cannon"},
                          {"r_Cannon_Source", "r_Cannon_Target"},
                          {OrnVector3(0.0f, 100.0f, 0.0f), OrnVector3(0.0f, 100.0f, -100.0f)}};
    HandModel sameShape{{"m_cannon"},
                        {"r_Cannon_Source", "r_Cannon_Target"},
                        {OrnVector3(0.0f, 100.0f, 0.0f), OrnVector3(0.0f, 100.0f, 0.0f)}};
    CannibalWaterCannonDescriptor* cannonType = nullptr;

    CannibalWaterCannon* MakeCannon(const std::string& lines, HandModel* shape = nullptr) {
        if (!shape) shape = &cannonShape;
        shape->data.bv = BoundingVolume{{-50.0f, 0.0f, -50.0f}, 0.0f, {100.0f, 200.0f, 100.0f}, 0};
        cannonType = Type<CannibalWaterCannonDescriptor>("WaterCannon", &shape->model);
        return Make<CannibalWaterCannon>(cannonType, "pos = 0, 0, 0\n" + lines, &shape->model);
    }
};

TEST_F(WaterCannonTest, TheAlertEdgeIsStrictBothWays) {
    struct Case {
        int from;
        float heroDistanceSq; // against the range's 1500 squared
        int to;
    };
    const float r2 = 2250000.0f;
    const Case cases[] = {{kCannonIdle, r2 - 1.0f, kCannonShootWater},
                          {kCannonIdle, r2, kCannonIdle},
                          {kCannonShootWater, r2, kCannonShootWater},
                          {kCannonShootWater, r2 + 4.0f, kCannonIdle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " at " << c.heroDistanceSq);
        HeroAt(OrnVector3(0.0f, 0.0f, 5000.0f));
        CannibalWaterCannon* w = MakeCannon("");
        w->fsm.SetState(w, c.from);
        HeroAt(OrnVector3(std::sqrt(double(c.heroDistanceSq)), 0.0f, 0.0f));
        const float d2 = w->HeroDistanceSq();
        // The hero's place as the cannon measures it, nudged onto the case's value.
        w->alertRange = r2 + (d2 - c.heroDistanceSq);
        Run(w);
        EXPECT_EQ(w->GetState(), c.to);
    }
}

TEST_F(WaterCannonTest, TheRangeIsADistanceStoredSquaredAndZeroKeepsItIdleWithWaterRunning) {
    struct Case {
        const char* line;
        float squared;
    };
    const Case cases[] = {{"alertRange = 800\n", 640000.0f},
                          {"alertRange = 0\n", 0.0f},
                          {"alertRange = -1500\n", 2250000.0f},
                          {"alertRange = 1e40\n", 2250000.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CannibalWaterCannon* w = MakeCannon(c.line);
        EXPECT_FLOAT_EQ(w->alertRange, c.squared);
    }
    HeroAt(OrnVector3(0.0f, 0.0f, 0.0f));
    CannibalWaterCannon* w = MakeCannon("alertRange = 0\n");
    Run(w, 30);
    EXPECT_EQ(w->GetState(), kCannonIdle);
    EXPECT_GT(w->stream.count, 2) << "the jet runs in Idle too";
    // Along the barrel at 1000 a second, from the nozzle.
    int along = 0;
    for (int i = 0; i < w->stream.count; i++) {
        const WaterStreamDrop& d = w->stream.Drop(i);
        if (!d.flying) continue;
        along++;
        EXPECT_FLOAT_EQ(d.velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(d.velocity.z, -1000.0f);
        EXPECT_LE(d.position.z, 0.0f);
    }
    EXPECT_GT(along, 0);
}

TEST_F(WaterCannonTest, TheBarrelIsLevelAtTheCannonAndFullyTiltedFromFifteenHundred) {
    const float tilts[][2] = {
        {0.0f, 0.0f}, {750.0f, -0.19634954f}, {1500.0f, -0.39269909f}, {4000.0f, -0.39269909f}};
    for (const auto& t : tilts)
        EXPECT_FLOAT_EQ(CannibalWaterCannon::TiltFor(t[0]), t[1]) << t[0];
}

TEST_F(WaterCannonTest, TheFirstTurnStartsFromHeadingZeroWhateverThePlacement) {
    HeroAt(OrnVector3(1000.0f, 0.0f, 0.0f));
    CannibalWaterCannon* w = MakeCannon("rot = 0, 2.5, 0\n");
    EXPECT_FLOAT_EQ(w->yaw, 0.0f);
    Run(w);
    ASSERT_EQ(w->GetState(), kCannonShootWater);
    Run(w);
    // 3 radians a second toward the hero's heading (pi/2 here), from 0.
    EXPECT_NEAR(w->yaw, 3.0f / 60.0f, 1e-4f);
    Run(w, 60);
    EXPECT_NEAR(w->yaw, 1.5707964f, 1e-4f) << "it stops on his heading";
    const OrnVector3 facing = w->matrix->GetZAxis() * -1.0f;
    EXPECT_NEAR(facing.x, 1.0f, 1e-4f);
}

TEST_F(WaterCannonTest, StoppingTheUpdateEmptiesTheJetAndKeepsStateAndHeading) {
    HeroAt(OrnVector3(1000.0f, 0.0f, 0.0f));
    CannibalWaterCannon* w = MakeCannon("");
    Run(w, 20);
    ASSERT_GT(w->stream.count, 0);
    const float yaw = w->yaw;
    Bare(w, kMsgStopUpdate);
    EXPECT_EQ(w->stream.count, 0);
    EXPECT_EQ(w->GetState(), kCannonShootWater);
    EXPECT_FLOAT_EQ(w->yaw, yaw);
}

TEST_F(WaterCannonTest, CoincidingPointsGiveTheJetNoSpeed) {
    HeroAt(OrnVector3(0.0f, 0.0f, 5000.0f));
    CannibalWaterCannon* w = MakeCannon("", &sameShape);
    Run(w);
    ASSERT_GE(w->stream.count, 1);
    const OrnVector3 v = w->stream.Drop(0).velocity;
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
}

TEST_F(WaterCannonTest, TheBoxIsWidenedForTheJetAndTheJetPassesThroughTheCannon) {
    MakeCannon("");
    ASSERT_EQ(cannonType->boundingVolume, &cannonType->box);
    EXPECT_FLOAT_EQ(cannonType->box.min[0], -50.0f - 1000.0f);
    EXPECT_FLOAT_EQ(cannonType->box.size[0], 2000.0f);
    EXPECT_FLOAT_EQ(cannonType->box.min[1], -2000.0f);
    EXPECT_FLOAT_EQ(cannonType->box.size[1], 4000.0f - 500.0f);
    // Every ray the jet casts leaves the cannon's own record out; it is back on afterwards.
    HeroAt(OrnVector3(0.0f, 0.0f, 5000.0f));
    CannibalWaterCannon* w = MakeCannon("");
    int rays = 0, throughOwn = 0;
    ArenaProbes::hooks().ray = [&](const ArenaProbes::Probe&, OrnCollisionResult*) {
        rays++;
        throughOwn += w->collisionInfo.enabled ? 1 : 0;
        return false;
    };
    w->collisionInfo.enabled = true;
    Run(w, 20);
    ArenaProbes::hooks().ray = nullptr;
    EXPECT_GT(rays, 0);
    EXPECT_EQ(throughOwn, 0);
    EXPECT_TRUE(w->collisionInfo.enabled);
}

} // namespace

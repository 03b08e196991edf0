// The line-of-sight tester stepping over small worlds: open floor, gaps, walls, ledges,
// water, range, and the ranged and alternating modes.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "game/physics/lineofsight.h"
#include "tests/game/physics/worldfixture.h"

namespace {

using querytest::MeshBuilder;

struct Los : querytest::WorldTest {
    LineOfSightDescriptor desc{};
    LineOfSight los{};
    OrnVector3 owner = V(0, 0, 30);
    OrnVector3 target = V(120, 0, 30);

    void SetUp() override {
        WorldTest::SetUp();
        desc.Init();
        los.Init(&desc);
    }
    // A floor along +x from -1000 to x1 (a gap from g0 to g1 when g1 > g0).
    static MeshBuilder Strip(float x1 = 2800, float g0 = 0, float g1 = 0) {
        MeshBuilder b;
        if (g1 > g0) {
            b.Floor(-1000, -100, g0, 100, 0);
            b.Floor(g1, -100, x1, 100, 0);
        } else {
            b.Floor(-1000, -100, x1, 100, 0);
        }
        return b;
    }
    // A wall across the path at x, seen from both sides.
    static void Wall(MeshBuilder& b, float x) {
        OrnVector3 p[4] = {V(x, -10, -100), V(x, -10, 100), V(x, 300, 100), V(x, 300, -100)};
        b.Tri(p[0], p[1], p[2]);
        b.Tri(p[0], p[2], p[3]);
        b.Tri(p[2], p[1], p[0]);
        b.Tri(p[3], p[2], p[0]);
    }
    void Run(int n) {
        for (int i = 0; i < n; i++)
            los.Update();
    }
    // Updates until the movement hold has been set by a success (at most n updates).
    bool RunToSuccess(int n) {
        for (int i = 0; i < n; i++) {
            los.Update();
            if (los.movementHold > 0) return true;
        }
        return false;
    }
};

TEST_F(Los, OpenFloorSucceedsOnTheThirdFloorStep) {
    Begin(Strip());
    los.TestLOS(&owner, &target, kLosMovement);
    // Four steps ran: floor 50, ray, floor 100, ray. The optimistic result stands.
    EXPECT_TRUE(los.HasMovementLOS());
    EXPECT_EQ(los.movementClearDistance, FLT_MAX);
    EXPECT_EQ(los.movementHold, 0.0f);
    EXPECT_FLOAT_EQ(los.distance, 100);
    Run(1); // floor step at 150, clamped to the target
    EXPECT_EQ(los.movementHold, 0.0f);
    EXPECT_FLOAT_EQ(los.floorPoint.x, 120);
    Run(1); // its ray: success, held, and the test starts over
    EXPECT_FLOAT_EQ(los.movementHold, desc.movementHoldTime - gUpdateTimeDelta);
    EXPECT_TRUE(los.HasMovementLOS());
    EXPECT_EQ(los.state, LineOfSight::kStateMovement);
    EXPECT_EQ(los.distance, 0.0f);
}

TEST_F(Los, AGapFailsAtOnceEvenWithinTheHold) {
    Begin(Strip(2800, 180, 230));
    los.TestLOS(&owner, &target, kLosMovement);
    ASSERT_TRUE(RunToSuccess(20));
    target = V(400, 0, 30); // beyond the gap, read when the next test starts
    int updates = 0;
    while (los.HasMovementLOS() && updates < 40) {
        los.Update();
        updates++;
    }
    EXPECT_FALSE(los.HasMovementLOS());
    EXPECT_EQ(los.movementHold, 0.0f) << "the hold was cut";
    // The test under way when the target moved succeeds once more; the next one meets the
    // gap at its floor step at 200.
    EXPECT_LE(updates, 13);
    EXPECT_FLOAT_EQ(los.movementClearDistance, 200);
}

TEST_F(Los, AWallIsBridgedByTheHoldThenFails) {
    MeshBuilder b = Strip();
    Wall(b, 225);
    Begin(b);
    target = V(150, 0, 30);
    los.TestLOS(&owner, &target, kLosMovement);
    ASSERT_TRUE(RunToSuccess(20));
    target = V(400, 0, 30);
    float elapsed = 0;
    int updates = 0;
    while (los.HasMovementLOS() && updates < 1000) {
        los.Update();
        elapsed += gUpdateTimeDelta;
        updates++;
    }
    EXPECT_FALSE(los.HasMovementLOS());
    // True for the whole hold; false with the first failing test after it ran out.
    EXPECT_GE(elapsed, desc.movementHoldTime);
    EXPECT_LE(elapsed, desc.movementHoldTime + 20 * gUpdateTimeDelta);
    EXPECT_FLOAT_EQ(los.movementClearDistance, 250);
}

// Each case fails on the update given (counting the four that TestLOS runs).
struct LosFailure {
    const char* what;
    OrnVector3 target;
    bool pool; // water over the floor from x 280 to 420
    int update;
    float clearDistance;
};

struct LosFailures : Los, ::testing::WithParamInterface<LosFailure> {};

TEST_P(LosFailures, FailOnThePredictedStep) {
    const LosFailure& c = GetParam();
    if (c.pool) Pool(280, -100, 420, 100, 5);
    Begin(Strip());
    target = c.target;
    los.TestLOS(&owner, &target, kLosMovement);
    Run(c.update - 5);
    EXPECT_TRUE(los.HasMovementLOS()) << "not yet";
    Run(1);
    EXPECT_FALSE(los.HasMovementLOS());
    EXPECT_FLOAT_EQ(los.movementClearDistance, c.clearDistance);
}

INSTANTIATE_TEST_SUITE_P(Los, LosFailures,
                         ::testing::Values(LosFailure{"ledge", V(120, 200, 30), false, 5, 150},
                                           LosFailure{"range", V(2500, 0, 30), false, 80, 2000},
                                           LosFailure{"water", V(600, 0, 30), true, 11, 300}),
                         [](const ::testing::TestParamInfo<LosFailure>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(Los, RangedModeStartsTrueAndIsConfirmedOrCleared) {
    MeshBuilder b = Strip();
    Wall(b, 225);
    Begin(b);
    target = V(150, 0, 30);
    los.TestLOS(&owner, &target, kLosRanged);
    EXPECT_TRUE(los.HasRangedLOS());
    EXPECT_FALSE(los.HasMovementLOS());
    EXPECT_EQ(los.state, LineOfSight::kStateRanged);
    Run(20);
    EXPECT_TRUE(los.HasRangedLOS()) << "confirmed";
    EXPECT_EQ(los.rangedClearDistance, FLT_MAX);

    target = V(400, 0, 30);
    los.TestLOS(&owner, &target, kLosRanged);
    EXPECT_TRUE(los.HasRangedLOS()) << "optimistic at first";
    Run(1); // the step from 200 to 250 meets the wall; no hold by default
    EXPECT_FALSE(los.HasRangedLOS());
    EXPECT_FLOAT_EQ(los.rangedClearDistance, 250);
}

TEST_F(Los, BothModesAlternateTests) {
    Begin(Strip());
    los.TestLOS(&owner, &target, kLosMovement | kLosRanged);
    std::vector<int> states = {los.state};
    for (int i = 0; i < 40; i++) {
        los.Update();
        if (los.state != states.back()) states.push_back(los.state);
    }
    ASSERT_GE(states.size(), 4u);
    for (size_t i = 0; i < states.size(); i++)
        EXPECT_EQ(states[i], i % 2 ? LineOfSight::kStateRanged : LineOfSight::kStateMovement);
    EXPECT_TRUE(los.HasMovementLOS());
    EXPECT_TRUE(los.HasRangedLOS());
}

TEST_F(Los, UpdateBeforeATestDoesNothing) {
    Begin(Strip());
    los.Update();
    EXPECT_EQ(los.state, LineOfSight::kStateMovement);
    EXPECT_EQ(los.distance, 0.0f);
    EXPECT_FALSE(los.HasMovementLOS());
    los.TestLOS(&owner, &target, kLosMovement);
    los.Reset();
    los.Update();
    EXPECT_EQ(los.distance, 0.0f);
}

} // namespace

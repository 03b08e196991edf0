// The critters' steering (turning and intercept modes, the smoothing ramp), their hops and the
// pending ground queries, stepped by hand with a fixed frame time.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/math/nyxmath.h"
#include "tests/game/critters/critterfixture.h"

namespace {

using namespace crittertest;

class Steering : public CritterWorld {
  protected:
    void SetUp() override {
        CritterWorld::SetUp();
        tuning.Init();
        tuning.LoadDone();
        move.Init(&tuning);
        m.SetIdentity();
    }
    CritterMovementDescriptor tuning;
    CritterMovement move;
    Matrix m;
};

TEST_F(Steering, TurningModeTurnsOnlyTowardsTargetsOffTheHeading) {
    gUpdateTimeDelta = 0.1f;
    tuning.turnSpeed = 2.0f;
    tuning.maxRoll = 0.5f;
    // The critter at the origin looks along -z; its X axis is +x.
    struct Case {
        const char* what;
        OrnVector3 target;
        float turn; // yaw change per second at full smoothing
    } cases[] = {
        {"ahead", V(0, 0, -100), 0.0f},
        {"behind, exactly: the tie turns +1", V(0, 0, 100), 2.0f},
        {"beside on +x", V(100, 0, 0), 2.0f},
        {"beside on -x", V(-100, 0, 0), -2.0f},
        {"ahead and to the side", V(100, 0, -100), 2.0f * 0.5f},
    };
    for (const Case& c : cases) {
        move.Init(&tuning);
        m.SetIdentity();
        move.SetNextPoint(c.target, nullptr);
        move.smoothing = 1.0f;
        move.Update(&m, 1.0f);
        EXPECT_NEAR(move.yaw, c.turn * 0.1f, 1e-5f) << c.what;
        // The bank follows the turn, clamped to the largest roll, at the rate of dt.
        const float bank = std::max(-0.5f, std::min(0.5f, c.turn * 0.5f));
        EXPECT_NEAR(move.roll, 0.1f * bank, 1e-5f) << c.what;
        // The matrix: no pitch, heading yaw, X axis tilted by the roll.
        EXPECT_NEAR(NyxMath_GetYaw(&m), move.yaw, 1e-4f) << c.what;
        EXPECT_NEAR(m.GetZAxis().y, 0.0f, 1e-5f) << c.what;
        EXPECT_NEAR(fabsf(m.GetXAxis().y), fabsf(sinf(move.roll)), 1e-4f) << c.what;
        // It flew along its old heading at full speed: 100 x 0.1.
        EXPECT_TRUE(Near(m.GetTranslation(), V(0, 0, -10))) << c.what;
    }
    // Without banking the rotation is the yaw alone.
    tuning.maxRoll = 0.0f;
    move.Init(&tuning);
    m.SetIdentity();
    move.SetNextPoint(V(100, 0, 0), nullptr);
    move.smoothing = 1.0f;
    move.Update(&m, 1.0f);
    EXPECT_EQ(move.roll, 0.0f);
    EXPECT_NEAR(m.GetXAxis().y, 0.0f, 1e-6f);
}

TEST_F(Steering, HeightSpringFollowsHandComputedStepsIgnoringTheSpeed) {
    gUpdateTimeDelta = 0.1f;
    tuning.maxSpeed = 0.0f;
    tuning.yDampeningFactor = 2.0f;
    move.SetNextPoint(V(0, 100, 0), nullptr);
    // vs' = vs + dt ((100 - y) k^2 - 2 vs k); y moves by the speed from before the step.
    const float want[][2] = {{0.0f, 40.0f}, {4.0f, 64.0f}, {10.4f, 76.8f}};
    for (const auto& w : want) {
        move.Update(&m, 1.0f);
        EXPECT_NEAR(m.GetTranslation().y, w[0], 1e-3f);
        EXPECT_NEAR(move.verticalSpeed, w[1], 1e-3f);
        EXPECT_NEAR(m.GetTranslation().x, 0.0f, 1e-6f);
    }
}

TEST_F(Steering, SmoothingRampsOverTheSmoothTimeAndRestartsWithEachTarget) {
    gUpdateTimeDelta = 0.1f;
    tuning.smoothTime = 0.5f;
    tuning.LoadDone();
    move.SetNextPoint(V(100, 0, 0), nullptr);
    const float want[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
    float yawBefore = 0.0f;
    for (float w : want) {
        const float s = move.smoothing;
        move.Update(&m, 1.0f);
        EXPECT_NEAR(move.smoothing, w, 1e-5f);
        EXPECT_GE(move.yaw - yawBefore, 0.0f);
        EXPECT_LE(move.yaw - yawBefore, s * 0.1f + 1e-6f) << "turning is scaled by smoothing";
        yawBefore = move.yaw;
    }
    move.SetNextPoint(V(0, 0, 100), nullptr);
    EXPECT_EQ(move.smoothing, 0.0f);
    // With a smooth time of 0 it is whole after one step, even with a frame time of 0.
    tuning.smoothTime = 0.0f;
    tuning.LoadDone();
    gUpdateTimeDelta = 0.0f;
    move.Update(&m, 1.0f);
    EXPECT_EQ(move.smoothing, 1.0f);
    move.UpdateIntercept(&m, 1.0f, false);
    EXPECT_FALSE(std::isnan(move.velocity.x) || std::isnan(m.GetTranslation().x));
}

TEST_F(Steering, InterceptBrakesWithBoundedAccelerationTimesSmoothing) {
    gUpdateTimeDelta = 0.1f;
    struct Case {
        const char* what;
        float speed;     // along x, target where the critter is
        float smoothing; //
        float want;      // speed after one step
    } cases[] = {
        {"fast: 980 at most", 1000, 1.0f, 1000 - 98},
        {"fast, half smoothed", 1000, 0.5f, 1000 - 49},
        {"slow: 30 x the difference", 30, 1.0f, 30 - 90},
    };
    for (const Case& c : cases) {
        move.Init(&tuning);
        m.SetIdentity();
        move.SetNextPoint(V(0.0005f, 0, 0), nullptr);
        move.smoothing = c.smoothing;
        move.velocity = OrnVector4(c.speed, 0, 0, 0);
        move.UpdateIntercept(&m, 2.0f, false);
        EXPECT_NEAR(move.velocity.x, c.want, 1e-2f) << c.what;
        EXPECT_NEAR(m.GetTranslation().x, c.speed * 2.0f * 0.1f, 1e-3f)
            << c.what << ": moved by the old velocity times the speed scale";
    }
    // A far target: the desired velocity is the speed scale times the maximum speed.
    move.Init(&tuning);
    m.SetIdentity();
    move.SetNextPoint(V(0, 0, -1000), nullptr);
    move.smoothing = 1.0f;
    move.UpdateIntercept(&m, 2.0f, false);
    EXPECT_NEAR(move.velocity.z, -98.0f, 1e-3f) << "(-200 x 30) clamped to 980, for 0.1 s";
}

TEST_F(Steering, InterceptFacesTheVelocityUprightOrAlongIt) {
    gUpdateTimeDelta = 0.1f;
    for (bool along : {false, true}) {
        move.Init(&tuning);
        m.SetIdentity();
        move.velocity = OrnVector4(0, 100, 100, 0);
        move.SetNextPoint(V(0, 1000, 1000), nullptr);
        move.smoothing = 0.0f; // the velocity stays as it is
        move.UpdateIntercept(&m, 1.0f, along);
        const OrnVector3 fwd = NyxMath_GetDirection(&m);
        if (along) {
            EXPECT_TRUE(Near(fwd, V(0, 0.70710678f, 0.70710678f))) << "looks along the velocity";
        } else {
            EXPECT_TRUE(Near(m.GetYAxis(), V(0, 1, 0))) << "stands upright";
            EXPECT_TRUE(Near(fwd, V(0, 0, 1))) << "faces the velocity's heading";
        }
        EXPECT_TRUE(Near(m.GetTranslation(), V(0, 10, 10)));
    }
}

TEST_F(Steering, JumpsRiseByTheHeightAtHalfTimeAndEndOnTheEndPoint) {
    CritterJumping jump;
    jump.Init();
    m.SetIdentity();
    m.SetRotationYaw(0.4f);
    const Matrix rotated = m;
    gUpdateTimeDelta = 0.25f;
    jump.Set(V(0, 10, 0), V(100, 30, 0));
    struct Step {
        float t;
        OrnVector3 pos;
        bool done;
    } steps[] = {
        {0.25f, V(25, 15 + 50 * 0.75f, 0), false},
        {0.5f, V(50, 20 + 50, 0), false},
        {0.75f, V(75, 25 + 50 * 0.75f, 0), false},
        {1.0f, V(100, 30, 0), true},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(jump.Update(m, 50.0f, 1.0f), s.done) << s.t;
        EXPECT_TRUE(Near(m.GetTranslation(), s.pos)) << s.t;
        EXPECT_TRUE(Near(m.GetZAxis(), rotated.GetZAxis())) << "the rotation is untouched";
    }
    // Duration 0 has no arc: the end point at once.
    jump.Set(V(0, 0, 0), V(-40, 5, 8));
    EXPECT_TRUE(jump.Update(m, 50.0f, 0.0f));
    EXPECT_TRUE(Near(m.GetTranslation(), V(-40, 5, 8)));
    EXPECT_TRUE(Near(Xyz4(jump.GetEnd()), V(-40, 5, 8)));
}

TEST_F(CritterWorld, GroundQueriesLinkOnceAndLeaveWithTheirField) {
    CritterGroundQuery outside;
    outside.Init(nullptr);
    OrnVector3 a(1, 20, 3), b(4, 50, 6);
    EXPECT_EQ(pQueryList, nullptr);
    outside.SetQueryPoint(&a);
    outside.SetQueryPoint(&b);
    EXPECT_EQ(pQueryList, &outside);
    EXPECT_EQ(outside.next, nullptr) << "linked once";
    EXPECT_EQ(outside.height, 20.0f) << "the height of the point when first linked";
    EXPECT_EQ(outside.queryPoint, &b);

    auto* f = Butterflies("", "critterCount = 3\n");
    for (int i = 0; i < 3; i++)
        f->Critters()[i].groundQuery.SetQueryPoint(&f->Critters()[i].GetPosition());
    int linked = 0;
    for (CritterGroundQuery* q = pQueryList; q; q = q->next)
        linked++;
    EXPECT_EQ(linked, 4);
    f->Deinit();
    EXPECT_EQ(pQueryList, &outside) << "the field's records leave the list with it";
    EXPECT_EQ(outside.next, nullptr);
    props.clear();
    Orn_Delete(static_cast<OrnProp*>(f));
    pQueryList = nullptr;
}

} // namespace

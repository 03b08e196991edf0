// The movement object's frame step against hand-computed values.
#include "engine/core/math/nyxmath.h"
#include "engine/render/model.h"
#include "movefixture.h"

using namespace movetest;

namespace {

struct MoveStep : MoveTest {
    Recorder prop;
    // A steered object without gravity, drag or collision, facing -Z.
    void Steered() {
        // Fields a test wants different, such as steerRate or turnRate, have to be set before the
        // call, because Start is the last thing it does. The ones assigned here replace whatever
        // the test put in them.
        desc.mode = 1;
        desc.gravity = 0;
        desc.collisionFlags = 0;
        desc.motionFlags = 0;
        desc.angularDrag = 0;
        FlatWorld(-5000);
        Start(V(0, 0, 0));
    }
};

// Measures the unsigned angle in the ground plane; y is dropped first. Rounding can lift the dot
// product of two unit vectors a little above 1, where acos returns NaN, hence the clamp. (30, 0,
// -100) against -Z gives about 0.29 radians.
float HorizontalAngle(const OrnVector3& a, const OrnVector3& b) {
    OrnVector3 ha = Normalise(V(a.x, 0, a.z)), hb = Normalise(V(b.x, 0, b.z));
    return std::acos(std::min(1.0f, Dot(ha, hb)));
}

void ExpectMatrix(const Matrix& got, const Matrix& want) {
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(got.m[r][c], want.m[r][c], 1e-5f) << "row " << r << " column " << c;
}

} // namespace

TEST_F(MoveStep, GravityActsAfterTheMoveInTheSimpleStepAndBeforeItInTheSteeredOne) {
    FlatWorld(-5000);
    // One frame of gravity changes the speed by -980 * 0.02 = -19.6. The second frame then covers
    // -0.392 in the simple step and -0.784 in the steered one, which already includes that frame's
    // gravity.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        desc.mode = mode;
        desc.motionFlags = 0;
        Start(V(0, 1000, 0));
        mo.Update();
        EXPECT_NEAR(mo.vel.y, -19.6f, 1e-4f);
        // The simple step moved with the old velocity (0), the steered one with the new.
        EXPECT_NEAR(mo.pos.y, mode == 1 ? 1000 - 19.6f * 0.02f : 1000.0f, 1e-3f);
        float before = mo.pos.y;
        mo.Update();
        EXPECT_NEAR(mo.pos.y - before, (mode == 1 ? -39.2f : -19.6f) * 0.02f, 1e-3f);
    }
}

TEST_F(MoveStep, SimpleStepOnTheGroundAddsNoGravity) {
    FlatWorld(0);
    // A gap of 0.1 still counts as standing on the ground, so no gravity is added, and the object
    // is not pulled down to close the gap.
    Start(V(0, 0.1f, 0));
    mo.Update();
    EXPECT_TRUE(mo.contactFlags & 0x1);
    EXPECT_EQ(mo.vel.y, 0.0f);
    EXPECT_NEAR(mo.pos.y, 0.1f, 1e-5f);
}

TEST_F(MoveStep, SpeedIsCappedToMaxSpeed) {
    Steered();
    mo.vel = V(3000, 0, 0);
    mo.Update();
    EXPECT_NEAR(mo.vel.x, 2000.0f, 1e-2f);
    // Exact, unlike the velocity check: the stored speed is the limit itself.
    EXPECT_EQ(mo.speed, 2000.0f);
    EXPECT_NEAR(mo.horizontalSpeed, 2000.0f, 1e-2f);
}

// Facing -Z (yaw 0), so F is +Z. Steering turns roughly forward motion towards -Z and roughly
// backward motion towards +Z; without a steer rate the direction never changes.
TEST_F(MoveStep, SteeringTurnsTowardsTheForwardOrBackwardAxis) {
    struct Case {
        float steerRate;
        OrnVector3 vel;
        OrnVector3 axis; // the axis the motion turns towards
        bool turns;
    } cases[] = {
        {10, V(30, 0, -100), V(0, 0, -1), true}, {10, V(30, 0, 100), V(0, 0, 1), true},
        {10, V(0, 0, 100), V(0, 0, 1), false},   {0, V(30, 0, -100), V(0, 0, -1), false},
        {0, V(80, 0, 10), V(0, 0, -1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steerRate << " " << c.vel.x << " " << c.vel.z);
        desc.steerRate = c.steerRate;
        Steered();
        mo.vel = c.vel;
        float before = HorizontalAngle(c.vel, c.axis);
        mo.Update();
        float after = HorizontalAngle(mo.vel, c.axis);
        // A turn must close more than 0.01 radians in one frame; otherwise the direction must
        // match the one the object started with.
        if (c.turns)
            EXPECT_LT(after, before - 0.01f);
        else
            EXPECT_NEAR(HorizontalAngle(mo.vel, c.vel), 0.0f, 1e-3f);
        EXPECT_EQ(mo.vel.y, c.vel.y);
    }
}

TEST_F(MoveStep, YawFlagsChooseHowTheFacingTurns) {
    const float dt = 0.02f;
    const OrnVector3 fast = V(100, 0, 0); // yaw pi/2
    // 0x1 smooths towards targetYaw; with 0x4 added the target is the yaw of the velocity, unless
    // the object is nearly still, as at 0.05. 0x2 turns to the yaw of the velocity through the
    // other helper. The expected values come from the same helpers, so the cases check which
    // helper and target are picked, not the curves they follow.
    struct Case {
        u32 flags;
        OrnVector3 vel;
        float angVelY;
        float expected;
    } cases[] = {
        {0x1, fast, 0, NyxMath_SmoothToAngle(0, 2.0f, 9, dt)},
        {0x5, fast, 0, NyxMath_SmoothToAngle(0, NyxMath_GetYaw(fast), 9, dt)},
        {0x5, V(0.05f, 0, 0), 0, 0.0f},
        {0x2, fast, 0, NyxMath_TurnToAngle(0, NyxMath_GetYaw(fast), 9, dt)},
        // A yaw rate suspends the 0x1 turning; 0x2 turns and the rate adds to it.
        {0x3, fast, 1, NyxMath_TurnToAngle(0, NyxMath_GetYaw(fast), 9, dt) + dt},
        {0x1, fast, 1, dt},
        {0x0, fast, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " speed " << c.vel.x);
        desc.turnRate = 9;
        Steered();
        mo.motionFlags = c.flags;
        // Differs from the velocity's yaw of pi/2, so a mix-up of the two targets shows.
        mo.targetYaw = 2.0f;
        mo.vel = c.vel;
        // Steered turned angular drag off, so a rate of 1 adds the full 1 * 0.02 to the yaw.
        mo.angVel = V(0, c.angVelY, 0);
        mo.Update();
        EXPECT_NEAR(mo.rot.y, c.expected, 1e-5f);
    }
}

TEST_F(MoveStep, NoMoveFlagKeepsThePositionWhileContactsUpdate) {
    FlatWorld(0);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        desc.mode = mode;
        desc.motionFlags = 0x8;
        Start(V(0, 2, 0));
        // Without the flag this velocity alone would move the object by (2, -1) in one frame.
        // Repeating the frame shows that nothing builds up.
        mo.vel = V(100, -50, 0);
        for (int i = 0; i < 3; i++) {
            mo.Update();
            EXPECT_EQ(mo.pos.x, 0.0f);
            EXPECT_EQ(mo.pos.y, 2.0f);
            EXPECT_TRUE(mo.contactFlags & 0x1);
            EXPECT_EQ(mo.ground, &mo.groundResult);
        }
    }
}

TEST_F(MoveStep, BounceTakesTheVelocityFromTheReflectedDisplacement) {
    FlatWorld(0);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        desc.mode = mode;
        desc.gravity = 0;
        desc.collisionFlags = 0x1;
        // With the radius of 45 this puts the bottom of the sphere at the object's position, 4
        // above the floor.
        desc.centreHeight = 45;
        desc.motionFlags = 0;
        Start(V(0, 4, 0));
        mo.bounce = 0.7f;
        mo.vel = V(0, -1000, 0); // 20 down in the frame
        mo.Update();
        // The 20 down come back as 20 * 0.7 = 14 up, and 14 / 0.02 = 700. The 14 counts from the
        // start of the frame at y = 4, not from the floor, so the object ends at 18.
        EXPECT_NEAR(mo.vel.y, 700.0f, 1e-2f);
        EXPECT_NEAR(mo.pos.y, 4 + 14.0f, 1e-3f);
        EXPECT_TRUE(mo.contactFlags & 0x8);
    }
}

TEST_F(MoveStep, ATrapCatchesABouncingObject) {
    for (bool trap : {false, true}) {
        SCOPED_TRACE(trap);
        prop = Recorder();
        prop.trap = trap;
        desc.collisionFlags = 0x1;
        Steered();
        // Steered cleared the flags, so collision is switched on again and Start is repeated below
        // to take it over.
        desc.collisionFlags = 0x1;
        Sphere(V(100, 55, 0), 20, &prop);
        Start(V(0, 0, 0));
        mo.bounce = 0.7f;
        mo.vel = V(2000, 0, 0); // 40 in the frame, into the sphere 35 away
        mo.Update();
        EXPECT_EQ(mo.wallProp, &prop);
        EXPECT_EQ(prop.trapQuestions, 1);
        // A trap leaves the object where the frame began, not at the sphere 35 away. Without one,
        // the 40 come back as 40 * 0.7 = 28, and 28 / 0.02 = 1400.
        if (trap) {
            EXPECT_EQ(mo.vel.MagnitudeSquared(), 0.0f);
            EXPECT_EQ(mo.pos.x, 0.0f);
        } else {
            EXPECT_NEAR(mo.vel.x, -1400.0f, 1e-1f);
            EXPECT_NEAR(mo.pos.x, -28.0f, 1e-3f);
        }
    }
}

// A model gets roll, then pitch, then yaw in both steps; a bare matrix gets the yaw alone in
// the simple step and all three in the steered one.
TEST_F(MoveStep, PlacementOfAModelAndOfABareMatrix) {
    FlatWorld(-5000);
    const OrnVector3 r = V(0.3f, 1.2f, 0.5f);
    Matrix full = Matrix::identity;
    // The order matters: the same three angles applied in another order give a different matrix.
    full.SetRotationRoll(r.z);
    full.RotatePitch(&full, r.x);
    full.RotateYaw(&full, r.y);
    Matrix yaw = Matrix::identity;
    yaw.SetRotationYaw(r.y);
    for (int mode : {0, 1}) {
        for (bool withModel : {true, false}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " model " << withModel);
            desc.mode = mode;
            desc.gravity = 0;
            desc.collisionFlags = 0;
            desc.motionFlags = 0;
            Model model{};
            model.flags = Model::kLocalToWorldValid;
            Matrix bare = Matrix::identity;
            Start(V(10, 20, 30), withModel ? &model : nullptr, withModel ? nullptr : &bare);
            mo.rot = r;
            // Marked valid again right before the step, so the dirty check at the end depends on
            // Update and not on Start.
            model.flags = Model::kLocalToWorldValid;
            mo.Update();
            Matrix want = (withModel || mode == 1) ? full : yaw;
            want.SetTranslation(V(10, 20, 30));
            ExpectMatrix(withModel ? model.placement : bare, want);
            if (withModel) {
                EXPECT_FALSE(model.flags & Model::kLocalToWorldValid) << "dirty";
            }
        }
    }
}

// A zero frame time moves nothing and leaves every field finite, on the ground and in the air,
// in both steps, bouncing and rolling.
TEST_F(MoveStep, ZeroFrameTimeMovesNothing) {
    FlatWorld(0);
    struct Case {
        const char* name;
        int mode;
        float bounce;
        bool rolling;
        float height;
    } cases[] = {
        {"simple, ground", 0, 0, false, 0.1f},   {"simple, air", 0, 0, false, 500},
        {"steered, ground", 1, 0, false, 0.1f},  {"steered, air", 1, 0, false, 500},
        {"bouncing, ground", 0, 0.7f, false, 0}, {"bouncing steered, air", 1, 0.7f, false, 500},
        {"rolling, ground", 0, 0, true, 0.1f},   {"rolling, air", 0, 0, true, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the default values, so no case inherits a setting from the one before.
        desc = CharacterValues();
        desc.mode = c.mode;
        desc.collisionFlags = 0x93;
        desc.steerRate = 4;
        desc.drag = 2;
        Matrix m = Matrix::identity;
        Start(V(5, c.height, 7), nullptr, &m);
        mo.bounce = c.bounce;
        if (c.rolling) mo.SetRolling(V(0, 0, 0), V(0, -25, 0));
        gUpdateTimeDelta = 0.02f;
        mo.vel = V(120, 0, 40);
        mo.Update(); // settle on the ground, take a velocity
        const OrnVector3 pos = mo.pos, vel = mo.vel;
        // A velocity derived from a displacement, as after a bounce, is divided by the frame time,
        // which must not turn into infinity or NaN here.
        gUpdateTimeDelta = 0;
        for (int i = 0; i < 3; i++)
            mo.Update();
        // The frame time is a global, so it is put back before the checks.
        gUpdateTimeDelta = 0.02f;
        EXPECT_EQ(mo.pos.x, pos.x);
        EXPECT_EQ(mo.pos.y, pos.y);
        EXPECT_EQ(mo.pos.z, pos.z);
        EXPECT_TRUE(Finite(mo.vel) && Finite(mo.rot) && Finite(mo.angVel));
        // Steering by a zero fraction may round the last bit, nothing more.
        EXPECT_FLOAT_EQ(mo.vel.x, vel.x) << "the velocity stays";
        EXPECT_FLOAT_EQ(mo.vel.z, vel.z) << "the velocity stays";
        EXPECT_TRUE(std::isfinite(mo.speed) && std::isfinite(mo.horizontalSpeed));
        for (int r = 0; r < 4; r++)
            EXPECT_TRUE(Finite(V(m.m[r][0], m.m[r][1], m.m[r][2])));
        if (c.rolling) {
            // On the ground the angle is proportional to the frame time, here zero. In the air the
            // last spin is kept, and that is still the 0 of a new record because the object has
            // not touched the ground.
            EXPECT_EQ(mo.rolling->angle, 0.0f);
        }
    }
}

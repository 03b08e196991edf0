// The three-wheeler base over ground built in the test: wheels seated and the body level at rest,
// tilted on slopes; the skid and the grip it costs; the oil patch's spin-out and dark marks; a
// wheel dropping off a ledge; dust only at speed under grounded wheels; models that lack wheel
// nodes; and frames of no time.
#include <algorithm>
#include <cmath>
#include <string>

#include "tests/game/vehicles/wheelsfixture.h"

namespace {

using wheeltest::ExpectNear;
using wheeltest::MeshBuilder;
using wheeltest::WheelWorld;

const float kWheelDt = 1.0f / 60.0f;

class ThreeWheelsTest : public WheelWorld {
  protected:
    static void Drive(Vehicle_3Wheels* v, const OrnVector3& vel, int frames) {
        for (int i = 0; i < frames; i++) {
            v->movement.vel = vel;
            v->Update();
        }
    }
    static bool Finite(const Vehicle_3Wheels* v) {
        for (int i = 0; i < kThreeWheels; i++)
            if (!std::isfinite(v->wheelHeight[i]) || !std::isfinite(v->wheelVerticalSpeed[i]))
                return false;
        return std::isfinite(v->pitch) && std::isfinite(v->roll);
    }
};

// At rest the wheels sit on the floor and the body at their centre (the wheel bases lie 60 ahead
// and 50 behind to either side: the centre is 13.3 behind the position). On slopes the first
// update seats the wheels on the ground: pitch is -atan2 of the rise against the full front-to-
// rear length, roll atan2 of the rise across the rear wheels.
TEST_F(ThreeWheelsTest, RestsLevelOnFlatGroundAndTiltsOnSlopes) {
    struct Case {
        const char* what;
        float x;            // the middle of its patch of ground
        float riseX, riseZ; // the ground's height per unit along x and z
        float pitch, roll;
    } cases[] = {
        {"flat", -4000.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        // Front (z -60) 15 up, rear (z 50) 12.5 down: a = (0, 27.5, -110).
        {"up ahead", 0.0f, 0.0f, -0.25f,
         -std::atan2(27.5f, std::sqrt(27.5f * 27.5f + 110.0f * 110.0f)), 0.0f},
        // The right rear wheel 25 above the left: b = (100, 25, 0).
        {"up to the right", 4000.0f, 0.25f, 0.0f, 0.0f,
         std::atan2(25.0f, std::sqrt(100.0f * 100.0f + 625.0f))},
    };
    MeshBuilder b;
    for (const Case& c : cases) {
        const float h = 1000.0f;
        auto at = [&](float dx, float dz) {
            return OrnVector3(c.x + dx, c.riseX * dx + c.riseZ * dz, dz);
        };
        b.Tri(at(-h, -h), at(h, -h), at(h, h));
        b.Tri(at(-h, -h), at(h, h), at(-h, h));
    }
    Ground(b);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vehicle_3Wheels* v = Base("pos = " + std::to_string(c.x) + ", 0, 0\n");
        v->Update();
        EXPECT_NEAR(v->pitch, c.pitch, 1e-3f);
        EXPECT_NEAR(v->roll, c.roll, 1e-3f);
        for (int i = 0; i < kThreeWheels; i++)
            EXPECT_TRUE(v->wheelOnGround[i]) << i;
        if (c.riseX != 0.0f || c.riseZ != 0.0f) continue;
        Drive(v, OrnVector3(0, 0, 0), 60);
        EXPECT_NEAR(v->pitch, 0.0f, 1e-4f);
        EXPECT_NEAR(v->roll, 0.0f, 1e-4f);
        for (int i = 0; i < kThreeWheels; i++)
            EXPECT_NEAR(v->wheelHeight[i], 0.0f, 0.5f) << i;
        ExpectNear(v->matrix->GetTranslation(),
                   v->movement.pos + OrnVector3(0.0f, 0.0f, 40.0f / 3.0f), 0.5f, "the centre");
    }
}

// Driving straight lays marks of alpha 0 and keeps full grip and drag; sliding sideways at the
// speed limit gives a skid of 1, double drag and (almost) no grip to steer with.
TEST_F(ThreeWheelsTest, SkidFollowsTheSlideAndCostsGrip) {
    Flat();
    struct Case {
        const char* what;
        OrnVector3 vel;
        float skid, drag;
        float steerAtMost, steerAtLeast;
        float alpha;
    } cases[] = {
        {"straight", OrnVector3(0, 0, -1000), 0.0f, 1.0f, 0.85f, 0.85f, 0.0f},
        {"sideways", OrnVector3(2000, 0, 0), 1.0f, 2.0f, 0.05f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vehicle_3Wheels* v = Base("pos = 0, 0, 0\n");
        Drive(v, c.vel, 6);
        EXPECT_NEAR(v->skid, c.skid, 1e-3f);
        EXPECT_NEAR(v->movement.drag, c.drag, 1e-3f);
        EXPECT_LE(v->movement.steerRate, c.steerAtMost + 1e-4f);
        EXPECT_GE(v->movement.steerRate, c.steerAtLeast - 1e-4f);
        const SurfaceTrail& mark = v->surfaceTrails[1];
        ASSERT_GT(mark.count, 0) << "marks are laid either way";
        EXPECT_NEAR(const_cast<SurfaceTrail&>(mark).Live(mark.count - 1).colour.w, c.alpha, 1e-3f);
    }
}

// Within 165 of an oil patch the timer is 2 s and stays 2 s past leaving it; meanwhile the grip is
// gone, the drags are 1 and pi/2, the yaw rate grows in its own direction by 2 x the speed's share
// a second (a rate of 0 counts as negative), and the marks under grounded wheels are opaque.
TEST_F(ThreeWheelsTest, OilSpinsTheVehicleOutForTwoSeconds) {
    Flat();
    Marker(OrnVector3(0.0f, 0.0f, -160.0f), "Oil_patch_01");
    Marker(OrnVector3(9000.0f, 0.0f, 0.0f), "Oil_patch_03"); // after a gap: not counted
    Vehicle_3Wheels* v = Base("pos = 0, 0, 0\n");
    EXPECT_EQ(v->oilPatchCount, 1);
    struct Case {
        const char* what;
        float speed;
    } cases[] = {{"slow", 400.0f}, {"fast", 1600.0f}};
    float spun[2];
    for (int k = 0; k < 2; k++) {
        SCOPED_TRACE(cases[k].what);
        v->Reset();
        Drive(v, OrnVector3(0, 0, 0), 2);
        v->movement.angVel = OrnVector3(0, 0, 0);
        // Onto the patch, then straight away from it along -z.
        v->movement.pos = OrnVector3(0.0f, 0.0f, -100.0f);
        Drive(v, OrnVector3(0, 0, -cases[k].speed), 1);
        EXPECT_NEAR(v->oilTimer, 2.0f - kWheelDt, 1e-4f);
        EXPECT_FLOAT_EQ(v->movement.steerRate, 0.0f);
        EXPECT_FLOAT_EQ(v->movement.drag, 1.0f);
        EXPECT_NEAR(v->movement.angularDrag, 1.5707964f, 1e-6f);
        EXPECT_LT(v->movement.angVel.y, 0.0f) << "a rate of 0 spins negative";
        const SurfaceTrail& mark = v->surfaceTrails[0];
        ASSERT_GT(mark.count, 0);
        EXPECT_FLOAT_EQ(const_cast<SurfaceTrail&>(mark).Live(mark.count - 1).colour.w, 1.0f);
        v->movement.pos = OrnVector3(0.0f, 0.0f, -2000.0f);
        Drive(v, OrnVector3(0, 0, -cases[k].speed), 60);
        spun[k] = -v->movement.angVel.y;
        EXPECT_GT(v->oilTimer, 0.0f);
        Drive(v, OrnVector3(0, 0, -cases[k].speed), 60);
        EXPECT_FLOAT_EQ(v->oilTimer, 0.0f) << "2 s after the patch";
        EXPECT_GT(v->movement.steerRate, 0.0f) << "the grip is back";
        EXPECT_NEAR(v->movement.angularDrag, 6.2831855f, 1e-5f);
    }
    EXPECT_GT(spun[1], spun[0]) << "the faster, the faster the spin";
}

// Off a ledge 150 high a wheel falls: its speed from the last step is limited to 600 and gravity
// -1225 is added each update; once below the floor it closes half the gap each update. Seated on
// the ledge it starts at rest: the seating is no jump that throws it up.
TEST_F(ThreeWheelsTest, AWheelOffALedgeFallsAndLandsByHalves) {
    MeshBuilder b;
    b.Floor(-3000, -3000, 3000, 100, 150.0f); // the ledge
    b.Floor(-3000, 100, 3000, 3000, 0.0f);
    Ground(b);
    Vehicle_3Wheels* v = Base("pos = 0, 150, 0\n");
    v->Update();
    // Seated on the first update on the ledge.
    EXPECT_NEAR(v->wheelHeight[0], 150.0f, 1e-3f);
    // Now over the lower floor: the wheels drop.
    v->movement.pos = OrnVector3(0.0f, 0.0f, 400.0f);
    float h = v->wheelHeight[0], p = v->prevWheelHeight[0], speed = 0.0f;
    bool landed = false;
    for (int i = 0; i < 90; i++) {
        v->movement.pos = OrnVector3(0.0f, 0.0f, 400.0f);
        v->movement.vel = OrnVector3(0, 0, 0);
        v->Update();
        // The rule applied by hand to the front wheel.
        const float step = h - p;
        speed = Tools_Clamp((step < 100.0f ? step : 100.0f) / kWheelDt, -600.0f, 600.0f);
        p = h;
        speed += -1225.0f * kWheelDt;
        h += speed * kWheelDt;
        const bool below = h < 0.0f;
        if (below) {
            h += 0.5f * (0.0f - h);
            speed *= 0.8f;
            landed = true;
        }
        ASSERT_NEAR(v->wheelHeight[0], h, 1e-2f) << i;
        EXPECT_EQ(v->wheelOnGround[0], below) << i;
        EXPECT_GE(v->wheelVerticalSpeed[0], -600.0f - 1225.0f * kWheelDt) << "limited to 600";
        EXPECT_LE(v->wheelHeight[0], 150.0f) << i;
    }
    EXPECT_TRUE(landed);
    EXPECT_NEAR(v->wheelHeight[0], 0.0f, 1.0f);
}

// Dust at each grounded wheel (4 particles, strength 0.5) only above a horizontal speed of 50.
TEST_F(ThreeWheelsTest, DustOnlyAtSpeedUnderGroundedWheels) {
    Flat();
    struct Case {
        float speed;
        int bursts;
    } cases[] = {{0.0f, 0}, {50.0f, 0}, {300.0f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Vehicle_3Wheels* v = Base("pos = 0, 0, 0\n");
        Drive(v, OrnVector3(0, 0, 0), 10);
        dust.bursts.clear();
        // The step's drag takes a little off: 50 ends below 50.
        Drive(v, OrnVector3(0.0f, 0.0f, -c.speed), 1);
        ASSERT_EQ(int(dust.bursts.size()), c.bursts);
        for (const auto& burst : dust.bursts) {
            EXPECT_EQ(burst.count, 4);
            EXPECT_FLOAT_EQ(burst.strength, 0.5f);
        }
    }
    // A wheel in the air lays no dust.
    Vehicle_3Wheels* v = Base("pos = 0, 0, 0\n");
    Drive(v, OrnVector3(0, 0, 0), 10);
    v->wheelHeight[0] = v->prevWheelHeight[0] = 500.0f;
    dust.bursts.clear();
    Drive(v, OrnVector3(0, 0, -600), 1);
    EXPECT_FALSE(v->wheelOnGround[0]);
    EXPECT_EQ(int(dust.bursts.size()), 2);
}

// A model without the wheel nodes is named once; its wheels stand at the body's origin, are not
// posed and lay no marks or dust, and it still rests level. Without a model at all it runs too.
TEST_F(ThreeWheelsTest, MissingWheelNodesAreNamedAndLeftOut) {
    Flat();
    Vehicle_3Wheels* v = Base("pos = 0, 0, 0\n", "bare");
    EXPECT_NE(loadPrinted.find("the model lacks z_WheelBase_F, z_Wheel_F, z_WheelBase_BL"),
              std::string::npos)
        << loadPrinted;
    EXPECT_EQ(std::count(loadPrinted.begin(), loadPrinted.end(), '\n'), 1) << loadPrinted;
    Drive(v, OrnVector3(0, 0, -800), 20);
    EXPECT_TRUE(dust.bursts.empty());
    for (const SurfaceTrail& t : v->surfaceTrails)
        EXPECT_EQ(t.count, 0);
    EXPECT_NEAR(v->pitch, 0.0f, 1e-5f);
    EXPECT_NEAR(v->roll, 0.0f, 1e-5f);
    Vehicle_3Wheels* none = Base("pos = 0, 0, 0\n", nullptr);
    Drive(none, OrnVector3(0, 0, -800), 5);
    EXPECT_TRUE(Finite(none));
}

// Frames of no time (a load-time reset may run some): the first still seats the wheels, and no
// wheel's speed becomes infinite or undefined.
TEST_F(ThreeWheelsTest, AFrameOfNoTimeKeepsTheWheelsFinite) {
    Flat(40.0f);
    Vehicle_3Wheels* v = Base("pos = 0, 0, 0\n");
    gUpdateTimeDelta = 0.0f;
    for (int i = 0; i < 10; i++)
        v->Update();
    EXPECT_TRUE(Finite(v));
    for (int i = 0; i < kThreeWheels; i++) {
        EXPECT_NEAR(v->wheelHeight[i], 40.0f, 1e-3f) << i;
        EXPECT_FLOAT_EQ(v->wheelVerticalSpeed[i], 0.0f) << i;
    }
    gUpdateTimeDelta = kWheelDt;
    Drive(v, OrnVector3(0, 0, -500), 5);
    gUpdateTimeDelta = 0.0f;
    v->Update();
    EXPECT_TRUE(Finite(v));
}

} // namespace

// The boat base on water and ground built in the test (the canoe without a course stands in
// for a plain boat: it only floats): settling on flat water with its model 10 above, one splash
// per entry, righting and rolling over, the keel, the push and its decay, message 30, the hull
// on a slope, and a hull whose triangle collapses; and the wake ring: laying every 50 units,
// the ring of 30, the foam by speed, ageing and drawing.
#include <cmath>
#include <string>

#include "engine/render/blitter.h"
#include "tests/game/vehicles/boatfixture.h"

namespace {

using boattest::BoatWorld;
using boattest::ExpectNear;
using boattest::MeshBuilder;

const float kDt = 1.0f / 60.0f;

int SoundCount(int event) {
    int n = 0;
    for (const ProgressFakes::SoundCall& c : ProgressFakes::sounds())
        n += c.event == event;
    return n;
}

class BoatTest : public BoatWorld {
  protected:
    // A floating boat with no behaviour of its own at a place over a lake whose water is at 0.
    RaceCanoe* Floater(const OrnVector3& at) {
        char lines[96];
        snprintf(lines, sizeof lines, "pos = %g, %g, %g\n", at.x, at.y, at.z);
        return Canoe(lines);
    }
    static void Pop(Vehicle_Boat* b, const OrnVector3& at, float yaw) {
        Message_PopMountable m{};
        m.id = kMsgPopMountable;
        m.position = OrnVector4(at.x, at.y, at.z, 1.0f);
        m.rotation = OrnVector4(0.0f, yaw, 0.0f, 0.0f);
        b->Message(&m);
    }
};

// Dropped from 100 above still water, the boat lands, splashes once (50 particles asked and
// sound 221) and settles: its three hull points on the water, the model 10 above it and upright,
// no vertical speed left. Lifted out and dropped again, it splashes again.
TEST_F(BoatTest, SettlesOnFlatWaterAndSplashesOncePerEntry) {
    Lake(3000.0f, 0.0f, -2000.0f);
    RaceCanoe* b = Floater(OrnVector3(0, 100, 0));
    Frames(b, 30);
    EXPECT_TRUE(b->inWater);
    EXPECT_EQ(splash.made, 50);
    EXPECT_EQ(SoundCount(221), 1);
    Frames(b, 90);
    EXPECT_EQ(splash.made, 50) << "staying in the water splashes no more";
    EXPECT_EQ(SoundCount(221), 1);
    for (int i = 0; i < kBoatHullPoints; i++)
        EXPECT_FLOAT_EQ(b->hullPoints[i].y, 0.0f) << i;
    EXPECT_FLOAT_EQ(b->movement.pos.y, 0.0f);
    EXPECT_EQ(b->movement.vel.y, 0.0f) << "the support takes gravity's speed every update";
    ExpectNear(b->matrix->GetTranslation(), OrnVector3(0, 10, 0), 1e-3f, "model 10 above");
    ExpectNear(b->matrix->GetYAxis(), OrnVector3(0, 1, 0), 1e-3f, "model upright");
    ExpectNear(b->frame.GetZAxis(), OrnVector3(0, 0, 1), 1e-4f, "the stern toward +z");
    const auto splashAt = ProgressFakes::sounds().front();
    EXPECT_NEAR(splashAt.y, 0.0f, 1e-3f);

    Pop(b, OrnVector3(0, 200, 0), 0.0f);
    Frames(b, 2);
    EXPECT_FALSE(b->inWater) << "out of the water";
    Frames(b, 60);
    EXPECT_TRUE(b->inWater);
    EXPECT_EQ(splash.made, 100);
    EXPECT_EQ(SoundCount(221), 2);
}

// The splash still sounds in a level without the splash system; particles the system cannot
// grant are skipped.
TEST_F(BoatTest, SplashWithoutTheParticleSystemStillSounds) {
    Lake(3000.0f, 0.0f, -2000.0f);
    gb.waterSplashParticleSystem = nullptr;
    RaceCanoe* b = Floater(OrnVector3(0, 50, 0));
    Frames(b, 30);
    EXPECT_TRUE(b->inWater);
    EXPECT_EQ(splash.made, 0);
    EXPECT_EQ(SoundCount(221), 1);
}

// Righting a frame by one update: off the ground (or tilted past the limit) the tilt shrinks by
// three times itself per second; upright on the ground nothing changes; on its back the frame
// rolls about its own Z axis at 60 degrees per second.
TEST(BoatRighting, TiltShrinksAtThreeTimesItselfAndACapsizedFrameRolls) {
    struct Case {
        const char* what;
        float roll; // the frame's tilt about Z, radians
        bool ground;
        float after; // the angle between the frame's Y and up after one update
    } cases[] = {
        {"tilted 0.3, afloat", 0.3f, false, 0.3f - 3.0f * 0.3f * kDt},
        {"tilted 0.3, on the ground", 0.3f, true, 0.3f},
        {"tilted 0.9, on the ground (past the limit)", 0.9f, true, 0.9f - 3.0f * 0.9f * kDt},
        {"on its back", kPi, false, kPi - 1.0471976f * kDt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Matrix frame = Matrix::identity;
        frame.SetRotateAroundAxis(OrnVector3(0, 0, 1), c.roll);
        Boat_RightFrame(&frame, c.ground, kDt);
        const OrnVector3 y = frame.GetYAxis();
        EXPECT_NEAR(std::acos(std::fmin(1.0f, y.y / y.Magnitude())), c.after, 1e-4f);
        ExpectNear(frame.GetZAxis(), OrnVector3(0, 0, 1), 1e-4f, "turned about Z only");
    }
}

// A boat dropped on its back onto the water rolls about its Z axis (60 degrees in the first
// second's first update) and floats upright again: the water does not lay it flat on its back
// at every update.
TEST_F(BoatTest, ABoatOnItsBackRollsUpright) {
    Lake(3000.0f, 0.0f, -2000.0f);
    RaceCanoe* b = Floater(OrnVector3(0, 0, 0));
    b->frame.SetRotateAroundAxis(OrnVector3(0, 0, 1), kPi);
    Frames(b, 1);
    const OrnVector3 y = b->frame.GetYAxis();
    EXPECT_NEAR(std::acos(-y.y / y.Magnitude()), 1.0471976f * kDt, 1e-4f) << "rolled, on its back";
    Frames(b, 1);
    EXPECT_NEAR(std::acos(-b->frame.GetYAxis().y / b->frame.GetYAxis().Magnitude()),
                2.0f * 1.0471976f * kDt, 2e-3f)
        << "and rolls on";
    Frames(b, 600);
    EXPECT_GT(b->frame.GetYAxis().y, 0.99f);
    EXPECT_TRUE(b->inWater);
}

// The keel: sideways speed drains at its own size per second into forward (or backward) speed;
// without speed along the boat the drained part is lost.
TEST(BoatKeel, SidewaysSpeedTurnsIntoForwardSpeed) {
    struct Case {
        const char* what;
        OrnVector3 vel;
        OrnVector3 after;
    } cases[] = {
        {"forward and sideways", OrnVector3(600, 0, -300),
         OrnVector3(600 - 600 * kDt, 0, -300 - 600 * kDt)},
        {"backward and sideways", OrnVector3(-600, 0, 300),
         OrnVector3(-600 + 600 * kDt, 0, 300 + 600 * kDt)},
        {"sideways only", OrnVector3(600, 0, 0), OrnVector3(600 - 600 * kDt, 0, 0)},
        {"along the boat only", OrnVector3(0, 0, 500), OrnVector3(0, 0, 500)},
    };
    for (const Case& c : cases)
        ExpectNear(Boat_Keel(c.vel, OrnVector3(0, 0, 1), kDt), c.after, 1e-3f, c.what);
}

// A push p adds p dt in the next update and then shrinks by (1 - 0.5 dt) an update; a second
// push replaces the pending one.
TEST_F(BoatTest, PushAddsAndDecaysAndASecondPushReplacesTheFirst) {
    Lake(3000.0f, 0.0f, -2000.0f);
    RaceCanoe* b = Floater(OrnVector3(0, 0, 0));
    Frames(b, 10);
    ASSERT_TRUE(b->inWater);
    OrnVector3 push(0, 0, 600);
    b->Push(push);
    Frames(b, 1);
    EXPECT_NEAR(b->movement.vel.z, 600 * kDt, 1e-3f);
    float pending = 600.0f * (1.0f - 0.5f * kDt);
    EXPECT_NEAR(b->pushForce.z, pending, 1e-3f);
    for (int i = 0; i < 5; i++) {
        Frames(b, 1);
        pending *= 1.0f - 0.5f * kDt;
        EXPECT_NEAR(b->pushForce.z, pending, 1e-2f) << i;
    }
    OrnVector3 second(0, 0, -100);
    b->Push(second);
    ExpectNear(Xyz(b->pushForce), second, 0.0f, "replaced, not added");
}

// Message 30 places the boat at once: the position and rotation of the message, velocity and
// acceleration cleared, and the movement stepped within the call (gravity's first step shows).
TEST_F(BoatTest, PopMovesTheBoatAndStepsItsMovementAtOnce) {
    Lake(3000.0f, 0.0f, -2000.0f);
    RaceCanoe* b = Floater(OrnVector3(0, 0, 0));
    Frames(b, 10);
    b->movement.vel = OrnVector3(300, 0, 0);
    b->movement.accel = OrnVector3(50, 0, 0);
    Pop(b, OrnVector3(500, 300, -200), 1.0f);
    const float fall = -1960.0f * kDt;
    ExpectNear(b->movement.vel, OrnVector3(0, fall, 0), 1e-3f, "velocity");
    ExpectNear(b->movement.accel, OrnVector3(0, 0, 0), 0.0f, "acceleration");
    ExpectNear(b->movement.pos, OrnVector3(500, 300 + fall * kDt, -200), 1e-3f, "stepped");
    EXPECT_NEAR(b->movement.rot.y, 1.0f, 1e-5f);
    EXPECT_NEAR(NyxMath_GetYaw(&b->frame), 1.0f, 1e-4f) << "the frame faces the new yaw";
}

// On a slope without water the hull stands on the hit points: the frame's up axis is the slope's
// normal, the ground lies within reach below, and the boat is not in water.
TEST_F(BoatTest, OnASlopeTheHullStandsOnTheGround) {
    MeshBuilder world;
    // y = 0.5 x over a wide square: normal (-0.447, 0.894, 0).
    world.Tri(OrnVector3(-2000, -1000, -2000), OrnVector3(2000, 1000, 2000),
              OrnVector3(2000, 1000, -2000));
    world.Tri(OrnVector3(-2000, -1000, -2000), OrnVector3(-2000, -1000, 2000),
              OrnVector3(2000, 1000, 2000));
    Begin(world);
    RaceCanoe* b = Floater(OrnVector3(0, 40, 0));
    Frames(b, 120);
    EXPECT_TRUE(b->touchingGround);
    EXPECT_FALSE(b->inWater);
    const OrnVector3 n = Normalise(OrnVector3(-0.5f, 1.0f, 0.0f));
    ExpectNear(Normalise(b->frame.GetYAxis()), n, 1e-3f, "up is the slope's normal");
    for (int i = 0; i < kBoatHullPoints; i++)
        EXPECT_NEAR(b->hullPoints[i].y, 0.5f * b->hullPoints[i].x, 1e-2f) << i;
    EXPECT_EQ(splash.made, 0);
}

// Two hull points that coincide give no axis: the boat keeps its last frame, so that it samples
// three separate points again once the hull is whole (without that, every later update would
// sample all three points at one place).
TEST_F(BoatTest, ACollapsedHullKeepsTheLastFrame) {
    Lake(3000.0f, 0.0f, -2000.0f);
    RaceCanoe* b = Floater(OrnVector3(0, 0, 0));
    Frames(b, 10);
    const OrnVector4 kept = b->hullOffsets[2];
    b->hullOffsets[2] = b->hullOffsets[1];
    Frames(b, 1);
    ExpectNear(b->frame.GetYAxis(), OrnVector3(0, 1, 0), 1e-4f, "the frame is kept");
    ExpectNear(b->frame.GetZAxis(), OrnVector3(0, 0, 1), 1e-4f, "the frame is kept");
    b->hullOffsets[2] = kept;
    Frames(b, 1);
    EXPECT_GT((Xyz(b->hullPoints[1]) - Xyz(b->hullPoints[2])).Magnitude(), 100.0f);
    ExpectNear(b->frame.GetYAxis(), OrnVector3(0, 1, 0), 1e-4f, "whole again");
}

// ---- the wake ring ----

class WakeTest : public BoatWorld {
  protected:
    void SetUp() override {
        BoatWorld::SetUp();
        Lake(5000.0f, 25.0f, -2000.0f);
    }
    void TearDown() override {
        wake.Deinit();
        BoatWorld::TearDown();
    }
    BoatWake wake{};
};

// Moving 120 along -z in one update lays two quads, 50 apart, each corner the setting's distance
// from its centre on the water; the rest (20) waits. The raft's corners lie 150 out, the canoe's
// 50.
TEST_F(WakeTest, LaysAQuadEvery50UnitsWithTheSettingsCorners) {
    const BoatWakeSettings* settings[] = {&kRaftWake, &kCanoeWake};
    const float distance[] = {150.0f, 50.0f};
    for (int s = 0; s < 2; s++) {
        SCOPED_TRACE(distance[s]);
        wake.Deinit();
        wake.Init(settings[s]);
        wake.Reset(OrnVector3(0, 25, 0), 0.0f);
        wake.Lay(OrnVector3(0, 25, -120), 650.0f, true);
        ASSERT_EQ(wake.count, 2);
        ExpectNear(wake.lastPos, OrnVector3(0, 25, -100), 1e-3f, "the newest quad's centre");
        for (int q = 0; q < 2; q++) {
            const OrnVector3 centre(0, 25, -50.0f * float(q + 1));
            const BoatWakeEntry& e = wake.Live(q);
            EXPECT_FLOAT_EQ(e.intensity, 0.5f);
            for (int k = 0; k < 4; k++) {
                const OrnVector3 c = Xyz(e.corners[k]);
                EXPECT_FLOAT_EQ(c.y, 25.0f) << "on the water";
                EXPECT_NEAR((c - centre).Magnitude(), distance[s], 1e-2f) << q << " " << k;
            }
        }
        EXPECT_NEAR(wake.heading, NyxMath_GetYaw(OrnVector3(0, 0, -1)), 1e-5f);
    }
}

// The foam by speed: none up to 150, full from 1150.
TEST_F(WakeTest, IntensityFollowsTheSpeed) {
    const float cases[][2] = {{0, 0}, {150, 0}, {400, 0.25f}, {1150, 1}, {3000, 1}};
    wake.Init(&kRaftWake);
    for (const auto& c : cases) {
        wake.Reset(OrnVector3(0, 25, 0), 0.0f);
        wake.Lay(OrnVector3(60, 25, 0), c[0], true);
        ASSERT_EQ(wake.count, 1);
        EXPECT_FLOAT_EQ(wake.Live(0).intensity, c[1]) << c[0];
    }
}

// Thirty quads fill the ring; the 31st takes the oldest one's place. A gap of many times 50 is
// filled at once, and out of the water the wake only follows: it starts again 50 past the point
// where the boat came back.
TEST_F(WakeTest, TheRingHolds30AndGapsFillAtOnce) {
    wake.Init(&kCanoeWake);
    wake.Reset(OrnVector3(0, 25, 0), 0.0f);
    // Exactly 50 left is not laid yet: 1500 lays 29, 1520 the 30th.
    wake.Lay(OrnVector3(1500, 25, 0), 600.0f, true);
    EXPECT_EQ(wake.count, 29);
    wake.Lay(OrnVector3(1520, 25, 0), 600.0f, true);
    ASSERT_EQ(wake.count, 30);
    EXPECT_EQ(wake.start, 0);
    wake.Lay(OrnVector3(1570, 25, 0), 600.0f, true);
    EXPECT_EQ(wake.count, 30);
    EXPECT_EQ(wake.start, 1);
    EXPECT_NEAR(wake.Live(0).corners[0].x, 100.0f - 50.0f * std::cos(wake.heading + 0.7853982f),
                1e-2f)
        << "the oldest now is the second laid";

    wake.Lay(OrnVector3(3000, 25, 0), 600.0f, false);
    ExpectNear(wake.lastPos, OrnVector3(3000, 25, 0), 0.0f, "out of the water it follows");
    EXPECT_EQ(wake.start, 1);
    wake.Lay(OrnVector3(3049, 25, 0), 600.0f, true);
    EXPECT_EQ(wake.start, 1) << "49 past the point: nothing yet";
    wake.Lay(OrnVector3(3051, 25, 0), 600.0f, true);
    EXPECT_EQ(wake.start, 2);
    EXPECT_NEAR(wake.lastPos.x, 3050.0f, 1e-3f);

    // A long jump lays only what the ring keeps, the same quads as stepping all the way.
    BoatWake stepped{};
    stepped.Init(&kCanoeWake);
    stepped.Reset(OrnVector3(0, 25, 0), 0.0f);
    for (float x = 200; x <= 20000; x += 200)
        stepped.Lay(OrnVector3(x, 25, 0), 600.0f, true);
    wake.Reset(OrnVector3(0, 25, 0), 0.0f);
    wake.Lay(OrnVector3(20000, 25, 0), 600.0f, true);
    ASSERT_EQ(wake.count, stepped.count);
    for (int i = 0; i < wake.count; i++)
        EXPECT_NEAR(wake.Live(i).corners[0].x, stepped.Live(i).corners[0].x, 0.05f) << i;
    stepped.Deinit();
}

// Ageing: each diagonal grows by 2 x 100 r dt with r in [1, 3), and the intensity shrinks twice
// by (1 - 0.25 dt).
TEST_F(WakeTest, QuadsSpreadAndFade) {
    wake.Init(&kRaftWake);
    wake.Reset(OrnVector3(0, 25, 0), 0.0f);
    wake.Lay(OrnVector3(0, 25, 60), 1150.0f, true);
    ASSERT_EQ(wake.count, 1);
    const BoatWakeEntry before = wake.Live(0);
    wake.Age(kDt);
    const BoatWakeEntry& after = wake.Live(0);
    const float shrink = 1.0f - 0.25f * kDt;
    EXPECT_NEAR(after.intensity, shrink * shrink, 1e-6f);
    for (int k = 0; k < 2; k++) {
        const float was = (Xyz(before.corners[k + 2]) - Xyz(before.corners[k])).Magnitude();
        const float now = (Xyz(after.corners[k + 2]) - Xyz(after.corners[k])).Magnitude();
        EXPECT_GE(now - was, 200.0f * kDt - 1e-3f) << k;
        EXPECT_LT(now - was, 600.0f * kDt + 1e-3f) << k;
    }
}

// Two quads or fewer draw nothing; three draw three strips.
TEST_F(WakeTest, DrawsOnlyFromThreeQuads) {
    wake.Init(&kCanoeWake);
    wake.Reset(OrnVector3(0, 25, 0), 0.0f);
    wake.Lay(OrnVector3(0, 25, 120), 600.0f, true);
    ASSERT_EQ(wake.count, 2);
    int before = pCounterBlitsDrawn;
    wake.Draw(nullptr);
    EXPECT_EQ(pCounterBlitsDrawn, before);
    wake.Lay(OrnVector3(0, 25, 160), 600.0f, true);
    ASSERT_EQ(wake.count, 3);
    before = pCounterBlitsDrawn;
    wake.Draw(nullptr);
    EXPECT_EQ(pCounterBlitsDrawn - before, 3);
}

} // namespace

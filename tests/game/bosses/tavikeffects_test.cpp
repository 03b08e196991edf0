// Tavik's magnetic charge (its build-up and decay, the ribbons' frame and segments, the motes),
// the spin-attack ring (its radius, time steps, fade and frame) and the blocker's two boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/collision/colitem.h"
#include "engine/collision/colmanager.h"
#include "engine/core/math/nyxmath.h"
#include "engine/render/model.h"
#include "tests/game/bosses/tavikfixture.h"

namespace {

using TavikEffects = taviktest::TavikTest;

const float kTavFrame = 1.0f / 60.0f;

// The reported line lies in this helper, so the callers' SCOPED_TRACE is what names the case that
// failed.
void ExpectNearV(const OrnVector3& a, const OrnVector3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(TavikEffects, ChargeBuildsAThirdPerFrameHit) {
    MakeMagnetic();
    struct Case {
        int frames, hitsPerFrame;
        // The level without decay, so the check against it needs a tolerance. One frame at 1/60 s
        // takes 1/2700 off, and three take about 0.0011, inside the 0.002 allowed.
        float charge; // before the frame's decay
    } cases[] = {{1, 3, 1.0f / 3.0f}, {3, 1, 1.0f}, {4, 2, 1.0f}, {2, 1, 2.0f / 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + "x" + std::to_string(c.hitsPerFrame));
        magnetic.Reset();
        gUpdateTimeDelta = kTavFrame;
        // Each frame's hits add one third (held at 1), then the frame's decay.
        float expected = 0.0f;
        for (int f = 0; f < c.frames; f++) {
            for (int h = 0; h < c.hitsPerFrame; h++)
                magnetic.Charge();
            magnetic.Update();
            // One third is added per frame whatever hitsPerFrame is, so three hits in one frame
            // still give 1/3. The cap comes before the decay: in the four-frame case the last
            // frame caps at 1 and ends at 1 - 1/2700.
            expected = std::fmin(expected + 1.0f / 3.0f, 1.0f) - kTavFrame / 45.0f;
        }
        EXPECT_NEAR(magnetic.charge, expected, 1e-5f);
        EXPECT_NEAR(magnetic.charge, c.charge, 0.002f);
        // The amount is 1 even at a charge of 1/3: it tells whether he is magnetised, not how
        // strongly. Stop brings it to 0.
        EXPECT_EQ(magnetic.GetChargeAmount(), 1.0f);
    }
    magnetic.Stop();
    EXPECT_EQ(magnetic.GetChargeAmount(), 0.0f);
}

// The decay is 1/45 per second and runs only strictly above 0.05. At 0.06, a 0.1 s step leaves
// about 0.0578, while exactly 0.05 is unchanged after a full second.
TEST_F(TavikEffects, DecayOnlyAboveTheVisibleLevel) {
    MakeMagnetic();
    struct Case {
        float charge, dt, after;
    } cases[] = {{0.5f, 1.0f, 0.5f - 1.0f / 45.0f},
                 {0.06f, 0.1f, 0.06f - 0.1f / 45.0f},
                 {0.05f, 1.0f, 0.05f},
                 {0.01f, 5.0f, 0.01f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charge);
        magnetic.Reset();
        // Set directly, since Charge adds in thirds and could not reach these levels.
        magnetic.charge = c.charge;
        gUpdateTimeDelta = c.dt;
        magnetic.Update();
        EXPECT_NEAR(magnetic.charge, c.after, 1e-6f);
        // Still magnetised however faint.
        EXPECT_EQ(magnetic.GetChargeAmount(), 1.0f);
    }
}

TEST_F(TavikEffects, SwirlFrameRibbonsAndMotes) {
    MakeMagnetic();
    auto& lights = MakeLights();
    Matrix boss;
    boss.SetIdentity();
    boss.SetTranslation(OrnVector3(100.0f, 50.0f, -20.0f));
    magnetic.SetTavikLocalToWorld(boss);
    for (float charge : {0.25f, 0.6f, 1.0f}) {
        SCOPED_TRACE(charge);
        magnetic.Reset();
        lights.made.clear();
        // Set up afresh for each charge, so that the single live segment counted below is the one
        // this update laid.
        magnetic.ribbons[0].Init(&magnetic.effectMatrix, 0.8f);
        magnetic.ribbons[1].Init(&magnetic.effectMatrix, 0.8f);
        magnetic.charge = charge;
        gUpdateTimeDelta = 0.1f;
        magnetic.Update();
        // A weaker charge leaves longer trails: 1.25 at charge 0.25, down to 0.5 at full charge.
        EXPECT_NEAR(magnetic.ribbons[0].fadeTime, 0.5f + (1.0f - charge), 1e-6f);
        // Two swirls a second at full charge, in proportion below it: 0.1 s at charge 0.25 gives
        // about 0.314 radians.
        const float s = 2.0f * kPi * 0.1f * 2.0f * charge;
        EXPECT_NEAR(magnetic.swirlAngle, s, 1e-5f);
        // The slower turn takes 3 - 2 x charge seconds to go round: 2.5 s at charge 0.25, 1 s at
        // full charge.
        EXPECT_NEAR(magnetic.turnAngle, 2.0f * kPi * 0.1f / (3.0f - 2.0f * charge), 1e-5f);
        // The effect's centre is 50 above the boss's own position.
        ExpectNearV(magnetic.effectMatrix.GetTranslation(), OrnVector3(100.0f, 100.0f, -20.0f));
        ASSERT_EQ(magnetic.ribbons[0].LiveCount(), 1);
        const TrailPoint& a = magnetic.ribbons[0].points[magnetic.ribbons[0].tail];
        // The expected edge leaves out the boss's translation, because segments are held relative
        // to effectMatrix.
        ExpectNearV(a.edgeA,
                    OrnVector3(50.0f * std::sin(s), 50.0f * std::cos(s), 50.0f * std::cos(s)));
        ExpectNearV(a.edgeB - a.edgeA, OrnVector3(0.0f, 50.0f, 0.0f));
        const TrailPoint& b = magnetic.ribbons[1].points[magnetic.ribbons[1].tail];
        // The second ribbon mirrors the first in x and y but shares its z, so the two are not
        // simply opposite each other.
        ExpectNearV(b.edgeA,
                    OrnVector3(-50.0f * std::sin(s), -50.0f * std::cos(s), 50.0f * std::cos(s)));
        EXPECT_EQ(a.v, 0.0f) << "the first frame's texture coordinate";
        // The product is cut to a whole number before the 1 is added: charges 0.25, 0.6 and 1 give
        // 2, 4 and 7 motes.
        EXPECT_EQ(int(lights.made.size()), int(6.0f * charge) + 1);
        for (const auto& m : lights.made) {
            EXPECT_EQ(m->p.colour.z, 1.0f);
            EXPECT_LT(m->p.colour.x, 0.5f);
            EXPECT_FLOAT_EQ(m->p.colour.w, charge);
        }
        EXPECT_EQ(magnetic.frameCounter, 1);
    }
    // Below the visible level: no segment, no mote.
    magnetic.Reset();
    lights.made.clear();
    magnetic.charge = 0.04f;
    magnetic.Update();
    EXPECT_TRUE(lights.made.empty());
    EXPECT_EQ(magnetic.frameCounter, 0);
}

TEST_F(TavikEffects, FrameCounterWrapsAfterThirtyTwo) {
    MakeMagnetic();
    magnetic.charge = 1.0f;
    // With no time passing there is no decay, so the charge stays visible and each update advances
    // the counter.
    gUpdateTimeDelta = 0.0f;
    for (int i = 0; i < 33; i++)
        magnetic.Update();
    // The counter runs up to 32, and the 33rd update takes it back to 0.
    EXPECT_EQ(magnetic.frameCounter, 0);
    magnetic.Update();
    EXPECT_EQ(magnetic.frameCounter, 1);
}

TEST_F(TavikEffects, RingRadiusTimeStepsFadeAndFrame) {
    MakeRing();
    Model body{};
    body.placement.SetIdentity();
    ring.ringModel = &body;
    EXPECT_EQ(ring.GetRadius(), 0.0f);
    Matrix at;
    at.SetIdentity();
    at.SetTranslation(OrnVector3(10.0f, 0.0f, 20.0f));
    ring.Activate();
    ring.SetLocalToWorld(at);
    EXPECT_EQ(ring.GetRadius(), 0.0f);
    // Slowly to 0.1 (0.8 s), then at the frame's pace; the radius follows sin(pi/2 t).
    gUpdateTimeDelta = 0.4f;
    ring.Update();
    // Time up to 0.1 passes at an eighth of real pace: 0.4 s x 0.1 / 0.8 = 0.05.
    EXPECT_NEAR(ring.time, 0.05f, 1e-6f);
    // The model's scale has its own curve, reaching 15 when time is 0.1. Halfway there it is
    // already about 10.6, while the hurting radius is only about 19.6 of 250.
    EXPECT_NEAR(ring.scale, 15.0f * std::sin(kPi / 4.0f), 1e-4f);
    EXPECT_NEAR(ring.GetRadius(), 250.0f * std::sin(kPi / 2.0f * 0.05f), 1e-3f);
    EXPECT_NEAR(body.colour.w, 1.0f - std::sin(kPi / 2.0f * 0.05f), 1e-4f);
    EXPECT_NEAR(body.placement.m[0][0], ring.scale, 1e-4f);
    ExpectNearV(body.placement.GetTranslation(), OrnVector3(10.0f, 60.0f, 20.0f));
    gUpdateTimeDelta = 0.4f;
    ring.Update();
    EXPECT_NEAR(ring.time, 0.1f, 1e-6f);
    ring.Update();
    // From 0.1 on, the whole delta is added, so the same 0.4 s now moves time by 0.4.
    EXPECT_NEAR(ring.time, 0.5f, 1e-6f);
    EXPECT_EQ(ring.scale, 15.0f);
    EXPECT_TRUE(ring.active);
    ring.Update();
    EXPECT_NEAR(ring.time, 0.9f, 1e-5f);
    ring.Update();
    // 0.9 + 0.4 is held at 1. The radius then drops to 0 with the ring inactive, although the sine
    // alone would give 250.
    EXPECT_EQ(ring.time, 1.0f);
    EXPECT_FALSE(ring.active) << "the ring ends at its clip's end";
    EXPECT_EQ(ring.GetRadius(), 0.0f);
    // The model is local to this test while the ring belongs to the fixture, so the pointer must
    // not outlive it.
    ring.ringModel = nullptr;
}

// The boxes' places: in front of him and beside him, by his matrix, by a run's line, and
// switched off and on.
TEST_F(TavikEffects, BlockerPlacesItsBoxes) {
    MakeTavik();
    TavikBlocker& b = tav->blocker;
    // Registered once at load: both boxes track the record's fields, mode 2, flags 0x1002.
    auto* side = dynamic_cast<OrnCollisionBoxItem*>(b.info.item);
    ASSERT_NE(side, nullptr);
    // The item holds the addresses of these fields, so moving the blocker's fields moves the box
    // without registering it again.
    EXPECT_EQ(side->trackedPosition, &b.sidePos);
    EXPECT_EQ(side->trackedRotation, &b.sideRot);
    EXPECT_EQ(side->flags, 0x1002u);
    ExpectNearV(side->halfSize * 2.0f, OrnVector3(1.0f, 200.0f, 100.0f));
    // The front box, 500 wide, stands 100 ahead of him (facing -z) across the way.
    EXPECT_FALSE(b.IsEnabled()) << "off after the restart";
    // Switched on through the flag because Enable would also move the boxes, and the places set by
    // Init are wanted here.
    b.info.enabled = true;
    mgr.Update();
    // Just inside both ends of the 500-wide box, which reaches 250 to each side.
    for (float x : {-240.0f, 0.0f, 240.0f}) {
        SCOPED_TRACE(x);
        OrnCollisionResult hit{};
        ASSERT_TRUE(mgr.RayCollide(OrnVector3(x, 100.0f, -50.0f), OrnVector3(x, 100.0f, -150.0f),
                                   &hit, ORN_COLLISION_DYNAMIC, 0));
        EXPECT_EQ(hit.info, &b.info);
        // The box is centred at z = -100, and the ray meets its near face half a unit earlier.
        EXPECT_NEAR(hit.point.z, -99.5f, 0.6f);
    }
    // Init (at home, facing -z): 100 up and 100 ahead.
    ExpectNearV(b.frontPos, OrnVector3(0.0f, 100.0f, -100.0f));
    // After Init the side box is a quarter turn from the front one; Move gives both the same yaw.
    EXPECT_NEAR(b.sideRot.y - b.frontRot.y, kPi / 2.0f, 1e-5f);
    struct Case {
        const char* what;
        OrnVector3 from, to;
        OrnVector3 front, side;
    } moves[] = {
        {"north", OrnVector3(0, 0, 0), OrnVector3(0, 0, -500), OrnVector3(0, 100, -50),
         OrnVector3(0, 0, 0)},
        {"east", OrnVector3(100, 0, 0), OrnVector3(600, 50, 0), OrnVector3(150, 100, 0),
         OrnVector3(0, 0, 0)},
        {"nowhere", OrnVector3(7, 0, 7), OrnVector3(7, 0, 7), OrnVector3(7, 100, 7),
         OrnVector3(0, 0, 0)},
    };
    b.Disable();
    for (const Case& c : moves) {
        SCOPED_TRACE(c.what);
        b.Move(c.from, c.to);
        ExpectNearV(b.frontPos, c.front);
        OrnVector3 f = c.to - c.from;
        // Height is dropped from the direction: the "east" run climbs 50, yet its front box is a
        // full 50 ahead in x and stays at height 100.
        f.y = 0.0f;
        const float len = std::sqrt(f.MagnitudeSquared());
        // A run of no length keeps a zero direction, which avoids dividing by zero and leaves the
        // front box straight above the start.
        if (len > 0.001f) f = f * (1.0f / len);
        const float yaw = NyxMath_GetYaw(f);
        EXPECT_NEAR(b.frontRot.y, yaw, 1e-5f);
        EXPECT_EQ(b.sideRot.y, b.frontRot.y);
        // The side box sits 250 sideways, at the front box's end, and 50 further on, so 100 ahead
        // of the run's start.
        ExpectNearV(b.sidePos,
                    b.frontPos + NyxMath_GetDirection(yaw - kPi / 2.0f) * 250.0f + f * 50.0f);
        EXPECT_FALSE(b.IsEnabled()) << "a move while off stays off";
    }
    Matrix m;
    m.SetIdentity();
    m.SetRotationYaw(0.5f);
    m.SetTranslation(OrnVector3(30.0f, 0.0f, 40.0f));
    // Enable also places the boxes from the matrix, by Move's layout: 50 ahead, not the 100 that
    // Init uses.
    b.Enable(&m);
    EXPECT_TRUE(b.IsEnabled());
    const OrnVector3 dir = NyxMath_GetDirection(&m);
    ExpectNearV(b.frontPos, OrnVector3(30.0f, 100.0f, 40.0f) + dir * 50.0f);
    EXPECT_NEAR(b.frontRot.y, NyxMath_GetYaw(&m), 1e-5f);
    ExpectNearV(b.sidePos, b.frontPos +
                               NyxMath_GetDirection(NyxMath_GetYaw(&m) - kPi / 2.0f) * 250.0f +
                               dir * 50.0f);
}

} // namespace

// The companion's go-kart on flat ground built in the test: thrust and reverse with their loops,
// steering by speed and direction, the engine's pitch, the landing bounce and its fade, the
// bounce's axles and body, hay bales rammed at and below speed 100, and the race's messages: Reset
// hides it settled, 81 shows it, 84, 86 and 88 stop, reset and hide it, 82 changes nothing.
#include <cmath>
#include <string>

#include "engine/anim/animation.h"
#include "engine/scene/sceneservices.h"
#include "game/framework/heromessages.h"
#include "tests/game/bosses/arenaprobes.h"
#include "tests/game/vehicles/wheelsfixture.h"

namespace {

using wheeltest::ExpectNear;
using wheeltest::WheelWorld;

const float kKartDt = 1.0f / 60.0f;

class KartTest : public WheelWorld {
  protected:
    RuskoGokart* Ready() {
        Flat();
        return Kart("pos = 0, 0, 0\n");
    }
    static bool Shown(const OrnProp* p) { return (p->groupMask & kGroupDisabled) == 0; }
};

// Button 5 thrusts forward (-Z) at 1800 with the thrust loop (33); button 7 the other way; with
// neither the acceleration is zero and the idle loop (38) plays. The speed stays within 2000.
TEST_F(KartTest, ThrustReverseAndTheirLoops) {
    struct Case {
        const char* what;
        bool forward, reverse;
        int thrust;
        float accelZ;
    } cases[] = {{"A", true, false, 1, -1800.0f},
                 {"X", false, true, -1, 1800.0f},
                 {"both", true, true, 1, -1800.0f},
                 {"none", false, false, 0, 0.0f}};
    RuskoGokart* k = Ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        k->Reset();
        Bare(k, kMsgMountStart);
        ASSERT_EQ(k->fsm.GetState(), kKartDriving);
        Press(5, c.forward);
        Press(7, c.reverse);
        ProgressFakes::sounds().clear();
        Frames(k, 1);
        EXPECT_EQ(k->thrust, c.thrust);
        EXPECT_NEAR(k->movement.accel.z, c.accelZ, 1.0f);
        Frames(k, 240);
        EXPECT_LE(k->movement.speed, 2000.0f + 1e-2f);
        if (c.thrust != 0) {
            EXPECT_GT(k->movement.speed, 1000.0f);
        }
        EXPECT_EQ(Sounds(33) > 0, c.thrust != 0);
        EXPECT_EQ(Sounds(38) > 0, c.thrust == 0);
    }
}

// Steering changes the yaw rate by pi/8 x stick x clamp((speed - 100) / 200, 0, 1) an update:
// nothing up to 100, all of it from 300, the other way while going backwards.
TEST_F(KartTest, SteeringGrowsWithSpeedAndTurnsBackwardsReversed) {
    RuskoGokart* k = Ready();
    Bare(k, kMsgMountStart);
    struct Case {
        float speed;
        float along; // the velocity along the facing (-Z): 1 forward, -1 backward
        float change;
    } cases[] = {{50.0f, 1.0f, 0.0f},
                 {100.0f, 1.0f, 0.0f},
                 {200.0f, 1.0f, -0.392699093f * 0.5f},
                 {300.0f, 1.0f, -0.392699093f},
                 {800.0f, 1.0f, -0.392699093f},
                 {300.0f, -1.0f, 0.392699093f}};
    pad.stickX = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.along);
        const OrnVector3 forward = k->matrix->GetZAxis() * -1.0f;
        k->movement.vel = forward * (c.speed * c.along);
        k->movement.speed = c.speed;
        k->movement.angVel.y = 0.0f;
        k->Update_Driving();
        EXPECT_NEAR(k->movement.angVel.y, c.change, 1e-5f);
    }
}

// A landing sets the bounce to 0.1 x dt x the rise in vertical speed, at most 1; then it fades by
// 3 x itself a second.
TEST_F(KartTest, LandingBouncesAndFades) {
    RuskoGokart* k = Ready();
    k->prevVerticalSpeed = -900.0f;
    k->movement.vel.y = -900.0f;
    Frames(k, 1);
    // The floor stopped the fall: a rise of 900 is 1.5 at 1/60 s, held to 1.
    EXPECT_FLOAT_EQ(k->bounce, 1.0f);
    // Without a rise (the last speed held above any) it fades by 1 - 3 dt an update.
    for (int i = 1; i <= 30; i++) {
        k->prevVerticalSpeed = 1e6f;
        Frames(k, 1);
        ASSERT_NEAR(k->bounce, std::pow(1.0f - 3.0f * kKartDt, float(i)), 1e-4f) << i;
    }
    EXPECT_LT(k->bounce, 0.25f);
    EXPECT_GE(k->bounce, 0.0f);
}

// Both engine loops play at the pitch 1 + 0.5 x the horizontal speed's share of the top speed
// (2000): 1 standing, 1.5 at the top.
TEST_F(KartTest, TheEnginePitchRisesWithTheSpeed) {
    RuskoGokart* k = Ready();
    Bare(k, kMsgMountStart);
    ProgressFakes::answers().ownVoices = true;
    ArenaProbes::Reset();
    ArenaProbes::recordSound = true;
    for (bool thrusting : {true, false}) {
        SCOPED_TRACE(thrusting);
        Press(5, thrusting);
        for (float speed : {0.0f, 600.0f, 1500.0f}) {
            SCOPED_TRACE(speed);
            k->movement.vel = OrnVector3(0.6f * speed, 0.0f, -0.8f * speed);
            ArenaProbes::pitches().clear();
            Frames(k, 1);
            const float flat = std::hypot(k->movement.vel.x, k->movement.vel.z);
            ASSERT_FALSE(ArenaProbes::pitches().empty());
            for (float pitch : ArenaProbes::pitches())
                EXPECT_NEAR(pitch, 1.0f + 0.5f * std::fmin(flat / 2000.0f, 1.0f), 1e-5f);
            EXPECT_NEAR(ArenaProbes::pitches().front(), 1.0f + speed / 4000.0f, 0.02f);
        }
    }
    ArenaProbes::Reset();
}

// The bounce tips the axles about their rest origins, the front one by -pi/32 x bounce and both
// rear ones (about the back-left axle's origin) by +pi/32 x bounce, on top of the pose; the
// drawn body sits 10 x bounce lower for that draw only.
TEST_F(KartTest, TheBounceTipsTheAxlesAndLowersTheDrawnBody) {
    RuskoGokart* k = Ready();
    Animation* anim = k->model->animation;
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(anim->customMatrices, nullptr);
    const float tip = 0.0981747732f;
    const OrnVector3 front(0.0f, 20.0f, -60.0f), backLeft(-50.0f, 20.0f, 50.0f);
    struct Axle {
        int index;
        OrnVector3 pivot;
        float sign;
    } axles[] = {{0, front, -1.0f}, {1, backLeft, 1.0f}, {2, backLeft, 1.0f}};
    for (float rise : {300.0f, 900.0f}) {
        SCOPED_TRACE(rise);
        k->prevVerticalSpeed = -rise;
        k->movement.vel.y = -rise;
        Frames(k, 1);
        const float b = k->bounce;
        ASSERT_GT(b, 0.2f);
        for (const Axle& a : axles) {
            SCOPED_TRACE(a.index);
            const int node = k->axleNode[a.index];
            ASSERT_GE(node, 0);
            EXPECT_TRUE(anim->frames[node].flags & kAnimCustomSet);
            EXPECT_FALSE(anim->frames[node].flags & kAnimCustomReplace) << "on top of the pose";
            const Matrix& m = anim->customMatrices[node];
            ExpectNear(m.TransformPoint(a.pivot), a.pivot, 1e-3f, "the pivot stays");
            // A point ahead of the pivot (towards -Z) turns about X by the tip; a positive pitch
            // lowers it, as the body's does.
            const OrnVector3 ahead = m.TransformPoint(a.pivot + OrnVector3(0.0f, 0.0f, -100.0f));
            const OrnVector3 d = ahead - a.pivot;
            EXPECT_NEAR(d.x, 0.0f, 1e-3f);
            EXPECT_NEAR(std::atan2(-d.y, -d.z), a.sign * tip * b, 1e-4f);
        }
        // The drawn body: lowered while it is drawn, back in place afterwards.
        OrnSceneServices services = OrnScene_Services();
        const OrnSceneServices saved = services;
        static float sDrawnY;
        sDrawnY = 1e9f;
        services.modelDraw = [](Model* m, const u16*) {
            sDrawnY = m->placement.GetTranslation().y;
        };
        OrnScene_SetServices(services);
        const float y = k->model->placement.GetTranslation().y;
        k->Draw();
        OrnScene_SetServices(saved);
        EXPECT_NEAR(sDrawnY, y - 10.0f * b, 1e-3f);
        EXPECT_FLOAT_EQ(k->model->placement.GetTranslation().y, y);
    }
}

// Running into a hay bale above horizontal speed 100 sends it 13 and plays 412 once at it; at 100
// it is left whole. Another prop in the way is never messaged.
TEST_F(KartTest, RammingABaleBreaksItOnlyAboveSpeed100) {
    struct Case {
        float speed;
        const char* type;
        bool broken;
    } cases[] = {{100.0f, "HAY_BAIL_SHATTER", false},
                 {600.0f, "hay_bail_shatter", true},
                 {600.0f, "Crate", false}};
    Flat();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.type);
        RuskoGokart* k = Kart("pos = 0, 0, 0\n");
        wheeltest::KeepingBale* bale = Bale(OrnVector3(0.0f, 150.0f, -220.0f), 60.0f, c.type);
        ProgressFakes::sounds().clear();
        bool hit = false;
        for (int i = 0; i < 60; i++) {
            k->movement.vel = OrnVector3(0.0f, 0.0f, -c.speed);
            Frames(k, 1);
            hit |= k->movement.wallProp == bale;
        }
        EXPECT_TRUE(hit) << "the kart reached the prop";
        int shattered = 0;
        for (int id : bale->heard)
            shattered += id == 13;
        EXPECT_EQ(shattered > 0, c.broken);
        EXPECT_EQ(Sounds(412), shattered);
        bale->heard.clear();
        bales.back()->info.enabled = false;
    }
}

// Reset leaves the kart hidden, idle, inactive and seated; 81 shows it; 82 changes nothing; 84, 86
// and 88 each stop it, put it back at its start and hide it again.
TEST_F(KartTest, TheRaceShowsAndHidesIt) {
    RuskoGokart* k = Ready();
    EXPECT_FALSE(Shown(k));
    EXPECT_FALSE(k->active);
    EXPECT_EQ(k->fsm.GetState(), kKartIdle);
    EXPECT_FALSE(k->firstUpdate) << "settled within Reset";
    for (int i = 0; i < kThreeWheels; i++)
        EXPECT_NEAR(k->wheelHeight[i], 0.0f, 1.0f) << i;
    Bare(k, kMsgMiniGameStarted);
    EXPECT_TRUE(Shown(k));
    for (int id : {kMsgMiniGameEnd, kMsgMiniGameWon, kMsgMiniGameLost}) {
        SCOPED_TRACE(id);
        Bare(k, kMsgMiniGameStarted);
        Bare(k, kMsgMountStart);
        Press(5, true);
        Frames(k, 30);
        Press(5, false);
        EXPECT_GT(std::fabs(k->movement.pos.z), 50.0f);
        Bare(k, kMsgMiniGameQuiet);
        EXPECT_EQ(k->fsm.GetState(), kKartDriving) << "82 changes nothing";
        EXPECT_TRUE(k->active);
        EXPECT_TRUE(Shown(k));
        Bare(k, id);
        EXPECT_EQ(k->fsm.GetState(), kKartIdle);
        EXPECT_FALSE(k->active);
        EXPECT_FALSE(Shown(k));
        EXPECT_NEAR(k->movement.pos.z, 0.0f, 1.0f) << "back at its start";
        EXPECT_EQ(k->thrust, 0);
    }
}

} // namespace

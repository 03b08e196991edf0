// The companion's raft on a lake built in the test: 49 and 50, thrust, reverse and both
// buttons with the propeller's spin and clamp, steering toward 4 radians per second, the wake
// it lays while floating, its chase camera (400 up, 500 back, pitched 20 degrees, snapping after
// Reset and 51), and the sinking when the hero's health runs out (300 down,
// a life, health 3, 87 to the current minigame, the camera locked and released).
#include <cmath>
#include <string>

#include "game/minigames/minigame.h"
#include "tests/game/minigames/listeningminigame.h"
#include "tests/game/vehicles/boatfixture.h"

namespace {

using boattest::BoatWorld;
using boattest::ExpectNear;

const float kRaftDt = 1.0f / 60.0f;

class RaftTest : public BoatWorld {
  protected:
    RuskoRaft* Afloat() {
        if (!live) Lake(20000.0f, 0.0f, -3000.0f);
        RuskoRaft* r = Raft("pos = 0, 0, 0\n");
        Frames(r, 10);
        EXPECT_TRUE(r->inWater);
        return r;
    }
};

// 49 starts driving once; 50 stops it, and leaving the driving state hands the camera back
// (201).
TEST_F(RaftTest, GoAndStop) {
    RuskoRaft* r = Afloat();
    EXPECT_EQ(r->fsm.GetState(), kRaftIdle);
    EXPECT_FALSE(r->active);
    Bare(r, kMsgMountStart);
    EXPECT_EQ(r->fsm.GetState(), kRaftDriving);
    EXPECT_TRUE(r->active);
    Bare(r, kMsgMountStop);
    EXPECT_EQ(r->fsm.GetState(), kRaftIdle);
    EXPECT_FALSE(r->active);
    EXPECT_EQ(camera.Count(201), 1);
    Bare(r, kMsgMountStop);
    EXPECT_EQ(camera.Count(201), 1) << "a stopped raft ignores 50";
}

// Button 5 pushes forward (-z) at 1000 and spins the propeller negative up to its clamp of 80;
// button 7 the other way; with both held only 5 counts; released, the propeller spins down by
// (1 - pi dt) an update and the engine loop changes from 220 to 224.
TEST_F(RaftTest, ThrustReverseAndThePropeller) {
    struct Case {
        const char* what;
        bool forward, reverse;
        float direction; // of the raft's travel along z
    } cases[] = {{"A", true, false, -1.0f}, {"X", false, true, 1.0f}, {"both", true, true, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RuskoRaft* r = Afloat();
        Bare(r, kMsgMountStart);
        Press(5, c.forward);
        Press(7, c.reverse);
        Frames(r, 1);
        ExpectNear(r->movement.accel, OrnVector3(0, 0, 1000.0f * c.direction), 1e-3f, "thrust");
        EXPECT_TRUE(r->thrusting);
        Frames(r, 119);
        // 1000 against a drag of 0.6 for 2 seconds: 1000 / 0.6 x (1 - e^-1.2), about 1165.
        EXPECT_NEAR(r->movement.vel.z * c.direction, 1165.0f, 30.0f);
        EXPECT_FLOAT_EQ(r->propellerSpeed, 80.0f * c.direction) << "clamped";
        Press(5, false);
        Press(7, false);
        Frames(r, 1);
        EXPECT_FALSE(r->thrusting);
        ExpectNear(r->movement.accel, OrnVector3(0, 0, 0), 0.0f, "no thrust");
        EXPECT_NEAR(r->propellerSpeed, 80.0f * c.direction * (1.0f - kPi * kRaftDt), 1e-3f);
    }
}

// Full stick turns the raft with a yaw rate that settles near 4 radians per second: 4 pi dt
// added and a share pi dt braked an update, 4 (1 - pi dt) at 60 updates a second.
TEST_F(RaftTest, FullStickTurnsAtAbout4RadiansASecond) {
    RuskoRaft* r = Afloat();
    Bare(r, kMsgMountStart);
    pad.stickX = 1.0f;
    Frames(r, 180);
    EXPECT_NEAR(r->movement.angVel.y, 4.0f * (1.0f - kPi * kRaftDt), 1e-3f);
    pad.stickX = 0.0f;
    Frames(r, 1);
    const OrnVector3 facing = r->frame.GetZAxis() * -1.0f;
    EXPECT_NEAR(facing.Magnitude(), 1.0f, 1e-3f);
    // 180 updates at up to 4 radians a second have turned it round several times; the facing
    // follows the movement's yaw.
    EXPECT_NEAR(NyxMath_GetSmallestAngle(NyxMath_GetYaw(facing), r->movement.rot.y), 0.0f, 0.02f);
}

// The wake: laid only while the raft floats, behind it, the intensity by its speed.
TEST_F(RaftTest, LaysItsWakeWhileDriving) {
    RuskoRaft* r = Afloat();
    Bare(r, kMsgMountStart);
    Press(5, true);
    Frames(r, 120);
    EXPECT_GT(r->wake.count, 10);
    const BoatWakeEntry& newest = r->wake.Live(r->wake.count - 1);
    EXPECT_GT(newest.intensity, 0.5f);
    float middle = 0.0f;
    for (const OrnVector4& c : newest.corners)
        middle += 0.25f * c.z;
    EXPECT_GT(middle, r->movement.pos.z) << "behind the raft (it goes toward -z)";
}

// The turn clips by the yaw rate while driving: below -0.2 "turnLeft", which goes on as
// "turningLeft" once it has ended and is then kept; above 0.2 "turnRight"; between them "idle".
TEST_F(RaftTest, TurnClipsFollowTheYawRate) {
    const std::string text = "mesh raft\nskeleton raft\nanim idle\n0-10\nanim turnLeft\n0-10\n"
                             "anim turningLeft\n0-10\nanim turnRight\n0-10\n"
                             "anim turningRight\n0-10\n";
    int size = 0;
    OrnAnimScriptTemplate tpl{};
    tpl.data = OrnAnimScript_Parse(text.c_str(), int(text.size()), "raft.bad", &size);
    ASSERT_NE(tpl.data, nullptr);
    tpl.refCount = 1 << 20;
    OrnAnimScript script{};
    script.scriptTemplate = &tpl;
    Lake(20000.0f, 0.0f, -3000.0f);
    RuskoRaft* r = Boat<RuskoRaft>("CLS_RuskoRaft", "pos = 0, 0, 0\n", &script);
    Bare(r, kMsgMountStart);
    auto playing = [&] {
        return std::string(script.current.anim ? script.current.anim->name : "(none)");
    };
    EXPECT_EQ(playing(), "idle");
    struct Step {
        float yawRate;
        bool ended; // the clip playing has ended before the update
        const char* clip;
    } steps[] = {{-0.5f, false, "turnLeft"},   {-0.5f, false, "turnLeft"},
                 {-0.5f, true, "turningLeft"}, {-0.5f, false, "turningLeft"},
                 {0.1f, false, "idle"},        {0.5f, false, "turnRight"},
                 {0.5f, true, "turningRight"}, {-0.1f, false, "idle"}};
    for (const Step& s : steps) {
        r->movement.angVel.y = s.yawRate;
        if (s.ended) script.current.state |= kAnimStateEnded;
        Frames(r, 1);
        EXPECT_EQ(playing(), s.clip) << s.yawRate;
    }
    Fx_Free(tpl.data);
}

// The camera: 400 up and 500 behind the model, looking ahead and 20 degrees down, at the model
// at once after Reset and after 51, and following it smoothly otherwise; the field of view 1.4.
TEST_F(RaftTest, ChaseCameraSnapsAfterResetAnd51) {
    RuskoRaft* r = Afloat();
    r->Reset();
    camera.views.clear();
    Frames(r, 1);
    ASSERT_EQ(camera.views.size(), 1u);
    EXPECT_FLOAT_EQ(cameraType.fieldOfView, 1.4f);
    const Matrix& v = camera.views.back();
    const OrnVector3 model = r->matrix->GetTranslation();
    ExpectNear(v.GetTranslation(), model + OrnVector3(0, 400, 500), 1e-2f, "above and behind");
    const OrnVector3 look = v.GetZAxis();
    EXPECT_NEAR(look.y, -std::sin(0.34906587f), 1e-3f) << "pitched down by 20 degrees";
    EXPECT_LT(look.z, 0.0f) << "looking ahead (-z)";

    Message_PopMountable pop{};
    pop.id = kMsgPopMountable;
    pop.position = OrnVector4(1000, 0, 0, 1);
    r->Message(&pop);
    Frames(r, 1);
    EXPECT_LT(camera.views.back().GetTranslation().x, 500.0f) << "following, not there yet";
    Bare(r, kMsgActivate);
    Frames(r, 1);
    EXPECT_NEAR(camera.views.back().GetTranslation().x, r->matrix->GetTranslation().x, 1e-2f);
}

// Health at 0 while driving: the raft sinks 300 with the camera locked (101) and sound 223, then
// it is back at its start, idle and inactive, the hero has lost a life and has health 3 again,
// the camera is released (102), and the current minigame, when there is one, hears 87.
TEST_F(RaftTest, SinkingCostsALifeAndTellsTheMinigame) {
    for (bool withGame : {true, false}) {
        SCOPED_TRACE(withGame ? "a minigame plays" : "no minigame");
        MiniGame manager{};
        ListeningMiniGame game;
        if (withGame) {
            manager.current = &game;
            gb.miniGame = &manager;
        }
        RuskoRaft* r = Afloat();
        Bare(r, kMsgMountStart);
        Press(5, true);
        Frames(r, 30);
        camera.heard.clear();
        ProgressFakes::sounds().clear();
        gb.gameStateData.SetDorvinCurrentLives(5);
        gb.gameStateData.SetDorvinCurrentHealth(0);
        Frames(r, 1);
        EXPECT_EQ(r->fsm.GetState(), kRaftSinking);
        EXPECT_EQ(camera.Count(101), 1);
        int sinkSounds = 0;
        for (const ProgressFakes::SoundCall& s : ProgressFakes::sounds())
            sinkSounds += s.event == 223;
        EXPECT_EQ(sinkSounds, 1);
        const float top = r->movement.pos.y;
        int frames = 0;
        while (r->fsm.GetState() == kRaftSinking && frames < 1000) {
            Frames(r, 1);
            frames++;
            if (r->fsm.GetState() == kRaftSinking) {
                EXPECT_LT(r->movement.pos.y, top + 1e-3f);
            }
        }
        // 300 at 50 per second squared: about 3.5 seconds.
        EXPECT_NEAR(frames / 60.0f, std::sqrt(2.0f * 300.0f / 50.0f), 0.2f);
        EXPECT_EQ(r->fsm.GetState(), kRaftIdle);
        EXPECT_FALSE(r->active);
        ExpectNear(r->movement.pos, OrnVector3(0, 0, 0), 1.0f, "back at the start");
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentLives(), 4);
        EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
        EXPECT_EQ(camera.Count(102), 1);
        EXPECT_EQ(game.heard.size(), withGame ? 1u : 0u);
        if (withGame) {
            EXPECT_EQ(game.heard.front(), 87);
        }
        gb.miniGame = nullptr;
        Press(5, false);
    }
}

} // namespace

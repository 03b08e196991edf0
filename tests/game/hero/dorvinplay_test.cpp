// The hero played on the built demo disc's level "w2a" with scripted pad input, frame by frame
// at 60 updates a second: up the ramp, a jump off the platform's end that turns into a fall,
// and the landing beyond it; landing beside the ramp on the step and the edge; the companion
// steered from the pillar's top against the outer wall; his idle, which plays the special
// idles from the disc's clips without repeating one back to back; a death on the lava patch
// with the restart at his start; a lap on the riding crate, the companion carried beside him
// until his following backs him off it; and the pool's raft pushed with him on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/core/math/random.h"
#include "engine/input/nyxinput.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/hero/rusko.h"
#include "game/props/platforms/platform.h"
#include "tests/game/level/levelfixture.h"

namespace {

class DorvinPlay : public DemoLevelTest {
  protected:
    void SetUp() override {
        DemoLevelTest::SetUp();
        savedInput = gb.input;
        savedNull = gb.nullInput;
        savedDt = gUpdateTimeDelta;
        gb.input = &pad;
        gb.nullInput = &none;
        gb.playerControlEnabled = true;
        // As the switch "cutscene-" does: the ball's cutscenes would take the pad away.
        savedCutscenesOff = gb.cutscenesOff;
        gb.cutscenesOff = true;
        gUpdateTimeDelta = 1.0f / 60.0f;
        // The progress data holds his health and lives.
        gb.gameStateData.Init();
        gb.gameStateData.SetDorvinCurrentHealth(3);
        gb.gameStateData.SetDorvinCurrentLives(3);
    }
    void TearDown() override {
        gb.gameStateData.Deinit();
        gb.cutscenesOff = savedCutscenesOff;
        gb.input = savedInput;
        gb.nullInput = savedNull;
        gUpdateTimeDelta = savedDt;
        DemoLevelTest::TearDown();
    }
    // Loads the level with the hero started at `start` (as "pos=" does in the game) and idles
    // half a second; null when the disc, the level, the hero or the camera is missing.
    Dorvin* StartAt(const OrnVector3& start) {
        if (!MountDisc()) return nullptr;
        gb.startPos = start;
        const bool loaded = LoadLevel();
        gb.startPos = OrnVector3(0.0f, 0.0f, 0.0f);
        if (!loaded || !gb.camera) return nullptr;
        for (int i = 0; i < 30; i++)
            Frame(0.0f, 0.0f);
        return gb.hero;
    }
    // One frame with the stick and the jump button as given.
    void Frame(float x, float y, bool jump = false) {
        for (int i = 0; i < kNyxInputButtons; i++)
            pad.previous[i] = pad.current[i];
        pad.current[kDorvinJumpButton] = jump ? 1.0f : 0.0f;
        pad.stickX = x;
        pad.stickY = y;
        LevelFixture_Update();
    }
    NyxInput pad{}, none{};
    NyxInput* savedInput = nullptr;
    NyxInput* savedNull = nullptr;
    float savedDt = 0.0f;
    bool savedCutscenesOff = false;
};

TEST_F(DorvinPlay, UpTheRampJumpOffItsEndAndLand) {
    // He starts past the crates, in line with the ramp, idling facing it, the camera behind.
    Dorvin* hero = StartAt(OrnVector3(40.0f, 0.0f, -100.0f));
    ASSERT_NE(hero, nullptr) << "the demo disc, its level, the hero or the camera is missing";
    EXPECT_EQ(hero->GetState(), kDorvinIdle);
    // A jump on the spot rises about 560^2 / (2 x 2200) = 71 (steps of 1/60 s overshoot the
    // continuous peak a little) and lands in Walking where it started.
    Frame(0.0f, 0.0f, true);
    EXPECT_EQ(hero->GetState(), kDorvinJumping);
    float top = 0.0f;
    for (int i = 0; i < 60 && hero->GetState() == kDorvinJumping; i++) {
        top = std::max(top, hero->GetPosition().y);
        Frame(0.0f, 0.0f);
    }
    EXPECT_NEAR(top, 71.3f, 6.0f);
    EXPECT_EQ(hero->GetState(), kDorvinWalking);
    EXPECT_NEAR(hero->GetPosition().z, -100.0f, 5.0f);
    // Forward on the stick: towards the ramp and up it.
    bool onRamp = false;
    int frame = 0;
    for (; frame < 600 && hero->GetPosition().z < 840.0f; frame++) {
        Frame(0.0f, 1.0f);
        const OrnVector3 at = hero->GetPosition();
        if (at.z > 200.0f && at.z < 500.0f) {
            EXPECT_EQ(hero->GetState(), kDorvinWalking) << "z " << at.z;
            EXPECT_NEAR(at.y, at.z / 3.0f, 8.0f) << "on the ramp at z " << at.z;
            onRamp = true;
        }
    }
    ASSERT_TRUE(onRamp);
    ASSERT_LT(frame, 600) << "he never reached the platform's end";
    EXPECT_NEAR(hero->GetPosition().y, 200.0f, 2.0f);
    // A jump near the platform's end: Jumping, then Falling once 100 below its start, then
    // Walking on the floor beyond the platform.
    Frame(0.0f, 1.0f, true);
    EXPECT_EQ(hero->GetState(), kDorvinJumping);
    EXPECT_NEAR(hero->jump.jumpStartY, 200.0f, 12.0f);
    bool fell = false;
    for (frame = 0; frame < 120 && hero->GetState() != kDorvinWalking; frame++) {
        Frame(0.0f, 1.0f);
        if (hero->GetState() == kDorvinFalling) {
            if (!fell) {
                EXPECT_LT(hero->GetPosition().y, hero->jump.jumpStartY + 1.0f);
            }
            fell = true;
        }
    }
    EXPECT_TRUE(fell);
    EXPECT_EQ(hero->GetState(), kDorvinWalking);
    const OrnVector3 landed = hero->GetPosition();
    EXPECT_NEAR(landed.y, 0.0f, 2.0f);
    EXPECT_GT(landed.z, 900.0f);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
}

// Dropped just east of the ramp, beside the step and beside the edge: he lands on top of them
// (the step meets the ramp's side, the edge too), never wedged in a slot narrower than himself
// between them.
TEST_F(DorvinPlay, BesideTheRampHeLandsOnTheStepAndTheEdge) {
    struct Case {
        OrnVector3 start;
        float top;
    } cases[] = {
        {{220.0f, 60.0f, 110.0f}, 40.0f},
        {{212.0f, 60.0f, 90.0f}, 40.0f},
        {{220.0f, 150.0f, 260.0f}, 100.0f},
    };
    Dorvin* hero = StartAt(cases[0].start);
    ASSERT_NE(hero, nullptr) << "the demo disc, its level, the hero or the camera is missing";
    for (const Case& c : cases) {
        hero->SetPosition(c.start, hero->movement.rot.y, nullptr);
        for (int i = 0; i < 60; i++)
            Frame(0.0f, 0.0f);
        const OrnVector3 at = hero->GetPosition();
        EXPECT_NEAR(at.y, c.top, 1.0f) << c.start.x << " " << c.start.z;
        EXPECT_NE(hero->GetState(), kDorvinFalling) << c.start.x << " " << c.start.z;
    }
}

// From the pillar's top (700 up) the companion flies up beside him; taken over and pushed
// forward, it hovers out west at that height and stops at the level's west wall instead of
// passing over it.
TEST_F(DorvinPlay, TheSteeredCompanionStaysInsideTheOuterWalls) {
    Dorvin* hero = StartAt(OrnVector3(-650.0f, 700.1f, -300.0f));
    ASSERT_NE(hero, nullptr) << "the demo disc, its level, the hero or the camera is missing";
    Rusko* companion = gb.companion;
    ASSERT_NE(companion, nullptr);
    for (int i = 0; i < 240; i++)
        Frame(0.0f, 0.0f);
    ASSERT_GT(companion->GetPosition().y, 650.0f) << "the companion did not come up";
    gb.gameStateData.SetBatteryPower(100);
    // The forward direction button held: it takes the companion over, then pushes it.
    pad.current[0] = 1.0f;
    for (int i = 0; i < 5; i++)
        Frame(0.0f, 0.0f);
    ASSERT_EQ(companion->GetState(), kRuskoPlayDead) << "the companion was not taken over";
    // The push goes the way the camera looks: here west, from behind the companion.
    float west = 0.0f;
    for (int i = 0; i < 155; i++) {
        const OrnVector3 at = companion->GetPosition();
        gb.camera->pSource->pos = at + OrnVector3(300.0f, 100.0f, 0.0f);
        gb.camera->pTarget->pos = at;
        Frame(0.0f, 0.0f);
        west = std::min(west, companion->GetPosition().x);
    }
    pad.current[0] = 0.0f;
    EXPECT_LT(west, -850.0f) << "it was not pushed west";
    EXPECT_GT(west, -1000.0f) << "it left the level";
}

// With the disc's clips: after each idle ends a special idle plays once the wait is over, never
// the one just played, and each of the four (with "chickenidle") comes up.
TEST_F(DorvinPlay, SpecialIdlesNeverRepeatThemselves) {
    ASSERT_TRUE(MountDisc()) << "the demo disc is not built";
    ASSERT_TRUE(LoadLevel());
    Dorvin* hero = gb.hero;
    ASSERT_NE(hero, nullptr);
    for (int i = 2; i <= 5; i++)
        ASSERT_NE(anm[i].anims[0], nullptr) << kDorvinAnimNames[i].name;
    ASSERT_NE(anm[0].anims[0], nullptr);
    OrnRand_SetSeed(7);
    std::set<int> seen;
    int previous = -1;
    for (int n = 0; n < 400; n++) {
        hero->idleTime = -1.0f;
        hero->animScript.current.state |= kAnimStateEnded;
        hero->IdleUpdate();
        int playing = -1;
        for (int i = 0; i <= 5; i++)
            if (anm[i].anims[0] && hero->animScript.current.anim == anm[i].anims[0]) playing = i;
        ASSERT_GE(playing, 0);
        if (playing >= 2) {
            EXPECT_NE(playing, previous) << "at draw " << n;
            EXPECT_GE(hero->idleTime, 5.0f);
            EXPECT_LT(hero->idleTime, 10.0f);
        }
        seen.insert(playing);
        previous = playing;
    }
    EXPECT_EQ(seen, (std::set<int>{0, 2, 3, 4, 5}));
}

// North of the lava patch (an exact 0x80 floor): he walks onto it and dies there with the death
// clip; after the wait he stands at his start (the level's placement, not the test's start),
// with the camera at his "CameraPos" point (0, 160, -700) and one life less.
TEST_F(DorvinPlay, DiesOnTheLavaAndRestartsAtHisStartWithTheCameraAtItsPoint) {
    Dorvin* hero = StartAt(OrnVector3(720.0f, 0.0f, -280.0f));
    ASSERT_NE(hero, nullptr) << "the demo disc, its level, the hero or the camera is missing";
    int frame = 0;
    for (; frame < 300 && !hero->IsInDieState(); frame++)
        Frame(0.0f, 1.0f);
    ASSERT_LT(frame, 300) << "he never died on the lava";
    EXPECT_EQ(hero->GetState(), kDorvinDie);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentLives(), 2);
    for (frame = 0; frame < 600 && hero->IsInDieState(); frame++)
        Frame(0.0f, 0.0f);
    ASSERT_LT(frame, 600) << "he never restarted";
    EXPECT_EQ(hero->GetState(), kDorvinIdle);
    const OrnVector3 at = hero->GetPosition();
    EXPECT_NEAR(at.x, hero->restartPos.x, 0.5f);
    EXPECT_NEAR(at.z, hero->restartPos.z, 0.5f);
    EXPECT_NEAR(at.x, 0.0f, 0.5f);
    EXPECT_NEAR(at.z, -450.0f, 0.5f);
    const OrnVector3 eye = gb.camera->GetSourcePos();
    EXPECT_NEAR(eye.x, 0.0f, 0.5f);
    EXPECT_NEAR(eye.y, 160.0f, 0.5f);
    EXPECT_NEAR(eye.z, -700.0f, 0.5f);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentLives(), 2);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
}

// Whether the prop is in the platform's rider list.
bool Rides(Platform* platform, OrnProp* prop) {
    for (OrnProp* const* r = platform->platformObject.RiderList(); *r; r++)
        if (*r == prop) return true;
    return false;
}

// Standing on the riding crate (the level's moving platform), he is carried round its whole
// loop and is still on it when it is back at its start. The companion placed beside him rides
// it as well while he stands there, but his following keeps him 140 to 200 from the hero: closer
// than 140 he backs away (Dodging), which takes him off the crate's 60-unit top within the first
// second; he then leaves it (118: the crate no longer lists him) and follows the lap from
// beside it, never losing the hero.
TEST_F(DorvinPlay, HeRidesTheCrateRoundItsLoopAndTheCompanionBacksOffIt) {
    Dorvin* hero = StartAt(OrnVector3(150.0f, 60.1f, -620.0f));
    ASSERT_NE(hero, nullptr) << "the demo disc, its level, the hero or the camera is missing";
    Rusko* companion = gb.companion;
    ASSERT_NE(companion, nullptr);
    Platform* crate = dynamic_cast<Platform*>(gb.sceneManager->FindProp("MovingCrate"));
    ASSERT_NE(crate, nullptr);
    // Both on its top, the companion beside him, the crate at the start of its loop.
    crate->pathT = 0.0f;
    crate->TeleportPlatformToSplineStartPos();
    const OrnVector3 top = crate->matrix->GetTranslation() + OrnVector3(0.0f, 60.1f, 0.0f);
    hero->SetPosition(top + OrnVector3(-12.0f, 0.0f, 0.0f), hero->movement.rot.y, nullptr);
    companion->movement.pos = top + OrnVector3(14.0f, 0.0f, 0.0f);
    companion->movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
    Frame(0.0f, 0.0f);
    ASSERT_EQ(hero->platform, crate);
    ASSERT_EQ(companion->platform, crate);
    EXPECT_TRUE(Rides(crate, companion));
    // One frame more: the companion goes where the crate takes it.
    const OrnVector3 from = crate->matrix->GetTranslation();
    const OrnVector3 was = companion->movement.pos;
    Frame(0.0f, 0.0f);
    const OrnVector3 moved = crate->matrix->GetTranslation() - from;
    ASSERT_GT(moved.Magnitude(), 0.5f);
    EXPECT_EQ(companion->platform, crate);
    EXPECT_NEAR(companion->movement.pos.x - was.x, moved.x, 0.5f);
    EXPECT_NEAR(companion->movement.pos.z - was.z, moved.z, 0.5f);
    // He rides the lap; the companion backs off the top within a second and follows.
    const float lap = 1.0f / (crate->steps[0] * gUpdateTimeDelta);
    ASSERT_LT(lap, 60.0f * 120.0f);
    int frame = 0, offAt = -1;
    bool wrapped = false, dodged = false;
    for (float last = crate->pathT; frame < int(lap) + 30 && !wrapped; frame++) {
        Frame(0.0f, 0.0f);
        wrapped = crate->pathT < last;
        last = crate->pathT;
        const OrnVector3 on = crate->matrix->GetTranslation();
        const OrnVector3 at = hero->GetPosition();
        // The crate's top is 60 across.
        ASSERT_LT(std::max(std::fabs(at.x - on.x), std::fabs(at.z - on.z)), 30.0f)
            << "off the crate at frame " << frame;
        ASSERT_NEAR(at.y, on.y + 60.0f, 6.0f) << "not on its top at frame " << frame;
        dodged = dodged || companion->GetState() == kRuskoDodging;
        if (offAt < 0 && companion->platform != crate) offAt = frame;
        if (offAt >= 0) {
            ASSERT_NE(companion->platform, crate) << "back on the crate at frame " << frame;
            ASSERT_NE(companion->GetState(), kRuskoNone);
        }
    }
    EXPECT_TRUE(wrapped) << "the crate did not come round";
    EXPECT_EQ(hero->platform, crate);
    EXPECT_TRUE(dodged) << "the companion never backed away from him";
    EXPECT_GE(offAt, 0) << "the companion stayed on the crate";
    EXPECT_LT(offAt, 60) << "the companion left the crate only at frame " << offAt;
    EXPECT_FALSE(Rides(crate, companion));
    EXPECT_TRUE(crate->platformObject.IsDorvinAttached());
    // Following, not lost: within his teleport distance of the hero at the end of the lap.
    EXPECT_LT((companion->movement.pos - hero->GetPosition()).Magnitude(), 800.0f);
    EXPECT_EQ(gb.gameStateData.GetDorvinCurrentHealth(), 3);
}

// The w2a raft's movement sphere (radius 80 round its origin) clears the pool's floor: ridden,
// a push carries it and its rider away from its home; it was stuck in the floor before.
TEST_F(DorvinPlay, APushedRaftCarriesHimAcrossThePool) {
    Dorvin* hero = StartAt(OrnVector3(-540.0f, 14.1f, 380.0f));
    ASSERT_NE(hero, nullptr) << "the demo disc, its level, the hero or the camera is missing";
    Platform* raft = dynamic_cast<Platform*>(gb.sceneManager->FindProp("RAFT_POOL"));
    ASSERT_NE(raft, nullptr);
    ASSERT_EQ(hero->platform, raft);
    ASSERT_EQ(raft->state, kPlatformGustBusterControl);
    const OrnVector3 home = raft->movement.pos;
    // Ridden, the raft's own simple physics: a velocity along -z, eased by its drag.
    raft->movement.vel = OrnVector3(0.0f, 0.0f, -150.0f);
    for (int i = 0; i < 30; i++)
        Frame(0.0f, 0.0f);
    const OrnVector3 moved = raft->movement.pos - home;
    EXPECT_LT(moved.z, -40.0f) << "the raft did not move";
    EXPECT_NEAR(moved.x, 0.0f, 1.0f);
    EXPECT_NEAR(moved.y, 0.0f, 1.0f);
    EXPECT_EQ(hero->platform, raft);
    EXPECT_NEAR(hero->GetPosition().z - 380.0f, moved.z, 2.0f);
}

} // namespace

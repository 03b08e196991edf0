// The in-game state over a level whose engine calls are fakes (tests/game/linkfakes.h): the
// entry autosave in the twelfth update, the pause button only with lives and health left, a
// pulled pad pausing once, the debug camera holding the level's time, a movie holding the
// level, and the wide-screen aspect.
#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/input/nyxinput.h"
#include "engine/render/view.h"
#include "game/cutscene/cutscene.h"
#include "game/framework/gameglobals.h"
#include "game/level/level.h"
#include "game/framework/gamestatemachine.h"
#include "game/shell/ingame.h"
#include "game/level/levelcalls.h"
#include "game/pause/pausemenu.h"
#include "game/savegame/autosave.h"
#include "game/effects/gameparticles.h"
#include "tests/engine/core/discfixture.h"
#include "tests/game/linkfakes.h"
#include "game/camera/gamecamera.h"

namespace {

template <typename T> T Zero() {
    return T();
}
template <> void Zero<void>() {}

int gDeviceStatus = 0;
int gLevelUpdates = 0;
float gAspect[2] = {0.0f, 0.0f};
View gView; // the game's view; its work is faked

class InGameTest : public DiscTest {
  protected:
    void SetUp() override {
        DiscTest::SetUp();
        savedLevel = gLevelCalls;
        LevelCalls l{};
#define LEVEL_FAKE(ret, name, params) l.name = [] params -> ret { return Zero<ret>(); };
        LEVEL_CALLS(LEVEL_FAKE)
#undef LEVEL_FAKE
        gLevelCalls = l;
        // The engine's calls answer zero; the level's updates are counted, the pad's status
        // and the view's aspect ratio are the test's.
        LinkFakes::Reset();
        LinkFakes::on = true;
        LinkFakes::hooks.levelUpdate = [](Level*) { gLevelUpdates++; };
        LinkFakes::hooks.deviceStatus = [](int) { return gDeviceStatus; };
        LinkFakes::hooks.setAspectRatio = [](View*, float x, float y) {
            gAspect[0] = x;
            gAspect[1] = y;
        };
        savedView = gb.view;
        gb.view = &gView;
        gDeviceStatus = 0;
        gLevelUpdates = 0;
        gb.gameStateData.Init();
        gb.input = &input;
        input = NyxInput{};
        savedMachine = gGMState;
        gGMState = GameStateMachine{};
        gUpdateTimeDelta = 1.0f / 30.0f;
        gb.levelTime = 0.0f;
        Autosave_InitModule();
        InGame_Init();
    }
    void TearDown() override {
        InGame_Deinit();
        gb.input = nullptr;
        gb.camera = nullptr;
        gb.paused = false;
        gb.gameStateData.Deinit();
        gGMState = savedMachine;
        gLevelCalls = savedLevel;
        LinkFakes::Reset();
        gb.view = savedView;
        DiscTest::TearDown();
    }
    // One update of the state, as the machine runs it, with the pause button held or not.
    void Update(bool pauseHeld = false) {
        for (int b = 0; b < kNyxInputButtons; b++)
            input.previous[b] = input.current[b];
        input.current[kInGamePauseButton] = pauseHeld ? 1.0f : 0.0f;
        Autosave_Update(); // the game update runs it first, in every state
        InGame_Update();
        gGMState.framesInState++;
    }
    NyxInput input;
    GameStateMachine savedMachine;
    LevelCalls savedLevel;
    View* savedView = nullptr;
};

TEST_F(InGameTest, TheEntryAutosaveInTheTwelfthUpdate) {
    for (int i = 0; i < 11; i++) {
        Update();
        EXPECT_EQ(Autosave_GetState(), kAutosaveIdle) << "nothing during the first 11 updates";
    }
    Update();
    EXPECT_EQ(Autosave_GetState(), kAutosaveRequested);
    // Without a target the machine goes back to idle at once; no second request follows.
    for (int i = 0; i < 20; i++) {
        Update();
        EXPECT_EQ(Autosave_GetState(), kAutosaveIdle) << "requested once";
    }
    EXPECT_EQ(gLevelUpdates, 32);
}

// Entering a level opens it in the progress data, however the player came to it (a level
// switch, a loaded save), so the level select of a save made there offers it.
TEST_F(InGameTest, TheLevelPlayedIsOpenInTheProgress) {
    const int savedLevel = gb.levelNumber;
    InGame_Deinit();
    gb.levelNumber = 1;
    ASSERT_FALSE(gb.gameStateData.GetLevelUnlocked(1));
    InGame_Init();
    EXPECT_TRUE(gb.gameStateData.GetLevelUnlocked(1));
    EXPECT_FALSE(gb.gameStateData.GetLevelUnlocked(2));
    gb.levelNumber = savedLevel;
}

TEST_F(InGameTest, ThePauseButtonNeedsLivesAndHealth) {
    struct {
        int lives, health;
        bool pauses;
    } cases[] = {{3, 100, true}, {0, 100, false}, {3, 0, false}};
    // Past the entry autosave's update (the twelfth), in which the pause is left as it is.
    for (int i = 0; i < 12; i++)
        Update();
    for (const auto& c : cases) {
        gb.paused = false;
        gb.gameStateData.SetDorvinCurrentLives(c.lives);
        gb.gameStateData.SetDorvinCurrentHealth(c.health);
        Update(false);
        Update(true);
        EXPECT_EQ(gb.paused, c.pauses) << c.lives << " lives, " << c.health << " health";
        Update(false);
    }
    // Open: the world stands still. This disc has no "pause.ui", so the menu has no screen
    // and closes again in that paused update: the game pauses for one frame.
    gb.paused = false;
    gb.gameStateData.SetDorvinCurrentLives(3);
    gb.gameStateData.SetDorvinCurrentHealth(100);
    Update(true);
    ASSERT_TRUE(gb.paused);
    int updates = gLevelUpdates;
    Update(false);
    EXPECT_EQ(gLevelUpdates, updates);
    EXPECT_FALSE(gb.paused);
    EXPECT_EQ(PauseMenu_Screen(), nullptr);
    Update(false);
    EXPECT_EQ(gLevelUpdates, updates + 1);
}

TEST_F(InGameTest, APulledPadPausesOnce) {
    Update();
    gDeviceStatus = 2;
    testing::internal::CaptureStdout();
    Update();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(gb.paused);
    EXPECT_NE(out.find("pause: opened at scr_main"), std::string::npos) << out;
    // The pause menu notes the pad's absence; closed with the pad still out, no new pause.
    Update();
    EXPECT_FALSE(gb.padConnected);
    gb.paused = false;
    PauseMenu_Deinit();
    Update();
    EXPECT_FALSE(gb.paused);
}

TEST_F(InGameTest, TheDebugCameraHoldsTheLevelsTime) {
    GameCamera camera{};
    gb.camera = &camera;
    Update();
    EXPECT_NEAR(gb.levelTime, 1.0f / 30.0f, 1e-6f);
    camera.userStateFlags |= NyxCamera::DebugState; // the debug camera is on top
    int updates = gLevelUpdates;
    Update();
    Update();
    EXPECT_NEAR(gb.levelTime, 1.0f / 30.0f, 1e-6f);
    EXPECT_EQ(gLevelUpdates, updates);
    gb.camera = nullptr;
}

// During a movie cutscene the level is not updated and the pause button opens nothing, but
// the level's time runs on.
TEST_F(InGameTest, AMovieHoldsTheLevelButNotItsTime) {
    alignas(16) unsigned char movie[64] = {};
    Cutscene::pVideo = reinterpret_cast<Video*>(movie); // only compared with null here
    gb.gameStateData.SetDorvinCurrentLives(3);
    gb.gameStateData.SetDorvinCurrentHealth(100);
    Update(false);
    Update(true);
    EXPECT_EQ(gLevelUpdates, 0);
    EXPECT_FALSE(gb.paused);
    EXPECT_NEAR(gb.levelTime, 2.0f / 30.0f, 1e-6f);
    Cutscene::pVideo = nullptr;
    Update(false);
    EXPECT_EQ(gLevelUpdates, 1);
}

TEST_F(InGameTest, WideScreenAspectAndNoCameraDraws) {
    gb.gameStateData.SetScreenMode(1);
    InGame_Draw();
    EXPECT_FLOAT_EQ(gAspect[0], 0.75f);
    EXPECT_FLOAT_EQ(gAspect[1], 1.0f);
    gb.gameStateData.SetScreenMode(0);
    InGame_Draw();
    EXPECT_FLOAT_EQ(gAspect[0], 1.0f);
    // Without a camera the level's default field of view stays.
    EXPECT_FLOAT_EQ(gLevel.viewFov, 1.0472f);
}

// The screen-space lights are drawn once a frame by the in-game draw, when the level has them.
class CountedLights : public Light2DParticleSystem {
  public:
    int draws = 0;
    void Draw() override { draws++; }
};

TEST_F(InGameTest, TheScreenLightsDrawOnceAFrameWhenTheLevelHasThem) {
    CountedLights lights;
    gb.light2DParticleSystem = &lights;
    InGame_Draw();
    EXPECT_EQ(lights.draws, 1);
    InGame_Draw();
    EXPECT_EQ(lights.draws, 2);
    gb.light2DParticleSystem = nullptr;
    InGame_Draw();
    EXPECT_EQ(lights.draws, 2);
}

} // namespace

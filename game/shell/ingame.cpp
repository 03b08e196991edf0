#include "game/minigames/minigame.h"
#include "game/shell/ingame.h"

#include "engine/core/cmdline.h"
#include "engine/core/globals.h"
#include "engine/input/input.h"
#include "engine/input/nyxinput.h"
#include "engine/input/rumble.h"
#include "engine/render/material.h"
#include "engine/render/omnilight.h"
#include "engine/render/view.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "engine/sound/sound.h"
#include "game/cutscene/cutscene.h"
#include "game/cutscene/voiceover.h"
#include "game/framework/gameglobals.h"
#include "game/level/level.h"
#include "game/framework/gamestatemachine.h"
#include "game/hud/hud.h"
#include "game/pause/pausemenu.h"
#include "game/hero/hero.h"
#include "game/savegame/autosave.h"
#include "game/effects/gameparticles.h"
#include "game/effects/screeneffect.h"
#include "game/camera/gamecamera.h"

bool bTriggerAutoSaveOnEnterLevel = false;

namespace {
View* GameView() {
    return gb.view ? gb.view : View::pCurrentView;
}
} // namespace

int InGame_DeviceStatus() {
    return Input_GetDeviceStatus(gb.input ? gb.input->device : 0);
}

// A logical button of the player's input went from 0 to non-zero in this update.
static bool ButtonPressed(int button) {
    NyxInput* in = gb.input;
    return in && in->current[button] != 0.0f && in->previous[button] == 0.0f;
}

// With the switch "endofgame" the game asks for the end-of-game state two seconds into any
// level (a quick way to that state's screens).
static const float kEndOfGameDelay = 2.0f;

static void EndOfGameSwitch_Update() {
    if (gGMState.currentState != kGameStateInGame || gGMState.timeInState < kEndOfGameDelay) return;
    if (gGMState.nextState != -1 || !System_GetCommandLineParameter("endofgame", false)) return;
    gGMState.SwitchState(kGameStateEndOfGame, kGameSwitchNow, 0);
}

// A movie cutscene fills the screen: the level is neither updated nor drawn.
static bool FullScreenVideo() {
    return Cutscene::pVideo != nullptr;
}

void InGame_Init() {
    // A minigame's own start, and the level the player entered.
    if (gb.miniGame) gb.miniGame->InGame_Init();
    gb.levelOnEntry = gb.levelNumber;
    // A level being played has been reached, however the player came to it: it stays open in
    // the level select, so a save made here goes on here when it is loaded.
    if (gb.levelNumber >= 0 && gb.levelNumber < kGameLevels)
        gb.gameStateData.SetLevelUnlocked(gb.levelNumber, true);
    // The pause menu, the HUD and the autosave notice, then the level's music.
    PauseMenu_Init();
    FrontEnd_Hud_Init();
    Autosave_LoadResources();
    NyxSound_PlayMusic(kNyxMusicLevel, 0.5f, 0.5f, -1);
    // Play starts unpaused, armed for the entry autosave.
    gb.paused = false;
    if (gb.levelToolsOnly) Cheat_EnableWeapons();
    bTriggerAutoSaveOnEnterLevel = true;
    // The updates measure from the hero; without one, from the camera.
    if (gb.sceneManager) {
        if (gb.hero)
            gb.sceneManager->SetActivePoint(gb.HeroCharacter()->GetPosition());
        else if (gb.camera)
            gb.sceneManager->SetActivePoint(gb.camera->GetPos());
    }
    gb.padConnected = true;
}

void InGame_Update() {
    // The entry autosave, in the twelfth update of the state.
    if (bTriggerAutoSaveOnEnterLevel && gGMState.framesInState > 10) {
        Autosave_Activate();
        bTriggerAutoSaveOnEnterLevel = false;
    }
    // The fades, the letterbox and the mask.
    ScreenEffect::Update();
    // Game over opens the restart screen once.
    if (!gb.paused && Hero_IsGameOver()) {
        gb.paused = true;
        PauseMenu_Reset("Scr_RestartConfirm");
    }
    // While paused only the cutscenes and the pause menu run.
    if (gb.paused && !Autosave_IsActive()) {
        Cutscene::Update();
        PauseMenu_Update();
        return;
    }
    // Opening the pause screens: a lost pad, the pause button, the level-info button.
    if (!FullScreenVideo() && !gb.paused && !Autosave_IsActive() &&
        ScreenEffect::screenMask.GetState() == ScreenMask::kOff) {
        int status = InGame_DeviceStatus();
        if (status == kInputStatusMissing && gb.padConnected) {
            gb.paused = true;
            PauseMenu_Reset(nullptr);
            return;
        }
        if (ButtonPressed(kInGamePauseButton) && gb.gameStateData.GetDorvinCurrentLives() > 0 &&
            gb.gameStateData.GetDorvinCurrentHealth() > 0) {
            gb.paused = true;
            PauseMenu_Reset(nullptr);
            return;
        }
        if (ButtonPressed(kInGameLevelInfoButton)) {
            gb.paused = true;
            PauseMenu_Reset("Scr_LevelInfo");
            return;
        }
    }
    // The cutscenes first, so that props see this frame's start and end flags.
    Cutscene::Update();
    VoiceOver::Update();
    // The level's time and world, unless the debug camera holds them; the one-frame
    // cutscene flags are cleared once the level's props have seen them.
    bool debugCamera = gb.camera && gb.camera->IsDebugCameraActive();
    if (!debugCamera) {
        gb.levelTime += gUpdateTimeDelta;
        if (!FullScreenVideo()) {
            gLevel.Update();
            EndOfGameSwitch_Update();
            Cutscene::ResetFlagsForFrame();
        }
    }
    // The camera: the player turns it with the second stick while it allows that, then its
    // own update.
    if (gb.camera) {
        if (gb.camera->bPlayerControls && gb.input)
            gb.camera->ApplyControls(gb.input->subStickY, gb.input->subStickX);
        OrnSceneManager::ProfileUpdate_Start(gb.camera);
        gb.camera->UpdateCamera();
        OrnSceneManager::ProfileUpdate_End(gb.camera);
    }
    // The pad's rumble and the HUD.
    OrnRumble_Update();
    FrontEnd_Hud_Update();
}

void InGame_Draw() {
    // The aspect ratio of the chosen screen mode.
    if (View* view = GameView())
        view->SetAspectRatio(gb.gameStateData.GetScreenMode() == 1 ? 0.75f : 1.0f, 1.0f);
    // The game camera's view, the sound listener at it, then the cutscene camera if one plays.
    if (View* view = GameView()) view->Use();
    if (gb.camera) gb.camera->Use();
    if (View* view = GameView()) {
        Sound_SetListener(&view->cameraMatrix);
        view->Use();
    }
    Cutscene::SetCamera();
    // The projection: the cutscene camera's while a full-screen script plays (neither a
    // windowed one nor the missing-script placeholder), else the level's own with the game
    // camera's field of view.
    const bool active = Cutscene::IsActive(-1);
    if (Cutscene::IsPlaying(-1) && !(active && Cutscene::bWindowed) &&
        !(active && !Cutscene::bIsValid)) {
        gLevel.viewFov = Cutscene::GetCameraFOV();
        gLevel.viewNear = Cutscene::GetCameraNearPlane();
        gLevel.viewFar = Cutscene::GetCameraFarPlane();
    } else {
        gLevel.SetProjectionToDefaults();
        // Without a camera the level's own field of view stays.
        if (gb.camera) gLevel.viewFov = gb.camera->GetFieldOfView();
    }
    // The world, unless a movie or a full-screen script that hides the level plays; then
    // only the cutscene's camera and actors.
    const bool levelHidden =
        Cutscene::IsPlaying(-1) && !Cutscene::bWindowed && !Cutscene::bLevelDraw;
    if (!FullScreenVideo() && !levelHidden) {
        gLevel.Draw();
    } else {
        Cutscene::SetCamera();
        Cutscene::DrawActors();
    }
    // The fade, the letterbox and the mask, then the subtitles, on the 640 x 512 screen.
    View* screen = GameView();
    bool was2D = screen && screen->SetOrtho(true, 640.0f, 512.0f);
    ScreenEffect::Draw();
    Cutscene::DrawText();
    if (screen) screen->SetOrtho(was2D, 640.0f, 512.0f);
    // The 2D layers draw without point lights.
    OmniLight_SuspendAll(true);
    // The current minigame's HUD, then the autosave notice, then the pause menu or the HUD.
    MiniGame_DrawHud();
    Material::UseNone(-1);
    Autosave_Draw();
    if (gb.paused)
        PauseMenu_Draw();
    else
        FrontEnd_Hud_Draw();
    // The 2D lights over the HUD (when the level has them), the camera's own drawing.
    if (gb.light2DParticleSystem) gb.light2DParticleSystem->Draw();
    if (gb.camera) gb.camera->DrawCamera();
    // Point lights back on for the next frame.
    OmniLight_SuspendAll(false);
}

void InGame_Deinit() {
    // A minigame's own end; the rumble and the music stop.
    if (gb.miniGame) gb.miniGame->InGame_Deinit();
    OrnRumble_Reset();
    Sound_MusicStop();
    // The cutscenes, the voice-overs and the screen effects, then the level itself.
    gLevel.Leave();
    // The autosave notice, the HUD and the pause menu.
    Autosave_FreeResources();
    FrontEnd_Hud_Deinit();
    PauseMenu_Deinit();
}

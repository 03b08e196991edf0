#include "game/framework/ingame.h"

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
#include "game/framework/gamestatemachine.h"
#include "game/level/levelcalls.h"
#include "game/framework/standins.h"
#include "game/effects/gameparticles.h"
#include "game/effects/screeneffect.h"
#include "game/camera/gamecamera.h"

bool bTriggerAutoSaveOnEnterLevel = false;

namespace {
View* GameView() {
    return gb.view ? gb.view : View::pCurrentView;
}
} // namespace

InGameCalls InGameCalls_Engine() {
    InGameCalls c{};
    c.playLevelMusic = [] { NyxSound_PlayMusic(kNyxMusicLevel, 0.5f, 0.5f, -1); };
    c.stopMusic = Sound_MusicStop;
    c.rumbleUpdate = OrnRumble_Update;
    c.rumbleReset = OrnRumble_Reset;
    c.deviceStatus = [] { return Input_GetDeviceStatus(gb.input ? gb.input->device : 0); };
    c.setListener = [] {
        if (View* v = GameView()) Sound_SetListener(&v->cameraMatrix);
    };
    c.setAspectRatio = [](float x, float y) {
        if (View* v = GameView()) v->SetAspectRatio(x, y);
    };
    c.viewUse = [] {
        if (View* v = GameView()) v->Use();
    };
    c.omniSuspendAll = OmniLight_SuspendAll;
    c.useNoMaterial = [] { Material::UseNone(-1); };
    c.setOrtho = [](bool on) {
        View* v = GameView();
        return v ? v->SetOrtho(on, 640.0f, 512.0f) : false;
    };
    return c;
}

InGameCalls gInGameCalls = InGameCalls_Engine();

// A logical button of the player's input went from 0 to non-zero in this update.
static bool ButtonPressed(int button) {
    NyxInput* in = gb.input;
    return in && in->current[button] != 0.0f && in->previous[button] == 0.0f;
}

// A movie cutscene fills the screen: the level is neither updated nor drawn.
static bool FullScreenVideo() {
    return Cutscene::pVideo != nullptr;
}

void InGame_Init() {
    if (gb.miniGame) gb.miniGame->InGame_Init();
    gb.levelOnEntry = gb.level.levelNumber;
    PauseMenu_Init();
    FrontEnd_Hud_Init();
    Autosave_LoadResources();
    gInGameCalls.playLevelMusic();
    gb.paused = false;
    if (gb.levelToolsOnly) Cheat_EnableWeapons();
    bTriggerAutoSaveOnEnterLevel = true;
    // The updates measure from the hero; without one, from the camera.
    if (gb.sceneManager) {
        if (gb.hero)
            gb.sceneManager->SetActivePoint(Hero_GetPos(gb.hero));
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
    if (!gb.paused && gb.hero && Hero_IsGameOver(gb.hero)) {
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
    if (!FullScreenVideo() && !gb.paused && !Autosave_IsActive() && ScreenEffect_MaskState() == 0) {
        int status = gInGameCalls.deviceStatus();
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
            gb.level.Update();
            Cutscene::ResetFlagsForFrame();
        }
    }
    // The camera: the player's direct control, then its own update.
    if (gb.camera) {
        if (gb.camera->AcceptsDirectControl() && gb.input)
            gb.camera->ApplyControls(gb.input->stickX, gb.input->stickY);
        OrnSceneManager::ProfileUpdate_Start(gb.camera);
        gb.camera->UpdateCamera();
        OrnSceneManager::ProfileUpdate_End(gb.camera);
    }
    // The pad's rumble and the HUD.
    gInGameCalls.rumbleUpdate();
    FrontEnd_Hud_Update();
}

void InGame_Draw() {
    const InGameCalls& c = gInGameCalls;
    // The aspect ratio of the chosen screen mode.
    if (gb.gameStateData.GetScreenMode() == 1)
        c.setAspectRatio(0.75f, 1.0f);
    else
        c.setAspectRatio(1.0f, 1.0f);
    // The game camera's view, the sound listener at it, then the cutscene camera if one plays.
    c.viewUse();
    if (gb.camera) gb.camera->Use();
    c.setListener();
    c.viewUse();
    Cutscene::SetCamera();
    // The projection: the cutscene camera's while a full-screen script plays (neither a
    // windowed one nor the missing-script placeholder), else the level's own with the game
    // camera's field of view.
    const bool active = Cutscene::IsActive(-1);
    if (Cutscene::IsPlaying(-1) && !(active && Cutscene::bWindowed) &&
        !(active && !Cutscene::bIsValid)) {
        gb.level.viewFov = Cutscene::GetCameraFOV();
        gb.level.viewNear = Cutscene::GetCameraNearPlane();
        gb.level.viewFar = Cutscene::GetCameraFarPlane();
    } else {
        gb.level.SetProjectionToDefaults();
        // Without a camera the level's own field of view stays.
        if (gb.camera) gb.level.viewFov = gb.camera->GetFieldOfView();
    }
    // The world, unless a movie or a full-screen script that hides the level plays; then
    // only the cutscene's camera and actors.
    const bool levelHidden =
        Cutscene::IsPlaying(-1) && !Cutscene::bWindowed && !Cutscene::bLevelDraw;
    if (!FullScreenVideo() && !levelHidden) {
        gb.level.Draw();
    } else {
        Cutscene::SetCamera();
        Cutscene::DrawActors();
    }
    // The fade, the letterbox and the mask, then the subtitles, on the 640 x 512 screen.
    bool was2D = c.setOrtho(true);
    ScreenEffect::Draw();
    Cutscene::DrawText();
    c.setOrtho(was2D);
    // The 2D layers draw without point lights.
    c.omniSuspendAll(true);
    // (A minigame would draw here; none is built yet.) The autosave notice, then the pause
    // menu or the HUD.
    c.useNoMaterial();
    Autosave_Draw();
    if (gb.paused)
        PauseMenu_Draw();
    else
        FrontEnd_Hud_Draw();
    // The 2D lights over the HUD (when the level has them), the camera's own drawing.
    if (gb.light2DParticleSystem) gb.light2DParticleSystem->Draw();
    if (gb.camera) gb.camera->DrawCamera();
    // Point lights back on for the next frame.
    c.omniSuspendAll(false);
}

void InGame_Deinit() {
    if (gb.miniGame) gb.miniGame->InGame_Deinit();
    gInGameCalls.rumbleReset();
    gInGameCalls.stopMusic();
    Cutscene::Deinit();
    VoiceOver::Deinit();
    ScreenEffect::Deinit();
    gb.level.Deinit();
    Autosave_FreeResources();
    FrontEnd_Hud_Deinit();
    PauseMenu_Deinit();
}

#include "game/framework/game.h"

#include "console/os/os.h"
#include "engine/core/math/random.h"
#include "engine/system/system.h"
#include "engine/collision/colmanager.h"
#include "engine/core/gameentry.h"
#include "engine/core/heap.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/nyxprop.h"
#include "engine/fx/splinetube.h"
#include "engine/fx/water.h"
#include "engine/input/nyxinput.h"
#include "engine/movie/video.h"
#include "engine/sound/nyxsound.h"
#include "engine/sound/sound.h"
#include "game/framework/controlsetup.h"
#include "game/framework/gameglobals.h"
#include "game/framework/level.h"
#include "game/framework/standins.h"
#include "game/framework/trelliplayer.h"
#include "engine/render/view.h"
#include "engine/scene/scenemanager.h"

void Game_InitSystem() {
    gOrnDefaults[4].b[0] = 1;  // wait a second retrace after a short frame
    gOrnDefaults[17].i = 3700; // model instances
    gOrnDefaults[26].i = 200;  // main-heap temporary slots
}

// Until the front end exists, the demo plays the main-menu music and a chime now and then,
// so that a run is heard (and its sound output can be checked).
static int sDemoChime = 0;
// The demo's intro movie, shown full screen before the level as the front end shows its logo
// movie; null once it has ended (or could not play).
static Video* sIntro = nullptr;

void Game_Init() {
    NyxSound_InitModule();
    // The progress and save block lives for the whole run; its volumes become the sound
    // layer's masters and it records the console's audio mode as the sound type.
    gb.gameStateData.Init();
    NyxSound_SetMasterVolume(gb.gameStateData.GetSoundVolume(), gb.gameStateData.GetMusicVolume());
    gb.gameStateData.SetSoundType(Sound_GetSystemAudioMode());
    NyxDebug_InitModule();
    Controls_Setup();
    System_SetDebugCameraSpeedMultiplier(1.0f);
    OrnRand_SetSeed(int(OSTicksToSeconds(OSGetTime())));
    // The collision and line managers live for the whole run; each level initialises them.
    gb.collisionManager = ORN_NEW OrnCollisionManager();
    gb.lineManager = ORN_NEW NyxLineManager();
    if (gb.lineManager) gb.lineManager->Init(nullptr, nullptr);
    NyxPropModuleInfo nyxProps{
        256, &gb.collisionManager, &gb.lineManager, &gb.level.minFadingPropAlpha, nullptr, 0};
    NyxProp_InitModule(&nyxProps);
    sDemoChime = NyxSound_ResolveSound("FE_Chime");
    NyxSound_PlayMusic(kNyxMusicMainMenu, 0.0f, 0.0f, -1);
    gb.view = ORN_NEW View();
    gb.sceneManager = ORN_NEW OrnSceneManager();
    OrnWater_SetSceneManager(gb.sceneManager);
    gb.padConnected = true;
    Level::InitModule();
    // Rope and cable tubes: full detail at 3000 units, 20 sections per unit of parameter
    // at most, 1.5 times coarser each time the distance doubles.
    OrnSplineTube_InitModule(3000.0f, 20.0f, 1.5f);
    // Until the game-state machine: the demo level, loaded in the loading state's steps.
    gb.level.Init(1);
    gb.level.CreateNormalResources();
    gb.level.FinaliseResources();
    sIntro = Video_CreateStreaming("demo_intro", nullptr, true, 0);
}

int Game_Update() {
    gb.input->Update();
    if (sIntro && !Video_Update(sIntro)) {
        Video_Destroy(sIntro);
        sIntro = nullptr;
    }
    if (sDemoChime && gFrameCounter % 90 == 30) NyxSound_Play(sDemoChime, 0, -1);
    gb.level.Update();
    if (gb.camera) gb.camera->UpdateCamera();
    NyxSound_Update();
    return 0;
}

void Game_Draw() {
    if (sIntro) {
        Video_Draw(sIntro, 0.5f, 0.0f);
        return;
    }
    View* view = gb.view;
    view->Use();
    if (gb.camera) gb.camera->Use();
    gb.level.SetProjectionToDefaults();
    if (gb.camera) gb.level.viewFov = gb.camera->GetFieldOfView();
    gb.level.Draw();
}

void Game_Deinit() {
    Video_Destroy(sIntro);
    sIntro = nullptr;
    gb.level.Deinit();
    NyxProp_InitModule(nullptr);
    Orn_Delete(gb.lineManager);
    gb.lineManager = nullptr;
    Orn_Delete(gb.collisionManager);
    gb.collisionManager = nullptr;
    gb.gameStateData.Deinit();
    Level::DeinitModule();
    NyxSound_DeinitModule();
    NyxDebug_DeinitModule();
}

static bool TrelliPlayerIsActive(const NyxTrelliPlayer* player) {
    return player->IsActive();
}

void Game_Register() {
    OrnGameEntryPoints game{};
    game.initSystem = Game_InitSystem;
    game.init = Game_Init;
    game.update = Game_Update;
    game.draw = Game_Draw;
    game.deinit = Game_Deinit;
    game.trelliPlayerIsActive = TrelliPlayerIsActive;
    Orn_RegisterGame(game);
}

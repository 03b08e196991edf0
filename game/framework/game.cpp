#include "game/framework/game.h"

#include "console/os/os.h"
#include "engine/core/math/random.h"
#include "engine/system/system.h"
#include "engine/core/gameentry.h"
#include "engine/fx/water.h"
#include "engine/input/nyxinput.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/demolevel.h"
#include "game/framework/controlsetup.h"
#include "game/framework/demoscreen.h"
#include "game/framework/gameglobals.h"
#include "game/framework/trelliplayer.h"

void Game_InitSystem() {
    gOrnDefaults[4].b[0] = 1;  // wait a second retrace after a short frame
    gOrnDefaults[17].i = 3700; // model instances
    gOrnDefaults[26].i = 200;  // main-heap temporary slots
}

// Until the front end exists, the demo plays the main-menu music and a chime now and then,
// so that a run is heard (and its sound output can be checked).
static int sDemoChime = 0;

void Game_Init() {
    NyxSound_InitModule();
    NyxDebug_InitModule();
    Controls_Setup();
    System_SetDebugCameraSpeedMultiplier(1.0f);
    OrnRand_SetSeed(int(OSTicksToSeconds(OSGetTime())));
    sDemoChime = NyxSound_ResolveSound("FE_Chime");
    NyxSound_PlayMusic(kNyxMusicMainMenu, 0.0f, 0.0f, -1);
    // The level module's water types, shared by every level.
    OrnWater_InitModule(32);
    DemoLevel_Load("demo01");
}

int Game_Update() {
    gb.input->Update();
    if (sDemoChime && gFrameCounter % 90 == 30) NyxSound_Play(sDemoChime, 0, -1);
    DemoLevel_Update();
    NyxSound_Update();
    DemoScreen_Update();
    return 0;
}

void Game_Draw() {
    DemoLevel_BeginFrame();
    DemoScreen_Draw();
    DemoLevel_Draw();
}

void Game_Deinit() {
    DemoLevel_Unload();
    OrnWater_DeinitModule();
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

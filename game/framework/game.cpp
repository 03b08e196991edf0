#include "game/framework/game.h"

#include "console/os/os.h"
#include "engine/core/math/random.h"
#include "engine/core/system.h"
#include "engine/platform/controls.h"
#include "game/framework/demolevel.h"
#include "game/framework/gameglobals.h"

void Game_InitSystem() {
    gOrnDefaults[4].b[0] = 1;  // wait a second retrace after a short frame
    gOrnDefaults[17].i = 3700; // model instances
    gOrnDefaults[26].i = 200;  // main-heap temporary slots
}

void Game_Init() {
    NyxDebug_InitModule();
    Controls_Setup();
    System_SetDebugCameraSpeedMultiplier(1.0f);
    OrnRand_SetSeed(int(OSTicksToSeconds(OSGetTime())));
    DemoLevel_Load("demo01");
}

int Game_Update() {
    gb.input->Update();
    DemoLevel_Update();
    return 0;
}

void Game_Draw() {
    DemoLevel_Draw();
}

void Game_Deinit() {
    DemoLevel_Unload();
    NyxDebug_DeinitModule();
}

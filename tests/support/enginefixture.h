// The engine started as far as a harness needs it, for the tests, the benchmarks and the fuzz
// targets alike, on the engine's own start-up (so the order of its modules is the engine's):
// the display and graphics state the engine's start sets up, the shared render state as it
// clears it, and the module sets the harnesses start, with the game's services for those
// that load levels. No test framework here: the benchmarks and fuzz targets include it too.
#pragma once
#include <cstring>

#include "console/os/os.h"
#include "engine/core/file.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/swapload.h"
#include "engine/render/renderstate.h"
#include "engine/system/system.h"
#include "game/shell/game.h"
#include "host/host.h"

// What the engine's start makes before its modules: the console's memory (`memMB`
// megabytes), a main heap of `heapBytes` with `slots` slots over it, and the file modules.
inline void EngineFixture_StartMemory(int memMB, OrnHeap* heap, int heapBytes, int slots) {
    Host_Settings().memMB = memMB;
    OSInit();
    Orn_CreateOSHeapOverArena();
    Orn_StartMainHeap(heap, heapBytes, slots);
    File_InitModule();
    FileSys_InitModule();
}

// The display mode and the graphics state every draw starts from.
inline void EngineFixture_SetUpDisplay() {
    System_SetUpDisplay();
}

// The shared render state as the engine's start clears it: nothing set, no destination-alpha
// override.
inline void EngineFixture_ClearRenderState() {
    memset(&gRenderState, 0, sizeof(gRenderState));
    gRenderState.destinationAlpha = -1;
}

// Textures and materials. The materials read their definitions ("global.mad") as they start,
// so the archive that holds them must be registered first.
inline void EngineFixture_StartMaterials() {
    System_StartModules({kSystemTextures, kSystemMaterials});
}

// Models, their animations and the omni lights, over the materials.
inline void EngineFixture_StartModels() {
    System_StartModules({kSystemModels, kSystemAnimations, kSystemOmniLights});
}

// The modules and services the game's start makes before any level, once the textures and
// materials are started: models with the scene's services, animations, their scripts, lights,
// collision, the scene manager's module, and the game's services (the collision and line
// managers, the NyxProp module over them, the rope tubes).
inline void EngineFixture_StartLevelModules() {
    gSwapLoad.swapPropMode = 0;
    System_StartModules({kSystemModels, kSystemSceneModelServices, kSystemAnimations,
                         kSystemAnimScripts, kSystemOmniLights, kSystemCollision,
                         kSystemSceneManager});
    Game_StartServices();
}

// Undoes `EngineFixture_StartLevelModules` once the level is unloaded.
inline void EngineFixture_StopLevelModules() {
    Game_StopServices();
}

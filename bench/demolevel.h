// A level of the built demo disc loaded in the benchmark's process as the game's start and the
// level module do it, for the benchmarks that time a level's props without its game loop: the
// console's memory over a level heap of the benchmark's own, the disc's archive, the textures,
// materials and level modules, a view, the scene manager, the progress block at the level
// with full health and lives, the demo's classes and the level's resources.
#pragma once
#include <cstdio>

#include "bench/backend.h"
#include "engine/core/filesys.h"
#include "engine/core/globals.h"
#include "engine/input/nyxinput.h"
#include "engine/fx/particles.h"
#include "engine/core/heap.h"
#include "engine/render/gp.h"
#include "engine/render/view.h"
#include "engine/scene/scenemanager.h"
#include "game/shell/gameclasses.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/level/level.h"
#include "host/host.h"
#include "tests/support/enginefixture.h"

// False, with a line on stderr naming `who`, when the disc is not built or the level has no
// hero or camera.
inline bool Bench_LoadDemoLevel(const char* who, int level, OrnHeap* heap, View* view) {
    Host_Settings().discDir = DORVIN_DEMO_DISC;
    Host_Settings().headless = true;
    EngineFixture_StartMemory(256, heap, 192 * 1024 * 1024, 256);
    if (!FileSys_RegisterArchive("Data_GC.zfa", false)) {
        fprintf(stderr, "%s: the demo disc is not built\n", who);
        return false;
    }
    EngineFixture_StartMaterials();
    EngineFixture_StartLevelModules();
    // The vertex formats the models' stored lists are decoded with, as the game's start sets them.
    GP_SetDefaultGraphicsState();
    view->Init();
    gb.view = view;
    gb.sceneManager = ORN_NEW OrnSceneManager();
    gb.gameStateData.Init();
    gb.gameStateData.SetCurrentLevel(level);
    gb.gameStateData.SetDorvinCurrentLives(3);
    gb.gameStateData.SetDorvinCurrentHealth(3);
    Game_RegisterClasses();
    Level::InitModule();
    gLevel.Init(level);
    gLevel.CreateNormalResources();
    gLevel.FinaliseResources();
    if (!gb.hero || !gb.camera) {
        fprintf(stderr, "%s: the level has no hero or camera\n", who);
        return false;
    }
    return true;
}

// Returns every particle of the level to the pool. Benchmarks that share one level share its
// pool: one that starts by emptying it finds it as a level does, whatever ran before.
inline void Bench_EmptyParticleSystems() {
    for (OrnPropList* list : {&OrnSceneManager::staticPropArray, &OrnSceneManager::dynamicPropArray,
                              &OrnSceneManager::globalPropArray})
        for (OrnProp* p = list->head.listNext; p != &list->head; p = p->listNext)
            if (auto* s = dynamic_cast<OrnBaseParticleSystem*>(p)) s->DestroyAllParticles();
}

// A level's frame as a benchmark plays it: drawing discarded, 60 updates a second, a pad left
// centred as the player's input and another as the idle one; with `control` the player has
// control, as in play.
struct BenchLevelFrame {
    BenchNullBackend discard;
    BenchBackend installed{&discard};
    NyxInput pad{}, none{};
    explicit BenchLevelFrame(bool control = false) {
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.input = &pad;
        gb.nullInput = &none;
        if (control) gb.playerControlEnabled = true;
    }
    ~BenchLevelFrame() { gb.input = gb.nullInput = nullptr; }
    BenchLevelFrame(const BenchLevelFrame&) = delete;
    BenchLevelFrame& operator=(const BenchLevelFrame&) = delete;
};

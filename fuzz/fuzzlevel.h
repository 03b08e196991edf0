// The level targets: the input is a level file read through the scene manager's own level
// path (swap tables, descriptors and instances from the game's creation table, the disc's
// prop types and global level), followed by a few update and draw passes on the recording
// back end, and unloaded. The engine starts once per process; the global files stay parsed
// and the models of the demo level's props stay loaded across inputs, so that each input
// costs only its own level's data. Afterwards the models, animations, sounds, audio memory
// and heap must be as they were before the input.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "console/gx/gxhost.h"
#include "engine/anim/animation.h"
#include "engine/collision/colmanager.h"
#include "engine/collision/collision.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/fx/water.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/linemanager.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "engine/sound/soundinternal.h"
#include "engine/system/system.h"
#include "fuzz/fuzzdisc.h"
#include "fuzz/fuzzrender.h"
#include "game/shell/gameclasses.h"
#include "game/level/classtable.h"
#include "game/shell/game.h"
#include "game/framework/gameglobals.h"
#include "tests/support/enginefixture.h"

struct FuzzLevelCounts {
    int models, modelTemplates, animations, animationTemplates, sounds;
    u32 audioTop;
    int tempUsed;
    bool operator==(const FuzzLevelCounts&) const = default;
};

inline FuzzLevelCounts FuzzLevel_Count(OrnHeap* heap) {
    // Models whose last user went away go at the next purges, as between frames.
    for (int i = 0; i < 8; i++)
        Model::Purge();
    return FuzzLevelCounts{Model::InstanceCount(),
                           Model::TemplateCount(),
                           Animation::InstanceCount(),
                           Animation::TemplateCount(),
                           Sound_NumSoundsLoaded(),
                           soundMemoryCurrentAddress,
                           heap->tempUsed};
}

struct FuzzLevelWorld {
    OrnIni global, propTypes;
    OrnSceneManager* scene = nullptr;
};

inline FuzzLevelWorld& FuzzLevel_World() {
    static FuzzLevelWorld world;
    return world;
}

// Loads a parsed level file (the extension of its name chooses the layout) as a level's start
// does.
inline void FuzzLevel_Load(OrnIni* level) {
    FuzzLevelWorld& w = FuzzLevel_World();
    w.scene = ORN_NEW OrnSceneManager();
    if (!w.scene) return;
    OrnSceneManagerInit init{0.0f, 1.0f};
    w.scene->Init(&init);
    // The collision world and the lines, before any prop swaps in.
    OrnCollision_Init();
    char* zones[] = {const_cast<char*>("demo")};
    gb.collisionManager->Init(zones, -1, 256, w.scene, 1);
    OrnCollision_AddManager(gb.collisionManager);
    gb.lineManager->Init(nullptr, w.scene);
    Game_RegisterClasses();
    OrnSceneManager* s = w.scene;
    s->ParseSwappableProps(level);
    s->BeginCreateProps();
    s->CreatePropDescriptors(ClassTable_Rows(), &w.global, &w.propTypes, 1);
    s->CreatePropDescriptors(ClassTable_Rows(), level, &w.propTypes, 1);
    s->CreatePropDescriptors(ClassTable_Rows(), &w.global, &w.propTypes, 2);
    s->CreatePropDescriptors(ClassTable_Rows(), level, &w.propTypes, 2);
    s->CreatePropInstances(ClassTable_Rows(), &w.global, &w.propTypes);
    s->CreatePropInstances(ClassTable_Rows(), level, &w.propTypes);
    s->ResolveSwappableProps();
    s->EndCreateProps();
    s->Optimise();
    s->ResetAll();
}

inline void FuzzLevel_Frames(int frames) {
    OrnSceneManager* s = FuzzLevel_World().scene;
    if (!s) return;
    for (int frame = 0; frame < frames; frame++) {
        OrnCollision_Update();
        s->UpdateProps();
        if (View::pCurrentView)
            s->SetActivePoint(View::pCurrentView->cameraMatrix.GetTranslation());
        s->CalculateVisibility(false);
        s->DrawTerrain(0);
        for (int layer = kLayerSolid; layer <= kLayerVeryLast; layer++)
            s->DrawProps(OrnDrawLayer(layer));
    }
}

inline void FuzzLevel_Unload() {
    FuzzLevelWorld& w = FuzzLevel_World();
    if (!w.scene) return;
    w.scene->Deinit();
    gb.lineManager->Deinit();
    gb.collisionManager->Deinit();
    OrnCollision_Deinit();
    Orn_Delete(w.scene);
    w.scene = nullptr;
}

// Starts the engine and the modules the game's props lean on, parses the global files, and
// loads the disc's demo level once: its models (and their textures) stay referenced for the
// whole run, so that inputs naming the same prop types find them loaded.
inline OrnHeap* FuzzLevel_Start() {
    Host_Settings().headless = true;
    Host_Settings().audioOut.clear();
    // The console's memory: a level input uses about a megabyte of it, and sanitizer builds
    // fill the whole main heap at the start of each process.
    Host_Settings().memMB = 24;
    Host_Settings().discDir = DORVIN_DISC_DIR;
    OSInit();
    Orn_CreateOSHeapOverArena();
    Game_Register();
    // The graphics state the game's start sets before its modules: without it the vertex
    // formats are unset, and every model's display lists are decoded with the wrong sizes.
    GX_SetBackend(Fuzz_Backend());
    EngineFixture_SetUpDisplay();
    System_InitModule(nullptr, nullptr);
    NyxSound_InitModule();
    gb.gameStateData.Init();
    Game_StartServices();
    OrnWater_InitModule(32);
    // The game's frame uses the camera's view; here one fixed view stands in.
    static View view;
    view.Init();
    view.Use();
    FuzzLevelWorld& w = FuzzLevel_World();
    w.global.Init("global.lv3", 0);
    w.propTypes.Init("global.model", kIniFlagNoEmptyLines);
    OrnIni demo;
    demo.Init("w2a.lv3", kIniFlagNoEmptyLines);
    FuzzLevel_Load(&demo);
    demo.Deinit();
    static std::vector<Model*> kept;
    auto keep = [](Model* m) {
        if (m) kept.push_back(Model::Create(m->GetName(), nullptr));
    };
    for (OrnPropDescriptor* d = w.scene->descriptorList; d; d = d->nextDescriptor)
        keep(d->model);
    for (OrnPropList* list : {&OrnSceneManager::staticPropArray, &OrnSceneManager::dynamicPropArray,
                              &OrnSceneManager::globalPropArray})
        for (OrnProp* p = list->head.listNext; p && p != &list->head; p = p->listNext)
            keep(p->model);
    FuzzLevel_Unload();
    return OrnHeap::Main();
}

// One input: the level file named `fileName`, parsed as the ini reader parses a loaded file
// (the input itself is the exact-size copy in host memory), loaded, run and unloaded.
inline int FuzzLevel_Run(const char* fileName, const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    static FuzzLevelCounts before;
    if (!heap) {
        heap = FuzzLevel_Start();
        // No cutscene player is started here: the level runs as the game's `cutscene-` switch
        // runs it, so that a prop that starts a cutscene (the first health pickup collected)
        // plays none.
        gb.cutscenesOff = true;
        before = FuzzLevel_Count(heap);
    }
    if (size > (size_t(1) << 20)) return 0;
    u8* top = heap->top;
    u8* mark = heap->Mark();
    OrnIni level{};
    snprintf(level.fileName, sizeof(level.fileName), "%s", fileName);
    OrnHeap::ActivateTempMemOverride();
    level.ParseData(reinterpret_cast<const char*>(data), int(size), kIniFlagNoEmptyLines);
    OrnHeap::DeactivateTempMemOverride();
    level.binary = !FileSys_IsText(data, int(size));
    FuzzLevel_Load(&level);
    level.Deinit();
    FuzzLevel_Frames(3);
    FuzzLevel_Unload();
    Fuzz_Require(FuzzLevel_Count(heap) == before, "a level left models, sounds or blocks behind");
    heap->Release(mark);
    Fuzz_Require(heap->top == top, "the heap top moved");
    return 0;
}

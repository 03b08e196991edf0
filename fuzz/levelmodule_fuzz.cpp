// The input is one of the level files the game's level module reads, served in place of the
// disc's copy, and the level it is read for; the first byte chooses both (the rest is the
// file): byte % 4 the file (0 the level's own ".lv3", 1 "global.level", 2 "global.lv3",
// 3 "global.model"), byte / 4 (modulo the level count) the level number, so that each level's
// own classes meet their inputs. The level module then runs as the game
// runs it: its start-up (the three global files), the level's creation in the loading
// state's three steps ("global.level" parsed, resources, props), a few frames of its update
// and draw steps with the level's camera, and its release as leaving play releases it (the
// cutscenes, whose events made the gadgets' scripts, first). The engine starts once per
// process, as for the scene manager's level targets (fuzz/fuzzlevel.h), whose start also keeps
// the demo level's models loaded. Afterwards the models, animations, sounds, audio memory and
// heap must be as they were before the input, and no game global may point at a prop.
#include <cstdint>
#include <cstdio>

#include "engine/fx/water.h"
#include "engine/render/view.h"
#include "engine/scene/scenemanager.h"
#include "fuzz/fuzzlevel.h"
#include "game/shell/gameclasses.h"
#include "game/camera/gamecamera.h"
#include "game/framework/gameglobals.h"
#include "game/level/level.h"

namespace {

const char* const kGlobalFiles[] = {"global.level", "global.lv3", "global.model"};

void RunLevel(int level) {
    gb.sceneManager = ORN_NEW OrnSceneManager();
    if (!gb.sceneManager) return;
    OrnWater_SetSceneManager(gb.sceneManager);
    Game_RegisterClasses();
    Level::InitModule();
    gLevel.Init(level);
    gLevel.CreateNormalResources();
    gLevel.FinaliseResources();
    for (int frame = 0; frame < 3; frame++) {
        gLevel.Update();
        if (gb.camera) gb.camera->UpdateCamera();
        if (gb.view) gb.view->Use();
        gLevel.SetProjectionToDefaults();
        gLevel.Draw();
    }
    gLevel.Leave();
    Level::DeinitModule();
    Orn_Delete(gb.sceneManager);
    gb.sceneManager = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz_PlainScheduling(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrnHeap* heap = nullptr;
    static FuzzLevelCounts before;
    if (!heap) {
        heap = FuzzLevel_Start();
        // What the game's start adds before its level module: the camera module and the view.
        GameCamera::InitModule();
        gb.lineManager->Init(nullptr, nullptr);
        gb.view = View::pCurrentView;
        before = FuzzLevel_Count(heap);
    }
    if (size < 1 || size > (size_t(1) << 20)) return 0;
    const int level = (data[0] / 4) % kLevelCount;
    char levelFile[16];
    snprintf(levelFile, sizeof(levelFile), "%s.lv3", gLevelNames[level]);
    const char* file = data[0] % 4 == 0 ? levelFile : kGlobalFiles[data[0] % 4 - 1];
    u8* top = heap->top;
    u8* mark = heap->Mark();
    Fuzz_ServeFile(file, data + 1, size - 1);
    RunLevel(level);
    Fuzz_ClearFiles(file);
    Fuzz_Require(FuzzLevel_Count(heap) == before, "a level left models, sounds or blocks behind");
    Fuzz_Require(!gb.hero && !gb.camera && !gb.companion && !gb.dropShadow,
                 "a game global still points at a released prop");
    heap->Release(mark);
    Fuzz_Require(heap->top == top, "the heap top moved");
    return 0;
}

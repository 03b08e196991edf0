// Level loads from the level module's first step to its last (Init, CreateNormalResources,
// FinaliseResources): the demo disc's level "w2a", and a generated level of 2,000 props of
// the demo's types on a grid. Each load is released under a heap mark before the next, as
// leaving the game releases the loading state's mark. Target: the generated level under
// 0.5 s.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/host.h"
#include "console/os/os.h"
#include "engine/core/file.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/scenemanager.h"
#include "game/framework/gameglobals.h"
#include "game/level/levelcalls.h"
#include "tests/support/enginefixture.h"

namespace {

OrnHeap gHeap;
View gView;
std::string gGenerated;

bool StartEngine() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    Host_Settings().discDir = DORVIN_DEMO_DISC;
    Host_Settings().headless = true;
    EngineFixture_StartMemory(256, &gHeap, 192 * 1024 * 1024, 256);
    if (!FileSys_RegisterArchive("Data_GC.zfa", false)) {
        fprintf(stderr, "level bench: the demo disc is not built\n");
        return false;
    }
    EngineFixture_StartMaterials();
    EngineFixture_StartLevelModules();
    gView.Init();
    gb.view = &gView;
    gb.sceneManager = ORN_NEW OrnSceneManager();
    Level::InitModule();
    // 2,000 props: crates, rocks and glows on a 50 x 40 grid over the floor.
    const char* types[3] = {"Crate", "prop_staticRock", "Glow"};
    gGenerated = "[HEADER]\n";
    for (int t = 0; t < 3; t++) {
        gGenerated += std::string("[") + types[t] + "]\n{\n";
        for (int i = t; i < 2000; i += 3) {
            char line[96];
            snprintf(line, sizeof(line), "pos = %d, 0, %d\n", -980 + (i % 50) * 40,
                     -780 + (i / 50) * 40);
            gGenerated += line;
            if (i + 3 < 2000) gGenerated += "[-]\n";
        }
        gGenerated += "}\n";
    }
    started = 1;
    return true;
}

OrnIni* GeneratedLevel(const char*) {
    OrnIni* ini = ORN_NEW OrnIni();
    if (ini) ini->ParseData(gGenerated.data(), int(gGenerated.size()), kIniFlagNoEmptyLines);
    return ini;
}

void LoadLevels(benchmark::State& state, bool generated) {
    if (!StartEngine()) {
        state.SkipWithError("the demo disc is not built");
        return;
    }
    LevelCalls saved = gLevelCalls;
    if (generated) gLevelCalls.openLevelIni = GeneratedLevel;
    int props = 0;
    for (auto _ : state) {
        u8* mark = gHeap.Mark();
        gb.level.Init(1);
        gb.level.CreateNormalResources();
        gb.level.FinaliseResources();
        state.PauseTiming();
        props = Level::CountProps();
        gb.level.Deinit();
        for (int i = 0; i < 3; i++)
            Model::Purge();
        gHeap.Release(mark);
        state.ResumeTiming();
    }
    gLevelCalls = saved;
    state.counters["props"] = props;
}

void BM_LoadDemoLevel(benchmark::State& state) {
    LoadLevels(state, false);
}
void BM_LoadGeneratedLevel(benchmark::State& state) {
    LoadLevels(state, true);
}

} // namespace

BENCHMARK(BM_LoadDemoLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGeneratedLevel)->Unit(benchmark::kMillisecond);

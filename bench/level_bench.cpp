// Level loads from the level module's first step to its last (Init, CreateNormalResources,
// FinaliseResources): the demo disc's level "w2a", and a generated level of 2,000 props of
// the demo's types on a grid. Each load is released under a heap mark before the next, as
// leaving the game releases the loading state's mark. Target: the generated level under
// 0.5 s. Also 400 class lookups in the class table, as the scene manager makes them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "console/os/os.h"
#include "engine/core/file.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/scenemanager.h"
#include "game/shell/gameclasses.h"
#include "game/framework/gameglobals.h"
#include "game/level/classtable.h"
#include "game/level/level.h"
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
    Game_RegisterClasses();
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

// The generated level is served in place of the disc's "w2a.lv3" through the file system's
// load intercept; every other file goes on to the intercept before it.
FileSysLoadInterceptHandler gPreviousIntercept = nullptr;

void* GeneratedLevel(const char* name, int* sizeOut, void* buffer, int copySize, int* flagOut) {
    if (Str_CompareIgnoreCase(name, "w2a.lv3") != 0 || buffer)
        return gPreviousIntercept ? gPreviousIntercept(name, sizeOut, buffer, copySize, flagOut)
                                  : nullptr;
    int size = int(gGenerated.size());
    char* text = static_cast<char*>(Orn_TempAlloc(size + 1));
    if (!text) return nullptr;
    memcpy(text, gGenerated.data(), size);
    text[size] = '\0';
    if (sizeOut) *sizeOut = size;
    return text;
}

void LoadLevels(benchmark::State& state, bool generated) {
    if (!StartEngine()) {
        state.SkipWithError("the demo disc is not built");
        return;
    }
    if (generated) gPreviousIntercept = FileSys_SetLoadInterceptHandler(GeneratedLevel);
    int props = 0;
    for (auto _ : state) {
        u8* mark = gHeap.Mark();
        gLevel.Init(1);
        gLevel.CreateNormalResources();
        gLevel.FinaliseResources();
        state.PauseTiming();
        props = Level::CountProps();
        gLevel.Leave(); // as leaving the game does: the cutscenes and voice lines too
        for (int i = 0; i < 3; i++)
            Model::Purge();
        gHeap.Release(mark);
        state.ResumeTiming();
    }
    if (generated) FileSys_SetLoadInterceptHandler(gPreviousIntercept);
    state.counters["props"] = props;
}

void BM_LoadDemoLevel(benchmark::State& state) {
    LoadLevels(state, false);
}
void BM_LoadGeneratedLevel(benchmark::State& state) {
    LoadLevels(state, true);
}

// 400 lookups of registered keys in lower case, in a scattered order, each walked as the scene
// manager's lookup walks the table: keys compared ignoring case up to the end row.
void BM_FindClassRows(benchmark::State& state) {
    Game_RegisterClasses();
    std::vector<std::string> keys;
    for (const OrnPropCreationTable* row = ClassTable_Rows(); row->key; row++) {
        std::string key = row->key;
        for (char& c : key)
            c = char(tolower(c));
        keys.push_back(key);
    }
    const int n = int(keys.size());
    const OrnPropCreationTable* table = ClassTable_Rows();
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (int i = 0; i < 400; i++) {
            const char* key = keys[(i * 97) % n].c_str();
            const OrnPropCreationTable* row = table;
            while (row->key && Str_CompareIgnoreCase(row->key, key) != 0)
                row++;
            found += row->key != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = n;
    state.counters["found"] = found;
}

} // namespace

BENCHMARK(BM_FindClassRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadDemoLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGeneratedLevel)->Unit(benchmark::kMillisecond);

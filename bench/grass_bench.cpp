// The cost of a level's grass: a meadow of 1,000 triangles at density 2 and clump size 2,
// all in view at full detail (about 4,000 clumps), swayed, placed and drawn each frame as
// copies of a clump model through the graphics layer - once with a back end that discards
// the vertices, once with the OpenGL back end headless.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "backend.h"
#include "files.h"
#include "console/gx/backend.h"
#include "console/gx/gxhost.h"
#include "engine/core/cmdline.h"
#include "engine/core/filesys.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/tempmem.h"
#include "engine/fx/grass.h"
#include "engine/render/gp.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/render/renderstate.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "tools/model/modelwriter.h"
#include "tests/support/enginefixture.h"

namespace {

// Builds a model from its source text and puts the two halves in the in-memory file table as
// name.mdl and name.mdg, where the load interception finds them. A failed build is only printed;
// whatever the buffers then hold is still stored.
void ModelFiles(const char* name, const std::string& source) {
    std::vector<u8> a, b;
    std::string error;
    if (!mdl::WriteModel(source, &a, &b, &error)) fprintf(stderr, "%s\n", error.c_str());
    BenchFiles()[std::string(name) + ".mdl"] = a;
    BenchFiles()[std::string(name) + ".mdg"] = b;
}

// 20 strips of 52 vertices: 50 triangles each, 1,000 in all, fronts facing up.
std::string MeadowSource() {
    std::string s = "o ground\nusemtl meadow\n";
    char line[96];
    for (int row = 0; row < 20; row++) {
        for (int k = 0; k < 26; k++) {
            // Each column gives its far edge (z + 20) before its near one; this order sets the
            // strip's winding, so swapping the two would turn the triangles over. Over 26 columns
            // x runs from -260 to 240, and over 20 rows z runs from 0 to 400.
            snprintf(line, sizeof(line), "v %d 0 %d\nv %d 0 %d\n", k * 20 - 260, row * 20 + 20,
                     k * 20 - 260, row * 20);
            s += line;
        }
        s += "strip";
        for (int i = 0; i < 52; i++) {
            // Indices count from 1 and rows share no vertices: row 0 uses 1 to 52, row 1 starts at
            // 1 * 52 + 0 + 1 = 53.
            snprintf(line, sizeof(line), " %d", row * 52 + i + 1);
            s += line;
        }
        s += "\n";
    }
    return s;
}

struct GrassScene {
    std::vector<u8> memory;
    OrnHeap heap;
    BenchNullBackend backend;
    View view;
    Model* meadow = nullptr;

    GrassScene() {
        OrnHeap::InitModule();
        memory.assign(size_t(64) << 20, 0);
        // Rounds up to a 32-byte boundary: an address ending in 0x10 moves on 16 bytes. At most 31
        // bytes are skipped, so the 64 taken off the size below keep the heap's end inside the
        // buffer.
        u8* aligned = (u8*)((uintptr_t(memory.data()) + 31) & ~uintptr_t(31));
        heap.Init(int(memory.size()) - 64, 16, "Bench", aligned);
        heap.Push();
        static const char kGrassTypes[] =
            "[meadow]\nmodel tuft\ndensity 2\nclumpSize 2\n"
            "highDetailRadius 100\nmaxVisibleRadius 120\nmovement 0.3\n"
            "animSpeed 2\nanimSpeedRange 1\nminColor 0.4 0.7 0.3\n"
            "maxColor 0.7 1 0.5\n";
        ModelFiles("tuft", "o blade\nusemtl blade\nv -1 0 0\nv 1 0 0\nv 0 6 0\nf 1 2 3\n");
        ModelFiles("meadow", MeadowSource());
        FileSys_SetLoadInterceptHandler(Bench_ServeFile);
        static char none[] = "";
        System_InitCommandLineArgs(none);
        // Installed for the constructor only; each benchmark installs its own back end afterwards.
        BenchBackend discard(&backend);
        GP_SetDefaultGraphicsState();
        memset(&gRenderState, 0, sizeof(gRenderState));
        view.Init();
        view.SetProjection(1.2f, 1.0f, 5000.0f);
        view.SetCameraLookAt(OrnVector3(0, 400, -150), OrnVector3(0, 0, 200));
        view.Use();
        EngineFixture_StartMaterials();
        System_StartModules({kSystemModels, kSystemGrass, kSystemOmniLights});
        // The interception serves loads but not existence checks: the two text files are
        // parsed here instead.
        static const char kMad[] = "[meadow]\neffect grass meadow\n[blade]\ndoublesided true\n";
        // The size less one leaves out the literal's terminating zero.
        Material::materialIni.ParseData(kMad, int(sizeof(kMad)) - 1, 0);
        OrnIni types;
        memset(&types, 0, sizeof(types));
        types.ParseData(kGrassTypes, int(sizeof(kGrassTypes)) - 1, 0);
        OrnGrass_ReadTypes(&types);
        meadow = Model::Create("meadow", nullptr);
        if (!meadow) fprintf(stderr, "the benchmark's meadow could not be made\n");
        OrnGrass_ReadLevel(&types);
        types.Deinit();
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
};

// Built on first call by whichever benchmark runs first, then shared, so the set-up stays out of
// the timed loops.
GrassScene& TheGrassScene() {
    static GrassScene scene;
    return scene;
}

int gClumps = 0;
void (*gDrawBlobs)(Model*, int, Model::Blob*) = nullptr;

// Stands in for the grass's draw hook: adds up the clumps, then passes the call on unchanged.
void CountAndDraw(Model* clump, int count, Model::Blob* blobs) {
    gClumps += count;
    gDrawBlobs(clump, count, blobs);
}

// The sphere sits at the middle of the meadow. The flush hands over batched vertices within the
// frame that made them, so their cost is not left to the next one.
void Frame(GrassScene& s) {
    OrnGrass_SetPushAwaySphere(OrnVector4(0, 0, 200, 100), 0);
    OrnGrass_Update();
    s.view.Use();
    if (s.meadow) s.meadow->Draw(nullptr);
    GX_FlushBatch();
}

void Run(benchmark::State& state, GrassScene& s) {
    // The real hook must be saved before the replacement goes in; saved afterwards, CountAndDraw
    // would call itself without end.
    if (!gDrawBlobs) gDrawBlobs = gOrnGrassBlobDraw;
    gOrnGrassBlobDraw = CountAndDraw;
    gClumps = 0;
    // One untimed frame gives the clump count, read before the timed frames add to it.
    Frame(s);
    int perFrame = gClumps;
    for (auto _ : state)
        Frame(s);
    // Waits for outstanding drawing after the loop, so this wait is not timed.
    GXDrawDone();
    gOrnGrassBlobDraw = gDrawBlobs;
    state.counters["clumps"] = double(perFrame);
}

void BM_GrassMeadow(benchmark::State& state) {
    GrassScene& s = TheGrassScene();
    BenchBackend discard(&s.backend);
    Run(state, s);
}
BENCHMARK(BM_GrassMeadow)->Unit(benchmark::kMillisecond);

void BM_GrassMeadowOpenGL(benchmark::State& state) {
    // Fetched before the back end is switched, so a first-time set-up still draws to the
    // discarding one.
    GrassScene& s = TheGrassScene();
    BenchBackend gl(nullptr);
    if (!Bench_OpenGL(state)) return;
    Run(state, s);
}
BENCHMARK(BM_GrassMeadowOpenGL)->Unit(benchmark::kMillisecond);

} // namespace

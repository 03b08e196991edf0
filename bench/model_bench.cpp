// The cost of skinning and drawing: 200 skinned models of 2,000 vertices (500 four-vertex
// strips each, every vertex blended between two of eight nodes), each tweened to a new frame,
// its node matrices computed and its vertices skinned on the CPU into the graphics layer
// (whose back end discards them), per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "backend.h"
#include "files.h"
#include "console/gx/backend.h"
#include "console/gx/gxhost.h"
#include "engine/core/filesys.h"
#include "engine/render/gp.h"
#include "engine/core/heap.h"
#include "engine/core/tempmem.h"
#include "engine/system/system.h"
#include "engine/anim/animation.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/render/renderstate.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "tools/model/modelwriter.h"
#include "tests/support/enginefixture.h"

namespace {

// 500 quads in a 25 x 20 sheet, each row's vertices blended between two nodes.
std::string SheetSource() {
    std::string s;
    char line[160];
    for (int n = 0; n < 8; n++) {
        snprintf(line, sizeof(line), "node n%d 0 %d 0\n", n, n);
        s += line;
    }
    s += "o A_sheet\nusemtl white\n";
    // Quad q sits in column q % 25 and row q / 25. The modulo by 7 keeps n + 1 within the eight
    // nodes: quad 499 is column 24, row 19, so its vertices blend n5 and n6.
    for (int q = 0; q < 500; q++) {
        float x = float(q % 25) * 0.1f, y = float(q / 25) * 0.4f;
        int n = (q / 25) % 7;
        for (int c = 0; c < 4; c++) {
            // Corners run round the quad: (0, 0), (0.1, 0), (0.1, 0.4), (0, 0.4).
            float vx = x + (c == 1 || c == 2 ? 0.1f : 0.0f), vy = y + (c >= 2 ? 0.4f : 0.0f);
            snprintf(line, sizeof(line), "v %g %g 0 200 180 160 255\nvw n%d 0.7 n%d\n", vx, vy, n,
                     n + 1);
            s += line;
        }
        // Negative indices count back from the newest vertex, so each quad uses the four just
        // written and shares none, giving 2,000 vertices.
        s += "f -4 -3 -2 -1\n";
    }
    return s;
}

// The node names must match those in SheetSource; here each node after n0 names the one before it
// as parent, making a chain.
std::string WaveSource() {
    std::string s = "node n0 - 0 0 0\n";
    char line[160];
    for (int n = 1; n < 8; n++) {
        snprintf(line, sizeof(line), "node n%d n%d 0 %d 0\n", n, n - 1, n);
        s += line;
    }
    for (int n = 0; n < 8; n++)
        for (int f = 0; f <= 40; f += 10) {
            // The last value alternates with f: -5, 5, -5, 5, -5 at frames 0 to 40, so the first
            // and last keys agree.
            snprintf(line, sizeof(line), "keyaa n%d %d 0 0 0 0 0 1 %d\n", n, f, (f % 20) - 5);
            s += line;
        }
    return s;
}

struct Scene {
    // Declared before the heap that lives in it, so it is destroyed after it.
    std::vector<u8> memory;
    OrnHeap heap;
    BenchNullBackend backend;
    View view;
    std::vector<Model*> models;

    Scene() {
        OrnHeap::InitModule();
        memory.assign(size_t(256) << 20, 0);
        u8* aligned = (u8*)((uintptr_t(memory.data()) + 31) & ~uintptr_t(31));
        // Rounding up to 32 bytes skips at most 31 bytes; the 64 taken off the size keep the
        // heap's end inside the buffer.
        heap.Init(int(memory.size()) - 64, 16, "Bench", aligned);
        heap.Push();
        std::vector<u8> a, b;
        std::string error;
        if (!mdl::WriteModel(SheetSource(), &a, &b, &error)) fprintf(stderr, "%s\n", error.c_str());
        BenchFiles()["sheet.mdl"] = a;
        BenchFiles()["sheet.mdg"] = b;
        if (!mdl::WriteAnimation(WaveSource(), &a, &b, &error))
            fprintf(stderr, "%s\n", error.c_str());
        BenchFiles()["wave.anm"] = a;
        BenchFiles()["wave.ang"] = b;
        // Goes in before the first Model::Create below, with all four files already stored.
        FileSys_SetLoadInterceptHandler(Bench_ServeFile);
        // Lasts only for this constructor, so a benchmark that draws installs its own.
        BenchBackend discard(&backend);
        GP_SetDefaultGraphicsState();
        memset(&gRenderState, 0, sizeof(gRenderState));
        view.Init();
        view.Use();
        EngineFixture_StartMaterials();
        EngineFixture_StartModels();
        for (int i = 0; i < 200; i++) {
            Model* m = Model::Create("sheet", "wave");
            if (!m) {
                fprintf(stderr, "the benchmark's model could not be made\n");
                break;
            }
            // Twenty columns by ten rows: model 0 is at (-10, -5, 30), model 199 at (9, 4, 30).
            m->SetPosition(OrnVector3(float(i % 20) - 10.0f, float(i / 20) - 5.0f, 30.0f));
            models.push_back(m);
        }
    }
};

// Built on the first call, which each benchmark makes before its timed loop, and then shared by
// both.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_SkinAndDraw200(benchmark::State& state) {
    Scene& s = TheScene();
    BenchBackend discard(&s.backend);
    float frame = 0.0f;
    for (auto _ : state) {
        // Steps by half frames from 0.5 to 39, then returns to 0, staying short of the last key at
        // 40.
        frame = frame >= 39.0f ? 0.0f : frame + 0.5f;
        for (Model* m : s.models) {
            m->animation->Tween(frame, 1.0f);
            m->Draw(nullptr);
        }
        // Flushed inside the loop so that vertices still batched count towards this iteration.
        GX_FlushBatch();
    }
    // With all 200 models made, each iteration adds 400,000 vertices; kIsRate divides the total by
    // the elapsed time.
    state.counters["vertices"] = benchmark::Counter(
        double(s.models.size()) * 2000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SkinAndDraw200)->Unit(benchmark::kMillisecond);

void BM_NodeMatrices200(benchmark::State& state) {
    Scene& s = TheScene();
    float frame = 0.0f;
    for (auto _ : state) {
        frame = frame >= 39.0f ? 0.0f : frame + 0.5f;
        for (Model* m : s.models) {
            m->animation->Tween(frame, 1.0f);
            // Nothing reads the matrices here, so the result is handed to DoNotOptimize to keep
            // the compiler from dropping the work.
            benchmark::DoNotOptimize(
                m->animation->CalculateMatrices(nullptr, 8, nullptr, &m->placement));
        }
    }
}
BENCHMARK(BM_NodeMatrices200)->Unit(benchmark::kMicrosecond);

} // namespace

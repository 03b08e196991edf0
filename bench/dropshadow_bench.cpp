// One frame of blob shadows over the demo level's collision zone: 500 blobs cast down and
// drawn, plus 50 node lists of five nodes (one ray each), drawn through a back end that
// draws nothing, so that the work before drawing is measured.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backend.h"
#include "bench/demozone.h"
#include "engine/collision/collision.h"
#include "engine/core/filesys.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/render/gp.h"
#include "engine/render/model.h"
#include "engine/render/renderstate.h"
#include "engine/render/view.h"
#include "engine/scene/propdescriptor.h"
#include "game/framework/dropshadow.h"
#include "game/framework/gameglobals.h"

namespace {

enum { kCastDowns = 500, kLists = 50, kListNodes = 5 };

struct ShadowScene {
    DemoZoneWorld world;
    BenchNullBackend backend;
    BenchBackend installed{&backend};
    View view;
    OrnPropDescriptor desc{};
    DropShadow shadow;
    // Models without animation: every node stands at the model's position.
    Model models[kLists]{};
    DropShadowNode table[kListNodes + 1]{};
    DropShadowNodeList list;
    bool ok = false;

    ShadowScene() {
        if (!world.ok) return;
        GP_SetDefaultGraphicsState();
        memset(&gRenderState, 0, sizeof(gRenderState));
        view.Init();
        view.Use();
        gb.dropShadowsOn = true;
        desc.Init();
        shadow.descriptor = &desc;
        shadow.Init();
        shadow.LoadDone();
        // Walkers spread over the floor, the ramp and the platform.
        for (int i = 0; i < kLists; i++) {
            float x = -800.0f + 32.0f * float(i);
            float z = -700.0f + 31.0f * float(i);
            models[i].placement = Matrix::identity;
            models[i].placement.SetTranslation(OrnVector3(x, 260.0f, z));
        }
        for (int k = 0; k < kListNodes; k++)
            table[k] = DropShadowNode{"node", 20.0f, 0.3f, u32(k)};
        list.nodes = table;
        list.count = kListNodes;
        ok = shadow.records != nullptr;
    }
};

ShadowScene& TheScene() {
    static ShadowScene scene;
    return scene;
}

void BM_DropShadowFrame(benchmark::State& state) {
    ShadowScene& s = TheScene();
    if (!s.ok) {
        state.SkipWithError("no demo zone");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kCastDowns; i++) {
            float x = -900.0f + 3.6f * float(i);
            float z = -900.0f + 3.5f * float(i);
            s.shadow.AddCastDown(OrnVector3(x, 300.0f, z), 50.0f, 0.5f, 1000.0f);
        }
        for (Model& m : s.models)
            s.shadow.AddList(&m, &s.list, 1.0f, 1.0f, 0.0f, nullptr, ORN_COLLISION_ALL);
        benchmark::DoNotOptimize(s.shadow.BlobCount());
        s.shadow.Draw();
    }
    state.counters["blobs"] = double(kCastDowns);
}
BENCHMARK(BM_DropShadowFrame)->Unit(benchmark::kMicrosecond);

} // namespace

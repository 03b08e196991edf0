// The scene's per-frame cost: the update pass and the visibility pass over 2,000 props
// (1,000 static in the tree, 900 dynamic, 100 global) spread over a 2 km square.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/heap.h"
#include "engine/render/boundingvolume.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "engine/scene/prop.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"

namespace {

// Times the scene manager's own work, with props whose Update merely counts calls so that they add
// almost nothing. BenchScene sets up a private heap, the scene services and the manager, then
// fills it with three kinds of prop, each sharing one descriptor and its box. BenchView supplies a
// fixed camera through the services. Each benchmark builds its scene before the timed loop and
// tears it down on return.
class BenchProp : public OrnProp {
  public:
    Matrix own;
    int updates = 0;
    void Update() override { updates++; }
};

class BenchDescriptor : public OrnPropDescriptor {
  public:
    BoundingVolume box{{-2, 0, -2}, 3.0f, {4, 4, 4}, 0};
};

// A perspective-like view at the centre looking along +Z: clip x = x, y = y, w = z.
bool BenchView(OrnSceneView* out) {
    out->cameraPosition = OrnVector3(0, 2, 0);
    out->forward = OrnVector3(0, 0, 1);
    Matrix& m = out->viewProjection;
    m.SetIdentity();
    m.m[2][2] = 1.0f;
    m.m[2][3] = 1.0f; // w = z
    m.m[3][3] = 0.0f;
    // Row 3 is the translation: y drops by the camera's height of 2. The point (3, 2, 10) becomes
    // x = 3, y = 0, w = 10.
    m.m[3][1] = -2.0f;
    return true;
}

struct BenchScene {
    std::vector<u8> memory;
    OrnHeap heap;
    OrnSceneManager* scene;

    BenchScene() : memory(32 << 20) {
        OrnHeap::InitModule();
        heap.Init(int(memory.size()), 16, "Bench", memory.data());
        heap.Push();
        OrnSceneManager::InitModule();
        OrnSceneServices s{};
        s.currentView = BenchView;
        // The model module's box test; with no view current it has no far plane (the props
        // lie at most 1,000 units ahead of the camera anyway).
        View::pCurrentView = nullptr;
        s.trivialRejectTest = Model_TrivialRejectTest;
        OrnScene_SetServices(s);
        scene = ORN_NEW OrnSceneManager();
        OrnSceneManagerInit init{0.0f, 1.0f};
        scene->Init(&init);
        const char* names[3] = {"Rock", "Bird", "Lamp"};
        for (int kind = 0; kind < 3; kind++) {
            BenchDescriptor* d = ORN_NEW BenchDescriptor();
            d->name = const_cast<char*>(names[kind]);
            d->Init();
            d->boundingVolume = &d->box;
            // A circle of radius 400 covers about an eighth of the 2000 x 2000 square the props
            // are spread over.
            d->maxUpdateDist = 300.0f;
            d->maxDrawDist = 400.0f;
            d->SetListKind(kind);
            d->flags &= ~u32(kPropNotUpdated);
            if (kind == 2) d->flags |= kPropAlpha;
            // Pushed on the head of the list, so it ends up in the order Lamp, Bird, Rock.
            d->nextDescriptor = scene->descriptorList;
            scene->descriptorList = d;
            int count = kind == 0 ? 1000 : kind == 1 ? 900 : 100;
            // Fixed seeds, one per kind, give the same layout on every run without the kinds
            // sharing positions.
            u32 lcg = 12345u + u32(kind);
            for (int i = 0; i < count; i++) {
                BenchProp* p = ORN_NEW BenchProp();
                p->descriptor = d;
                p->Init();
                if (kind == 1 && i % 10 == 0) p->flags |= kPropAlpha; // a sorted tenth
                lcg = lcg * 1664525u + 1013904223u;
                // The upper 16 bits become a fraction in [0, 1), then a coordinate in [-1000,
                // 1000): 32768 gives 0. The low bits of such a generator repeat quickly, so they
                // are dropped.
                float x = float(lcg >> 16) / 65536.0f * 2000.0f - 1000.0f;
                lcg = lcg * 1664525u + 1013904223u;
                float z = float(lcg >> 16) / 65536.0f * 2000.0f - 1000.0f;
                p->own.SetIdentity();
                p->own.SetRotationYaw(float(i));
                p->own.SetTranslation(OrnVector3(x, 0, z));
                // Points into the prop itself, so the prop must stay at its address.
                p->matrix = &p->own;
                scene->AddProp(p);
            }
        }
        // Called once, after all 2,000 props have been added.
        scene->Optimise();
    }
    ~BenchScene() {
        OrnScene_ResetServices();
        // The heap comes off the stack before it is shut down. The scene, descriptors and props
        // are not deleted one by one.
        OrnHeap::Pop();
        heap.DeInit();
    }
};

} // namespace

static void BM_SceneUpdateProps(benchmark::State& state) {
    BenchScene b;
    for (auto _ : state)
        b.scene->UpdateProps();
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_SceneUpdateProps)->Unit(benchmark::kMicrosecond);

static void BM_SceneVisibilityAndLayers(benchmark::State& state) {
    BenchScene b;
    for (auto _ : state) {
        // Visibility goes first in each frame, ahead of the five layers that are drawn from it.
        b.scene->CalculateVisibility(false);
        for (int layer = 0; layer < 5; layer++)
            b.scene->DrawProps(layer);
    }
    // Read after the loop, so it shows what the last frame left.
    state.counters["sorted"] = float(OrnSceneManager::aboveWaterSortCount);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_SceneVisibilityAndLayers)->Unit(benchmark::kMicrosecond);

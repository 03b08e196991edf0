// The cost of particles: 10,000 live particles in four systems, each frame moved (velocity,
// gravity, drag, spin, frames, envelope, floor bounce) and drawn as camera-facing quads into
// the graphics layer, whose back end discards the vertices.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "backend.h"
#include "console/gx/backend.h"
#include "console/gx/gxhost.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/render/gp.h"
#include "engine/render/renderstate.h"
#include "engine/render/view.h"

namespace {

enum { kSystems = 4, kPerSystem = 2500 };

struct Scene {
    std::vector<u8> memory;
    OrnHeap heap;
    BenchNullBackend backend;
    BenchBackend installed{&backend}; // put back when the scene goes
    View view;
    OrnBaseParticleSystemDescriptor desc;
    OrnParticleSystem systems[kSystems];

    Scene() {
        OrnHeap::InitModule();
        memory.assign(size_t(64) << 20, 0);
        u8* aligned = (u8*)((uintptr_t(memory.data()) + 31) & ~uintptr_t(31));
        heap.Init(int(memory.size()) - 64, 16, "Bench", aligned);
        heap.Push();
        GP_SetDefaultGraphicsState();
        memset(&gRenderState, 0, sizeof(gRenderState));
        view.Init();
        view.Use();
        gUpdateTimeDelta = 1.0f / 60.0f;
        // Room for each system's last, partly filled chunk.
        OrnParticleSystem_InitModule(kSystems * (kPerSystem + int(kParticlesPerChunk)));
        desc.Init();
        desc.frameCount = 4;
        desc.frameStep = 0.25f;
        for (OrnParticleSystem& s : systems) {
            s.descriptor = &desc;
            s.Init();
            OrnMessage start{kMsgStartUpdate};
            s.Message(&start);
            s.maxAge = 1e9f; // every particle stays alive
            s.floorHeight = -50.0f;
            s.gravity = OrnVector3(0, -9.8f, 0);
            s.frameRate = 12.0f;
            for (int i = 0; i < kPerSystem; i++) {
                OrnParticle* p = s.CreateParticle();
                if (!p) break;
                p->position = OrnVector4(OrnRand_Float(-50, 50), OrnRand_Float(-50, 50),
                                         OrnRand_Float(20, 80), 1);
                OrnParticleSystem::Data* d = OrnParticleSystem::DataOf(p);
                d->velocity = OrnRand_Box(20.0f);
                d->spin = OrnRand_Float(-3, 3);
            }
        }
    }
};

void BM_Particles10000(benchmark::State& state) {
    static Scene scene;
    for (auto _ : state) {
        for (OrnParticleSystem& s : scene.systems) {
            s.Update();
            s.Draw();
        }
        GX_FlushBatch();
    }
    int live = 0;
    for (OrnParticleSystem& s : scene.systems)
        live += s.particleCount;
    state.counters["particles"] = live;
}
BENCHMARK(BM_Particles10000)->Unit(benchmark::kMillisecond);

} // namespace

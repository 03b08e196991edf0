// The cost of the game's particle systems in a frame: a level's default budget of 1,500
// particles filled through the foot-step bursts across the five foot systems, and an exhaust
// of 200 particles following a turning body; every system updated and drawn each frame into
// a back end that discards the vertices. Bursts top the pool up as particles age out.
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
#include "engine/scene/prop.h"
#include "game/effects/gameparticles.h"
#include "game/effects/relativeparticles.h"

namespace {

enum { kBudget = 1500, kExhaust = 200 };

struct Scene {
    std::vector<u8> memory;
    OrnHeap heap;
    BenchNullBackend backend;
    BenchBackend installed{&backend};
    View view;
    OrnBaseParticleSystemDescriptor desc;
    FootDustParticleSystem dust;
    FootGrassParticleSystem grass;
    FootGravelParticleSystem gravel;
    FootWaterParticleSystem water;
    FootRippleParticleSystem ripple;
    RocketParticleSystemRelative exhaust;
    Matrix body;
    float angle = 0.0f;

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
        // The foot systems' budget, and the exhaust's chunks beside it.
        OrnParticleSystem_InitModule(kBudget + kExhaust + int(kParticlesPerChunk));
        desc.Init();
        desc.name = nullptr;
        desc.SetListKind(kListGlobal);
        for (OrnParticleSystem* s : Foot()) {
            s->descriptor = &desc;
            s->Init();
            s->LoadDone();
        }
        exhaust.descriptor = &desc;
        exhaust.Init();
        exhaust.LoadDone();
        body.SetIdentity();
        exhaust.Init(&body);
        while (exhaust.particleCount < kExhaust)
            exhaust.Emit(OrnVector3(0, 0, -20), OrnVector3(OrnRand_Float(-5, 5), 0, -60),
                         OrnVector4(1, 0.6f, 0.2f, 1), 0.0f);
        Fill();
    }
    std::vector<OrnParticleSystem*> Foot() { return {&dust, &grass, &gravel, &water, &ripple}; }
    int FootParticles() {
        int n = 0;
        for (OrnParticleSystem* s : Foot())
            n += s->particleCount;
        return n;
    }
    // Steps round the yard until the budget is used: a spread and a thrown burst each.
    void Fill() {
        OrnVector3 dir(120, 40, 0);
        for (int step = 0; FootParticles() < kBudget - 24 && step < 400; step++) {
            OrnVector3 at(float(step % 20) * 40.0f, 0, float(step / 20) * 40.0f);
            dust.EmitStep(6, 1.0f, at);
            dust.EmitStep(4, 1.0f, at, dir);
            grass.EmitStep(4, 1.0f, at);
            grass.EmitStep(3, 1.0f, at, dir);
            gravel.EmitStep(4, 1.0f, at);
            gravel.EmitStep(3, 1.0f, at, dir);
            water.EmitStep(4, 1.0f, at);
            water.EmitStep(3, 1.0f, at, dir);
            ripple.EmitStep(2, 1.0f, at);
        }
    }
};

void BM_GameParticlesFrame(benchmark::State& state) {
    static Scene scene;
    for (auto _ : state) {
        scene.angle += 0.02f;
        scene.body.SetRotationYaw(scene.angle);
        scene.body.SetTranslation(OrnVector3(200.0f, 50.0f, 0.0f));
        // The exhaust topped up to its 200 particles, the foot systems to the budget.
        while (scene.exhaust.particleCount < kExhaust)
            scene.exhaust.Emit(OrnVector3(0, 0, -20), OrnVector3(0, 0, -60),
                               OrnVector4(1, 0.6f, 0.2f, 1), 0.0f);
        scene.Fill();
        for (OrnParticleSystem* s : scene.Foot()) {
            s->Update();
            s->Draw();
        }
        scene.exhaust.Update();
        scene.exhaust.Draw();
        GX_FlushBatch();
    }
    state.counters["foot"] = scene.FootParticles();
    state.counters["exhaust"] = scene.exhaust.particleCount;
}
BENCHMARK(BM_GameParticlesFrame)->Unit(benchmark::kMicrosecond);

} // namespace

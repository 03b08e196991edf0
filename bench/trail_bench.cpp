// The cost of sparks, splats and trails in a frame: 500 sparks with the surface flag, each
// casting a ray per update over the demo level's collision zone; 120 live splats on its
// floor and walls; ten ribbons, ten smoke trails and ten surface trails laid behind movers
// going round circles. Everything is updated and drawn each frame into a back end that
// discards the vertices; sparks and splats are topped up as they die.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "backend.h"
#include "demozone.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/render/gp.h"
#include "engine/render/renderstate.h"
#include "engine/render/view.h"
#include "game/effects/smoketrail.h"
#include "game/effects/sparkparticles.h"
#include "game/effects/surfacetrail.h"
#include "game/effects/trail.h"

namespace {

enum { kSparks = 500, kTrails = 10 };

struct Scene {
    DemoZoneWorld world;
    BenchNullBackend backend;
    BenchBackend installed{&backend};
    View view;
    SparkParticleSystemDescriptor sparkDesc, goopDesc;
    SparkParticleSystem sparks, goop;
    Trail ribbons[kTrails];
    SmokeTrail smoke[kTrails];
    SurfaceTrail surface[kTrails];
    float angle = 0.0f;
    int seed = 77;

    Scene() {
        GP_SetDefaultGraphicsState();
        memset(&gRenderState, 0, sizeof(gRenderState));
        view.Init();
        view.SetCameraLookAt(OrnVector3(0, 400, -1200), OrnVector3(0, 0, 0));
        view.Use();
        gUpdateTimeDelta = 1.0f / 60.0f;
        OrnParticleSystem_InitModule(kSparks + 2 * int(kParticlesPerChunk));
        for (auto [s, d, splats] : {std::tuple{&sparks, &sparkDesc, 0}, {&goop, &goopDesc, 1}}) {
            d->Init();
            d->splats = splats;
            d->name = nullptr;
            d->SetListKind(kListGlobal);
            s->descriptor = d;
            s->Init();
            s->LoadDone();
        }
        for (int i = 0; i < kTrails; i++) {
            ribbons[i].Init(nullptr, 0.5f);
            smoke[i].InitLength("fx_SmokeTrail", 30.0f, 200.0f, 20.0f);
            surface[i].InitLength("fx_SurfaceTrail", 20.0f, 400.0f, 10.0f, SurfaceTrail::Sine,
                                  0.0f);
        }
        // Enough frames for every trail to be full.
        for (int f = 0; f < 120; f++)
            MoveTrails();
        TopUp();
    }
    float Rand(float lo, float hi) { return OrnRand_Float(&seed, lo, hi); }
    // Sparks thrown down over the floor and at the walls and the ramp; the splat pool
    // refilled on the floor and the walls.
    void TopUp() {
        while (sparks.particleCount < kSparks) {
            OrnVector3 at(Rand(-900, 900), Rand(50, 280), Rand(-900, 900));
            OrnVector3 v(Rand(-400, 400), Rand(-300, 200), Rand(-400, 400));
            sparks.Emit(at, v, OrnVector4(1, 0.8f, 0.4f, 1), 0.0f, true);
        }
        for (int i = 0; i < SparkParticleSystem::kSplatCount; i++) {
            SplatEmitter& e = goop.splatPool[i];
            if (e.state != SplatEmitter::kFree) continue;
            bool wall = i % 2;
            OrnVector3 at = wall ? OrnVector3(Rand(-900, 900), Rand(20, 280), 1000)
                                 : OrnVector3(Rand(-900, 900), 0, Rand(-900, 900));
            e.Init(at, OrnVector4(1, 0.5f, 1, 1), wall ? OrnVector3(0, 0, -1) : OrnVector3(0, 1, 0),
                   Rand(0.4f, 0.7f));
        }
    }
    void MoveTrails() {
        angle += 0.03f;
        for (int i = 0; i < kTrails; i++) {
            float a = angle + 0.6f * float(i);
            OrnVector3 at(-700.0f + 150.0f * float(i) + 120.0f * sinf(a), 120.0f, 120.0f * cosf(a));
            OrnVector3 side(cosf(a), 0.0f, -sinf(a));
            OrnVector4 white(1, 1, 1, 1);
            ribbons[i].AddPoint(at - side * 20.0f, at + side * 20.0f, white, angle);
            ribbons[i].Update();
            smoke[i].Update(at, OrnVector3(0, 1, 0), white);
            surface[i].Update(OrnVector3(at.x, 1.0f, at.z), OrnVector3(0, 1, 0), white);
        }
    }
    int LiveSplats() {
        int n = 0;
        for (int i = 0; i < SparkParticleSystem::kSplatCount; i++)
            n += goop.splatPool[i].state != SplatEmitter::kFree;
        return n;
    }
};

void BM_SparksAndTrailsFrame(benchmark::State& state) {
    static Scene scene;
    if (!scene.world.ok) {
        state.SkipWithError("the demo zone could not be made");
        return;
    }
    for (auto _ : state) {
        scene.TopUp();
        scene.sparks.Update();
        scene.goop.Update();
        scene.MoveTrails();
        scene.sparks.Draw();
        scene.goop.Draw();
        for (int i = 0; i < kTrails; i++) {
            scene.ribbons[i].Draw();
            scene.smoke[i].Draw();
            scene.surface[i].Draw();
        }
        GX_FlushBatch();
    }
    state.counters["sparks"] = scene.sparks.particleCount;
    state.counters["splats"] = scene.LiveSplats();
    state.counters["ribbon_points"] = scene.ribbons[0].LiveCount();
    state.counters["smoke_points"] = scene.smoke[0].count;
    state.counters["surface_points"] = scene.surface[0].count;
}
BENCHMARK(BM_SparksAndTrailsFrame)->Unit(benchmark::kMicrosecond);

} // namespace

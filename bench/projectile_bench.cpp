// The cost of a frame of gadget shots (projectilepools.h): 8 projectile managers (four of light
// beams, two of exploding shots, two of gum) with 32 live shots each, flying over the demo level's
// collision zone among 2,000 props (1,000 static, 900 dynamic of which every tenth answers the
// character test, 100 global) and 2,000 dynamic props that answer nothing but in the growth row.
// Each frame updates every manager through the scene, as the game does, and draws it into a back
// end that discards the vertices; finished shots are fired again so that the pools stay full. A
// second benchmark does the same for the magnetic ray's spiral shots and warp balls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "backend.h"
#include "demozone.h"
#include "projectilepools.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/render/boundingvolume.h"
#include "engine/render/gp.h"
#include "engine/render/renderstate.h"
#include "engine/render/view.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "engine/scene/sceneservices.h"
#include "game/framework/gameglobals.h"
#include "game/gadgets/magneticturner.h"
#include "game/gadgets/warpball.h"

namespace {

enum { kProps = 2000, kSpreadTypes = 4, kSpreadProps = 500 };

// The shots' collision tests that reached a prop of the scene, answering or not.
u64 gCollisionTests = 0;

// A prop of the scene; the receivers test the segment or sphere against a sphere of 40.
class BenchTarget : public OrnProp {
  public:
    Matrix own;
    bool receiver = false;
    void Message(OrnMessage* m) override {
        if (m->id == kMsgProjectileCollisionTest) gCollisionTests++;
        if (!receiver || m->id != kMsgProjectileCollisionTest) return;
        auto* t = static_cast<Message_ProjectileCollisionTest*>(m);
        if (!t->result || t->result->owner || !t->start) return;
        const OrnVector3 c = own.GetTranslation();
        const OrnVector3 d = *t->start - c;
        if (d.MagnitudeSquared() < 1600.0f) {
            t->result->owner = this;
            t->result->point = c;
            t->handled = kProjectileReflect; // hit but flown on, so the pools stay busy
        }
    }
};

class BenchDescriptor : public OrnPropDescriptor {
  public:
    BoundingVolume box{{-2, 0, -2}, 3.0f, {4, 4, 4}, 0};
};

// The level the shots fly in: the demo zone, a heap, a view, a back end that discards the
// vertices and the scene of 2,000 props.
struct BenchScene {
    DemoZoneWorld world;
    std::vector<u8> memory;
    OrnHeap heap;
    OrnSceneManager* scene = nullptr;
    BenchNullBackend backend;
    BenchBackend installed{&backend};
    View view;
    BenchDescriptor kinds[3];
    std::vector<BenchTarget> props;
    // The growth benchmark's receivers: four dynamic types of 500 props, one to a square of the
    // size of the others' square (the first on it, the others beside it), of class mask 0 until
    // that benchmark gives them the enemies' mask.
    BenchDescriptor spread[kSpreadTypes];
    std::vector<BenchTarget> spreadProps;

    BenchScene()
        : memory(size_t(32) << 20), props(kProps), spreadProps(kSpreadTypes * kSpreadProps) {
        if (!world.ok) return;
        heap.Init(int(memory.size()), 16, "Shots", memory.data());
        heap.Push();
        GP_SetDefaultGraphicsState();
        memset(&gRenderState, 0, sizeof(gRenderState));
        view.Init();
        view.SetCameraLookAt(OrnVector3(0, 400, -1200), OrnVector3(0, 0, 0));
        view.Use();
        gUpdateTimeDelta = 1.0f / 60.0f;
        OrnSceneManager::InitModule();
        scene = ORN_NEW OrnSceneManager();
        OrnSceneManagerInit init{0.0f, 1.0f};
        scene->Init(&init);
        gb.sceneManager = scene;
        gb.lightParticleSystem = nullptr;
        gb.goopParticleSystem = nullptr;
        const char* names[3] = {"Rock", "Enemy", "Lamp"};
        u32 lcg = 12345u;
        for (int kind = 0; kind < 3; kind++) {
            BenchDescriptor& d = kinds[kind];
            d.name = const_cast<char*>(names[kind]);
            d.Init();
            d.boundingVolume = &d.box;
            d.SetListKind(kind);
            d.classMask = kind == 1 ? 6u : 0u;
            d.nextDescriptor = scene->descriptorList;
            scene->descriptorList = &d;
        }
        for (int i = 0; i < kProps; i++) {
            const int kind = i < 1000 ? 0 : i < 1900 ? 1 : 2;
            BenchTarget& p = props[size_t(i)];
            p.descriptor = &kinds[kind];
            p.Init();
            p.receiver = kind == 1 && i % 10 == 0;
            lcg = lcg * 1664525u + 1013904223u;
            const float x = float(lcg >> 16) / 65536.0f * 2000.0f - 1000.0f;
            lcg = lcg * 1664525u + 1013904223u;
            const float z = float(lcg >> 16) / 65536.0f * 2000.0f - 1000.0f;
            p.own.SetIdentity();
            p.own.SetTranslation(OrnVector3(x, 60.0f, z));
            p.matrix = &p.own;
            scene->AddProp(&p);
        }
        for (int kind = 0; kind < kSpreadTypes; kind++) {
            BenchDescriptor& d = spread[kind];
            d.name = const_cast<char*>("Crowd");
            d.Init();
            d.boundingVolume = &d.box;
            d.SetListKind(kListDynamic);
            d.classMask = 0;
            d.nextDescriptor = scene->descriptorList;
            scene->descriptorList = &d;
            const float x0 = -1000.0f + 2000.0f * float(kind & 1);
            const float z0 = -1000.0f + 2000.0f * float(kind >> 1);
            for (int i = 0; i < kSpreadProps; i++) {
                BenchTarget& p = spreadProps[size_t(kind * kSpreadProps + i)];
                p.descriptor = &d;
                p.Init();
                p.receiver = i % 10 == 0;
                lcg = lcg * 1664525u + 1013904223u;
                const float x = x0 + float(lcg >> 16) / 65536.0f * 2000.0f;
                lcg = lcg * 1664525u + 1013904223u;
                const float z = z0 + float(lcg >> 16) / 65536.0f * 2000.0f;
                p.own.SetIdentity();
                p.own.SetTranslation(OrnVector3(x, 60.0f, z));
                p.matrix = &p.own;
                scene->AddProp(&p);
            }
        }
        scene->Optimise();
    }
    bool Ready() const { return world.ok && scene; }
};

// One static scene for every benchmark of this file.
BenchScene& Scene() {
    static BenchScene s;
    return s;
}

// `reached`: the props the shots' collision tests reached a frame (the handlers that ran, each
// after the scene's place, group and class tests let it through), the work that grows with
// what the shots' reach covers rather than with the level's size.
void CountReached(benchmark::State& state, u64 tests0) {
    const double frames = double(state.iterations());
    if (frames > 0) state.counters["reached"] = double(gCollisionTests - tests0) / frames;
}

void BM_ProjectilePoolsFrame(benchmark::State& state) {
    if (!Scene().Ready()) {
        state.SkipWithError("the demo zone could not be made");
        return;
    }
    static ProjectilePools shots(OrnVector3(0, 120, 0));
    shots.throughScene = true;
    const u64 tests0 = gCollisionTests;
    for (auto _ : state)
        shots.Frame();
    CountReached(state, tests0);
    state.counters["live"] = shots.Live();
}
BENCHMARK(BM_ProjectilePoolsFrame)->Unit(benchmark::kMicrosecond);

// The same shots as the level grows: the argument's receivers of the shots' class (500 on the
// first square, 2,000 on four squares, as dense as the first), the scene's 900 enemies out of
// the class meanwhile. The shots fly up to 3,000 units out, over all four squares.
void BM_ProjectilePoolsFrameReceivers(benchmark::State& state) {
    BenchScene& scene = Scene();
    if (!scene.Ready()) {
        state.SkipWithError("the demo zone could not be made");
        return;
    }
    static ProjectilePools shots(OrnVector3(0, 120, 0));
    shots.throughScene = true;
    const int types = int(state.range(0)) / kSpreadProps;
    scene.kinds[1].classMask = 0;
    for (int kind = 0; kind < kSpreadTypes; kind++)
        scene.spread[kind].classMask = kind < types ? 6u : 0u;
    const u64 tests0 = gCollisionTests;
    for (auto _ : state)
        shots.Frame();
    CountReached(state, tests0);
    for (BenchDescriptor& d : scene.spread)
        d.classMask = 0;
    scene.kinds[1].classMask = 6u;
    state.counters["live"] = shots.Live();
}
BENCHMARK(BM_ProjectilePoolsFrameReceivers)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The magnetic ray's shots: 16 spiral shots and 10 warp balls alive with their ribbons (each
// strand near its 64-point ring), flying round the middle among the scene's props; each frame
// updates and draws both managers. Shots that finish are fired again, so the counts stay.
struct MagneticShots {
    MagneticTurner_ProjMgr_01Descriptor spiralType;
    MagneticTurner_ProjMgr_02Descriptor ballType;
    MagneticTurner_ProjMgr_01* spirals = nullptr;
    MagneticTurner_ProjMgr_02* balls = nullptr;
    float angle = 0.0f;

    MagneticShots() {
        if (!Scene().Ready()) return;
        spiralType.Init();
        spiralType.maxProjectiles = 16;
        spiralType.lifeSpan = 0.8f;
        ballType.Init();
        ballType.maxProjectiles = 10;
        ballType.lifeSpan = 3.0f;
        spirals = ORN_NEW MagneticTurner_ProjMgr_01();
        balls = ORN_NEW MagneticTurner_ProjMgr_02();
        spirals->descriptor = &spiralType;
        balls->descriptor = &ballType;
        for (ProjectileManager* m :
             {static_cast<ProjectileManager*>(spirals), static_cast<ProjectileManager*>(balls)}) {
            m->Init();
            m->LoadDone();
        }
        TopUp();
    }
    void TopUp() {
        while (spirals->freeHead) {
            angle += 0.61f;
            const OrnVector3 dir(std::sin(angle), 0.02f, std::cos(angle));
            spirals->CreateProjectile(OrnVector3(0, 150, 0), dir * 1200.0f, nullptr, nullptr);
        }
        while (balls->freeHead) {
            angle += 0.61f;
            const OrnVector3 dir(std::sin(angle), 0.02f, std::cos(angle));
            balls->CreateProjectile(OrnVector3(0, 150, 0), dir * 500.0f, nullptr, nullptr);
        }
    }
};

void BM_MagneticShotsFrame(benchmark::State& state) {
    if (!Scene().Ready()) {
        state.SkipWithError("the demo zone could not be made");
        return;
    }
    static MagneticShots shots;
    for (auto _ : state) {
        shots.TopUp();
        shots.spirals->Update();
        shots.balls->Update();
        shots.spirals->Draw();
        shots.balls->Draw();
        GX_FlushBatch();
    }
    state.counters["spirals"] = shots.spirals->LiveCount();
    state.counters["balls"] = shots.balls->LiveCount();
}
BENCHMARK(BM_MagneticShotsFrame)->Unit(benchmark::kMicrosecond);

} // namespace

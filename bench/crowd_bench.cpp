// A crowded level: the demo level "w2a" as the launcher starts it (`--headless --fixed-step --
// level=w2a`, with its hero and companion), filled up to 500 props with generated ones: 100
// receivers of class masks 2, 4 and 6 walking circles round the hero's start, which answer
// the shots' collision tests as the demo's targets do (without printing), and props of other
// classes standing about, dynamic and global; and 250 shots of ten gadget pools in the scene
// flying out among them from beside the hero, fired again as they finish. Each iteration is
// one pass of the game loop with the fixed step and the discarding back end.
// Counters: the main thread's CPU per frame (mean and 99th percentile, in ms) and the draw
// calls per frame; the second benchmark runs the same frames and also adds up the time inside
// the scene's SendMessage (the clock time of the outermost calls, the receivers' answers
// included), in ms per frame and as a share of the frame's CPU, and counts the messages. Target: at
// most 1 ms of CPU per frame with the discarding back end, SendMessage a small share of it.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/backend.h"
#include "bench/gamestart.h"
#include "engine/input/input.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "engine/system/system.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/gadgets/bubblegumgun.h"
#include "game/gadgets/lightgun.h"
#include "game/hero/dorvin.h"
#include "game/level/level.h"
#include "game/shell/game.h"
#include "host/cpustats.h"
#include "host/host.h"
#include "host/options.h"

// ---- the time inside SendMessage ----
// The program is linked with OrnSceneManager::SendMessage wrapped (the linker's --wrap, see
// bench/CMakeLists.txt): every call from the game reaches the wrapper below under the
// member's mangled name, with the scene as the first argument, and the wrapper calls the real
// one. It times the outermost calls while a benchmark asks for it.
namespace {
bool gTiming = false;
int gDepth = 0;
u64 gSendNs = 0;
u64 gSends = 0;

u64 NowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return u64(t.tv_sec) * 1000000000u + u64(t.tv_nsec);
}
} // namespace

extern "C" void __real__ZN15OrnSceneManager11SendMessageEP10OrnMessagejbP10OrnVector3f(
    OrnSceneManager*, OrnMessage*, unsigned, bool, OrnVector3*, float);

extern "C" void __wrap__ZN15OrnSceneManager11SendMessageEP10OrnMessagejbP10OrnVector3f(
    OrnSceneManager* scene, OrnMessage* message, unsigned classMask, bool flag, OrnVector3* point,
    float radius) {
    auto real = __real__ZN15OrnSceneManager11SendMessageEP10OrnMessagejbP10OrnVector3f;
    if (!gTiming || gDepth > 0) {
        real(scene, message, classMask, flag, point, radius);
        return;
    }
    gDepth++;
    const u64 t0 = NowNs();
    real(scene, message, classMask, flag, point, radius);
    gSendNs += NowNs() - t0;
    gSends++;
    gDepth--;
}

namespace {

enum {
    kLevelProps = 500,
    kWalkers = 100,
    kPools = 10,
    kShotsPerPool = 25,
};

const float kWalkerRadius = 40.0f;

// A generated prop: its own placement and a type of its own kind.
class CrowdProp : public OrnProp {
  public:
    Matrix own;
    void Place(const OrnVector3& at) {
        own.SetIdentity();
        own.SetTranslation(at);
        matrix = &own;
    }
};

// A receiver walking a circle round its home; it answers a shot's collision test that meets its
// sphere, as the demo's target does, with the reflect reply, so that the shots fly on.
class Walker : public CrowdProp {
  public:
    OrnVector3 home;
    float angle = 0.0f;
    float turn = 0.0f; // a frame
    float circle = 0.0f;

    void Update() override {
        angle += turn;
        own.SetTranslation(home +
                           OrnVector3(circle * std::sin(angle), 0.0f, circle * std::cos(angle)));
    }
    void Message(OrnMessage* m) override {
        if (m->id != kMsgProjectileCollisionTest) return;
        auto* t = static_cast<Message_ProjectileCollisionTest*>(m);
        if (!t->result || t->result->owner || !t->start) return;
        const OrnVector3 centre = own.GetTranslation() + OrnVector3(0.0f, kWalkerRadius, 0.0f);
        GameCollisionResult hit{};
        if (t->end) {
            if (!Tools_RayToSphere(*t->start, *t->end, centre, kWalkerRadius, &hit)) return;
        } else {
            const float reach = t->radius + kWalkerRadius;
            if (!((*t->start - centre).MagnitudeSquared() < reach * reach)) return;
            hit.point = centre;
        }
        *t->result = hit;
        t->result->owner = this;
        t->handled = kProjectileReflect;
    }
};

// A type of generated props: always updated, of one list and class mask.
struct CrowdType : OrnPropDescriptor {
    void Make(const char* typeName, int list, u32 mask) {
        Init();
        name = const_cast<char*>(typeName);
        SetListKind(list);
        classMask = mask;
        maxUpdateDist = 1e6f;
    }
};

struct Crowd {
    CrowdType walkerTypes[3];
    CrowdType standTypes[5];
    CrowdType globalType;
    ProjectileManagerDescriptor poolTypes[kPools];
    ProjectileManager* pools[kPools] = {};
    std::vector<Walker> walkers;
    std::vector<CrowdProp> standing;
    OrnVector3 muzzle;
    float aim = 0.0f;
    int generated = 0;

    // Fills the level's scene up to 500 props round the hero's start.
    bool Make() {
        OrnSceneManager* scene = gb.sceneManager;
        if (!scene || !gb.hero) return false;
        const OrnVector3 start = gb.hero->GetPosition();
        muzzle = start + OrnVector3(0.0f, 120.0f, 0.0f);
        static const u32 kWalkerMasks[3] = {2, 4, 6};
        static const char* const kWalkerNames[3] = {"CrowdWalker2", "CrowdWalker4", "CrowdWalker6"};
        for (int t = 0; t < 3; t++)
            walkerTypes[t].Make(kWalkerNames[t], kListDynamic, kWalkerMasks[t]);
        // Pickups, throwables, zip lines and camera volumes, and props of no class.
        static const u32 kStandMasks[5] = {0, 8, 0x10, 0x20, 0x40};
        static const char* const kStandNames[5] = {"CrowdStand", "CrowdStand8", "CrowdStand10",
                                                   "CrowdStand20", "CrowdStand40"};
        for (int t = 0; t < 5; t++)
            standTypes[t].Make(kStandNames[t], kListDynamic, kStandMasks[t]);
        globalType.Make("CrowdGlobal", kListGlobal, 0);
        const int room = kLevelProps - Level::CountProps() - kWalkers - kPools;
        walkers.resize(kWalkers);
        standing.resize(size_t(room > 0 ? room : 0));
        u32 lcg = 2024u;
        auto next = [&lcg] {
            lcg = lcg * 1664525u + 1013904223u;
            return float(lcg >> 8) / 16777216.0f;
        };
        for (int i = 0; i < kWalkers; i++) {
            Walker& w = walkers[size_t(i)];
            w.descriptor = &walkerTypes[i % 3];
            w.Init();
            const float a = next() * 6.2831853f, r = 200.0f + 1300.0f * next();
            w.home = start + OrnVector3(r * std::sin(a), 0.0f, r * std::cos(a));
            w.circle = 50.0f + 100.0f * next();
            w.angle = next() * 6.2831853f;
            w.turn = 0.01f + 0.03f * next();
            w.Place(w.home);
            scene->AddProp(&w);
        }
        for (size_t i = 0; i < standing.size(); i++) {
            CrowdProp& p = standing[i];
            p.descriptor = i % 10 == 9 ? &globalType : &standTypes[i % 5];
            p.Init();
            const float a = next() * 6.2831853f, r = 100.0f + 2500.0f * next();
            p.Place(start + OrnVector3(r * std::sin(a), 0.0f, r * std::cos(a)));
            scene->AddProp(&p);
        }
        for (int m = 0; m < kPools; m++) {
            ProjectileManagerDescriptor& d = poolTypes[m];
            d.Init();
            d.name = const_cast<char*>("CrowdPool");
            d.SetListKind(kListGlobal);
            d.maxProjectiles = kShotsPerPool;
            d.lifeSpan = 1.5f;
            ProjectileManager* pm = nullptr;
            if (m < 4)
                pm = ORN_NEW LightGun_ProjMgr_01();
            else if (m < 7)
                pm = ORN_NEW LightGun_ProjMgr_02();
            else
                pm = ORN_NEW BubbleGumGun_ProjMgr_01();
            pm->descriptor = &d;
            pm->Init();
            pm->LoadDone();
            scene->AddProp(pm);
            pools[m] = pm;
        }
        generated = kWalkers + int(standing.size()) + kPools;
        TopUp();
        return true;
    }
    // Fires every free shot again from beside the hero, outward, turning round.
    void TopUp() {
        for (int m = 0; m < kPools; m++)
            while (pools[m]->freeHead) {
                aim += 0.37f;
                const OrnVector3 dir(std::sin(aim), 0.03f, std::cos(aim));
                const float speed = m < 4 ? 2000.0f : m < 7 ? 1000.0f : 1200.0f;
                pools[m]->CreateProjectile(muzzle, dir * speed, nullptr, nullptr);
            }
    }
    int Live() const {
        int n = 0;
        for (ProjectileManager* m : pools)
            n += m->LiveCount();
        return n;
    }
};

bool gKeyMapping = false;
Crowd gCrowd;

// The game's start-up as the launcher's for `--headless --fixed-step -- level=w2a` on the demo
// disc, the first second of frames, then the crowd.
bool StartCrowdedLevel() {
    static int state = 0;
    if (state) return state > 0;
    state = -1;
    if (!Bench_StartDemoGame("dorvin_crowd_bench", &gKeyMapping)) return false;
    if (!gCrowd.Make()) return false;
    state = 1;
    return true;
}

void CrowdedFrames(benchmark::State& state, bool timeMessages) {
    static GXNullBackend null;
    BenchBackend use(&null);
    if (!StartCrowdedLevel()) {
        state.SkipWithError("skipped: the demo disc is not built or the game did not start");
        return;
    }
    std::vector<double> cpuMs;
    cpuMs.reserve(4096);
    const u64 draws0 = GX_DrawCount();
    gSendNs = gSends = 0;
    gTiming = timeMessages;
    for (auto _ : state) {
        gCrowd.TopUp();
        const uint64_t t0 = Host_ThreadCpuNs();
        if (System_RunFrame(gKeyMapping)) {
            state.SkipWithError("the game stopped");
            break;
        }
        cpuMs.push_back(double(Host_ThreadCpuNs() - t0) / 1e6);
    }
    gTiming = false;
    if (cpuMs.empty()) return;
    const HostCpuSummary cpu = Host_SummariseFrameCpu(cpuMs);
    const double frames = double(cpuMs.size());
    state.counters["cpu_ms_mean"] = cpu.meanMs;
    state.counters["cpu_ms_p99"] = cpu.p99Ms;
    state.counters["draws"] = double(GX_DrawCount() - draws0) / frames;
    state.counters["props"] = Level::CountProps();
    state.counters["shots"] = gCrowd.Live();
    if (!timeMessages) return;
    const double sendMs = double(gSendNs) / 1e6 / frames;
    state.counters["send_ms"] = sendMs;
    state.counters["send_share"] = cpu.meanMs > 0.0 ? sendMs / cpu.meanMs : 0.0;
    state.counters["sends"] = double(gSends) / frames;
}

void BM_CrowdedLevelFrame(benchmark::State& state) {
    CrowdedFrames(state, false);
}

void BM_CrowdedLevelFrameSendMessage(benchmark::State& state) {
    CrowdedFrames(state, true);
}

} // namespace

BENCHMARK(BM_CrowdedLevelFrame)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdedLevelFrameSendMessage)->Iterations(600)->Unit(benchmark::kMillisecond);

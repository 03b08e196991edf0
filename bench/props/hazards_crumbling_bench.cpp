// The crumbling ground and the falling rocks: 200 props round the hero: 60 plain and 20
// burning stalactites falling from 2000 up (each testing the hero and casting its ray every
// frame, dropped again once it has broken), 10 spawners spawning, 30 slabs and 20 pillars each
// ridden by a rider after the hero's landing (shaking, counting down and, the pillars, letting
// their pieces go and shedding dust; their delays long enough that none breaks while timed),
// 20 spikes, 20 iceberg crushers shuttling in pairs on their lines (each casting its ray) and
// 20 moving traps. One frame is every prop's update and draw (to the back end that draws
// nothing), and that of the spawners' 20 pooled rocks. Before the timing, the frames after a start
// must have every slab and pillar shaking, rocks in the air and the crushers moving. Target: well
// under 0.3 ms of CPU per frame in Release.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "bench/backend.h"
#include "bench/props/propslevel.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "game/props/hazards/crumbling.h"
#include "game/props/hazards/stalactite.h"
#include "game/props/hazards/traps.h"

namespace {

using namespace propsbench;

enum {
    kRocks = 60,
    kFireRocks = 20,
    kRockSpawners = 10,
    kSlabs = 30,
    kPillars = 20,
    kSpikes = 20,
    kCrushers = 20,
    kTraps = 20,
    kCrumblingWarmFrames = 120,
};

const char* const kCrumblingTypes =
    "[BenchRock]\nalias = CLS_Stalactite\nType = dynamic\nModel = demo_breakable\n"
    "MaxUpdateDist = 100000\n"
    "[BenchFireRock]\nalias = CLS_Stalactite\nType = dynamic\nModel = demo_breakable\n"
    "subtype = 2\nMaxUpdateDist = 100000\n"
    "[BenchPooledRock]\nalias = CLS_Stalactite\nType = dynamic\nModel = demo_breakable\n"
    "MaxUpdateDist = 100000\n"
    "[BenchRockSpawner]\nalias = CLS_StalactiteSpawner\nType = dynamic\nMaxUpdateDist = 100000\n"
    "[BenchSlab]\nalias = CLS_PlatformCrumbling\nType = dynamic\nModel = demo_breakable\n"
    "CrumbleDelay = 100000\nlife = 3\nMaxUpdateDist = 100000\n"
    "[BenchPillar]\nalias = CLS_PillarLeaning\nType = dynamic\nModel = demo_breakable\n"
    "CrumbleDelay = 100000\nlife = 100000\nMaxUpdateDist = 100000\n"
    "[BenchSpike]\nalias = CLS_MetalSpike\nType = dynamic\nModel = demo_crate\n"
    "MaxUpdateDist = 100000\n"
    "[BenchCrusher]\nalias = CLS_IceBergCrusher\nType = dynamic\nModel = demo_crate\n"
    "MaxUpdateDist = 100000\n"
    "[BenchTrap]\nalias = CLS_TrapMoving\nType = dynamic\nModel = demo_crate\n"
    "MaxUpdateDist = 100000\n";

OrnIni gCrumblingTypeFile, gCrumblingLevelFile;
std::vector<OrnProp*> gCrumbling;
std::vector<OrnProp*> gPooled;
std::vector<Stalactite*> gRocks;
std::vector<PlatformCrumbling*> gSlabs;
std::vector<PillarLeaning*> gPillars;
std::vector<IceBergCrusher*> gCrushers;
BenchRider gCrumblingRiders[kSlabs + kPillars];

OrnVector3 Round(const OrnVector3& at, int i, int n, float radius, float y) {
    const float a = 6.2831853f * float(i) / float(n);
    return OrnVector3(at.x + radius * sinf(a), y, at.z + radius * cosf(a));
}

void Place(std::string* level, const char* type, const OrnVector3& p, const char* lines) {
    char text[512];
    snprintf(text, sizeof(text), "[%s]\n{\npos = %g, %g, %g\n%s}\n", type, double(p.x), double(p.y),
             double(p.z), lines);
    *level += text;
}

bool StartCrumbling() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    const OrnVector3 hero = gb.hero->movement.pos;
    std::string level;
    for (int i = 0; i < kRocks + kFireRocks; i++)
        Place(&level, i < kRocks ? "BenchRock" : "BenchFireRock",
              Round(hero, i, kRocks + kFireRocks, 150.0f, hero.y + 2000.0f), "");
    for (int i = 0; i < kRockSpawners; i++)
        Place(&level, "BenchRockSpawner", Round(hero, i, kRockSpawners, 800.0f, hero.y + 2000.0f),
              "type = 0, BenchPooledRock\nmaxSpawns = 2\nfMinSpawnDelay = 0.5\nfMaxSpawnDelay = 1\n"
              "fSpawnDuration = 0\n");
    for (int i = 0; i < kSlabs; i++)
        Place(&level, "BenchSlab", Round(hero, i, kSlabs, 1200.0f, hero.y), "");
    for (int i = 0; i < kPillars; i++)
        Place(&level, "BenchPillar", Round(hero, i, kPillars, 1600.0f, hero.y), "");
    for (int i = 0; i < kSpikes; i++)
        Place(&level, "BenchSpike", Round(hero, i, kSpikes, 2000.0f, hero.y), "upTime = 0.5\n");
    char path[256];
    for (int i = 0; i < kCrushers; i++) {
        // Pairs on lines 300 apart, heading for each other.
        const float z = hero.z + 3000.0f + 300.0f * float(i / 2);
        const float from = hero.x + (i % 2 ? 2000.0f : -2000.0f);
        snprintf(path, sizeof(path),
                 "timetocompletepath = 6\nwaypoints\n{\nwaypoint = %g, %g, %g\n"
                 "waypoint = %g, %g, %g\n}\n",
                 double(from), double(hero.y), double(z), double(hero.x), double(hero.y),
                 double(z));
        Place(&level, "BenchCrusher", OrnVector3(from, hero.y, z), path);
    }
    for (int i = 0; i < kTraps; i++) {
        const OrnVector3 p = Round(hero, i, kTraps, 2500.0f, hero.y);
        snprintf(path, sizeof(path),
                 "waypoints\n{\nwaypoint = %g, %g, %g\nwaypoint = %g, %g, %g\n}\n", double(p.x),
                 double(p.y), double(p.z), double(p.x + 400.0f), double(p.y), double(p.z));
        Place(&level, "BenchTrap", p, path);
    }
    // The benchmarks before this one left props of their own "Bench" types in the level (one
    // of them a "BenchSpawner" too): only those made here are counted.
    static std::set<OrnProp*> before;
    ForEachBenchProp([](OrnProp* p) { before.insert(p); });
    CreateProps(&gCrumblingTypeFile, &gCrumblingLevelFile, kCrumblingTypes, level, "crumbling");
    ForEachBenchProp([](OrnProp* p) {
        if (before.count(p)) return;
        // The spawners' pools are updated beside the 200, as part of their spawners' work.
        if (std::string(p->descriptor->name) == "BenchPooledRock") {
            gPooled.push_back(p);
            return;
        }
        if (auto* s = OrnPropCreation_AsBuilt<Stalactite>(p)) gRocks.push_back(s);
        if (auto* s = OrnPropCreation_AsBuilt<PlatformCrumbling>(p)) gSlabs.push_back(s);
        if (auto* s = OrnPropCreation_AsBuilt<PillarLeaning>(p)) gPillars.push_back(s);
        if (auto* s = OrnPropCreation_AsBuilt<IceBergCrusher>(p)) gCrushers.push_back(s);
        gCrumbling.push_back(p);
    });
    if (int(gCrumbling.size()) != 200 || int(gSlabs.size()) != kSlabs ||
        int(gPillars.size()) != kPillars || int(gCrushers.size()) != kCrushers) {
        fprintf(stderr, "props bench: made %d crumbling props (%d slabs, %d pillars)\n",
                int(gCrumbling.size()), int(gSlabs.size()), int(gPillars.size()));
        return false;
    }
    started = 1;
    return true;
}

void RestartCrumbling() {
    OrnRand_SetSeed(6161);
    viewSeed = 88;
    gb.levelTime = 0.0f;
    // Spared, so that his state stays the same; the rocks still test him.
    gb.hero->invulnerable = 1;
    for (OrnProp* p : gCrumbling)
        p->Reset();
    for (int i = 0; i < kSlabs + kPillars; i++) {
        OrnProp* platform = i < kSlabs ? static_cast<OrnProp*>(gSlabs[i]) : gPillars[i - kSlabs];
        BenchRider& r = gCrumblingRiders[i];
        r.Place(platform->matrix ? platform->matrix->GetTranslation() : OrnVector3(0, 0, 0));
        Message_PlatformRider ride;
        ride.id = kMsgPlatformAttach;
        ride.rider = &r;
        platform->Message(&ride);
        OrnMessage landed{kMsgLandingNotice};
        platform->Message(&landed);
    }
    for (OrnProp* p : gCrumbling) {
        OrnMessage activate{51};
        if (OrnPropCreation_AsBuilt<StalactiteSpawner>(p)) p->Message(&activate);
    }
}

void CrumblingFrame() {
    gb.levelTime += gUpdateTimeDelta;
    for (size_t i = 0; i < gRocks.size(); i++) {
        Stalactite* s = gRocks[i];
        if (s->State() != kStalactiteInactive) continue;
        Message_SpawnProp drop;
        drop.matrix.SetTranslation(Round(gb.hero->movement.pos, int(i), int(gRocks.size()), 150.0f,
                                         gb.hero->movement.pos.y + 2000.0f));
        s->Message(&drop);
    }
    for (OrnProp* p : gCrumbling)
        p->Update();
    for (OrnProp* p : gPooled)
        p->Update();
    for (OrnProp* p : gCrumbling)
        p->Draw();
    for (OrnProp* p : gPooled)
        p->Draw();
}

void BM_CrumblingFrame(benchmark::State& state) {
    if (!StartCrumbling()) {
        state.SkipWithError("the crumbling props could not be made");
        return;
    }
    BenchNullBackend discard;
    BenchBackend installed(&discard);
    gLevelView.Use();
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartCrumbling();
    for (int f = 0; f < kCrumblingWarmFrames; f++)
        CrumblingFrame();
    int shaking = 0, falling = 0, moving = 0;
    for (PlatformCrumbling* s : gSlabs)
        shaking += s->shaking;
    for (PillarLeaning* p : gPillars)
        shaking += p->leaning;
    for (Stalactite* s : gRocks)
        falling += s->State() == kStalactiteFall;
    for (IceBergCrusher* c : gCrushers)
        moving += c->shuttle.hasPath && c->fsm.GetState() == kCrusherMoving;
    if (shaking != kSlabs + kPillars || falling == 0 || moving != kCrushers) {
        fprintf(stderr, "props bench: %d shaking, %d falling, %d crushers moving\n", shaking,
                falling, moving);
        state.SkipWithError("the crumbling props' work is not what it should be");
        return;
    }
    for (auto _ : state)
        CrumblingFrame();
    gb.hero->invulnerable = 0;
    state.counters["falling"] = falling;
}
BENCHMARK(BM_CrumblingFrame)->Unit(benchmark::kMicrosecond);

} // namespace

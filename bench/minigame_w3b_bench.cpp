// The boulder game in the demo disc's level "w3b", taken from the level as it loads.
//
// One frame of its play at its busiest: all five boulders rolling down their lanes, each
// emitting its dust and fire, both dragons walking the companion's path, the game's rules (the
// companion's walk, its stretches and the hits of boulders against dragons and companion: the
// dragons walk far behind the lanes' crossings and the companion waits at its far end, so that
// nothing is hit), and the dust, fire and spark systems updated. Each frame holds the board
// where it is: the boulders' progress, the dragons' places and the companion's walk are put back
// after the update.
//
// Before the timing it checks its board, and 300 frames run twice from a restart must hash
// alike. Target: well under 0.5 ms of CPU a frame in Release.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/backend.h"
#include "bench/demolevel.h"
#include "bench/runsagree.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/particles.h"
#include "engine/input/nyxinput.h"
#include "engine/scene/creationtable.h"
#include "game/effects/gameparticles.h"
#include "game/effects/sparkparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hero/rusko.h"
#include "game/minigames/boulder.h"

namespace {

OrnHeap gLevelHeap;
View gLevelView;
MiniGame3BBoulder* gGame = nullptr;

bool StartLevel() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!Bench_LoadDemoLevel("minigame w3b bench", kLevelW3b, &gLevelHeap, &gLevelView))
        return false;
    OrnSceneManager* scene = gb.sceneManager;
    gGame = OrnPropCreation_AsBuilt<MiniGame3BBoulder>(scene->FindProp("MiniGame3BBoulder"));
    if (!gGame || !gGame->complete) {
        fprintf(stderr, "minigame w3b bench: the level has no complete boulder game\n");
        return false;
    }
    started = 1;
    return true;
}

// The boulders roll at staggered places; the dragons walk near the companion's home, the
// companion waits at the path's far end, more than 1000 from both.
const float kRollAt[kBoulderLanes] = {0.1f, 0.25f, 0.4f, 0.55f, 0.7f};
const float kDragonAt[kBoulderDragons] = {0.02f, 0.06f};
const float kCompanionAt = 0.98f;
MGDragon gDragonHeld[kBoulderDragons];

void ParticleSystems(void (*each)(OrnBaseParticleSystem*)) {
    OrnBaseParticleSystem* systems[] = {gb.footDustParticleSystem, gb.fireParticleSystem,
                                        gb.sparkParticleSystem};
    for (OrnBaseParticleSystem* s : systems)
        if (s) each(s);
}

void BoulderRestart() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    MiniGame3BBoulder* g = gGame;
    ParticleSystems([](OrnBaseParticleSystem* s) { s->DestroyAllParticles(); });
    // Their clocks too: a clock run on by the timing would age the particles otherwise.
    for (OrnParticleSystem* s : {static_cast<OrnParticleSystem*>(gb.footDustParticleSystem),
                                 static_cast<OrnParticleSystem*>(gb.fireParticleSystem)})
        if (s) s->time = 0.0f;
    g->fsm.SetState(g, kBoulderGamePlay, true);
    g->lane = 2;
    g->laneBlend = 2.0f;
    g->returning = 0;
    g->segment = kBoulderMarkers - 1;
    g->spawnTimer = 1000.0f; // no spawns: the board stays as set
    g->ruskoProgress = kCompanionAt;
    for (int i = 0; i < kBoulderLanes; i++) {
        RollingBoulder* b = g->boulders[i];
        b->Reset();
        b->Enable();
        b->state = kBoulderRolling;
        b->progress = kRollAt[i];
    }
    for (int i = 0; i < kBoulderDragons; i++) {
        MGDragon* d = g->dragons[i];
        d->Reset();
        d->Enable();
        d->state = kDragonWalkForward;
        d->walkForward = true;
        d->alpha = 1.0f;
        d->pathFraction = kDragonAt[i];
        d->shownYaw = d->targetYaw = 0.0f;
        float inverse;
        d->targetPos = d->shownPos =
            g->ruskoPath.GetMeasure(kDragonAt[i], &NyxSpline_PositionMixer, &inverse);
        gDragonHeld[i].targetPos = d->targetPos;
    }
}

void BoulderFrame() {
    MiniGame3BBoulder* g = gGame;
    for (RollingBoulder* b : g->boulders)
        b->Update();
    for (MGDragon* d : g->dragons)
        d->Update();
    g->StatePlayUpdate();
    ParticleSystems([](OrnBaseParticleSystem* s) { s->Update(); });
    for (int i = 0; i < kBoulderLanes; i++)
        g->boulders[i]->progress = kRollAt[i];
    for (int i = 0; i < kBoulderDragons; i++) {
        MGDragon* d = g->dragons[i];
        d->pathFraction = kDragonAt[i];
        d->targetPos = d->shownPos = gDragonHeld[i].targetPos;
    }
    g->ruskoProgress = kCompanionAt;
}

// A place's three coordinates (not its padding).
u64 MixPlace(u64 h, const OrnVector3& v) {
    const float xyz[3] = {v.x, v.y, v.z};
    return Bench_Mix(h, xyz, sizeof(xyz));
}

u64 BoulderHash() {
    u64 h = 1469598103934665603ull;
    for (const RollingBoulder* b : gGame->boulders) {
        h = Bench_Mix(h, &b->state, sizeof(b->state));
        h = MixPlace(h, b->pos);
        h = MixPlace(h, b->spin);
    }
    for (const MGDragon* d : gGame->dragons) {
        h = Bench_Mix(h, &d->state, sizeof(d->state));
        h = Bench_Mix(h, &d->shownYaw, sizeof(d->shownYaw));
    }
    h = MixPlace(h, gGame->ruskoPos);
    int counts[3] = {};
    int* at = counts;
    OrnBaseParticleSystem* systems[] = {gb.footDustParticleSystem, gb.fireParticleSystem,
                                        gb.sparkParticleSystem};
    for (OrnBaseParticleSystem* s : systems)
        *at++ = s ? s->particleCount : -1;
    return Bench_Mix(h, counts, sizeof(counts));
}

void BM_BoulderFrame(benchmark::State& state) {
    if (!StartLevel()) {
        state.SkipWithError("no level w3b or no boulder game");
        return;
    }
    BenchLevelFrame setting(true);
    if (!Bench_RunsAgree(state, BoulderRestart, BoulderFrame, BoulderHash)) return;
    BoulderRestart();
    BoulderFrame();
    int rolling = 0, walking = 0;
    for (const RollingBoulder* b : gGame->boulders)
        rolling += b->state == kBoulderRolling && b->HasPath();
    for (const MGDragon* d : gGame->dragons)
        walking += d->Walking();
    const int dust = gb.footDustParticleSystem ? gb.footDustParticleSystem->particleCount : 0;
    if (rolling != kBoulderLanes || walking != kBoulderDragons || dust == 0 ||
        gGame->fsm.GetState() != kBoulderGamePlay) {
        fprintf(stderr, "minigame w3b bench: %d boulders rolling, %d dragons walking, %d dust\n",
                rolling, walking, dust);
        state.SkipWithError("the board is not full");
        return;
    }
    for (auto _ : state)
        BoulderFrame();
    state.counters["boulders"] = rolling;
    state.counters["dragons"] = walking;
    state.counters["dust"] = dust;
}
BENCHMARK(BM_BoulderFrame);

} // namespace

// The vehicles' props in the demo disc's level "w5a", the vehicles' level, whose types they are
// made from at run time (later vehicle work adds its own frames here). One frame: eight
// pulse-laser turrets made round the hero, each firing all the frame long at him 5000 away and
// 3000 above the yard (out of the beam's reach and over the level, so each pulse traces its full
// 21 segments through the level's collision and queues its beams), the laser batch drawn to the
// back end that draws nothing, and 20 water cannonballs in flight, each relaunched from above the
// hero as soon as it is free. Before the timing, a frame must show every turret firing its 21
// segments and balls flying. Target: well under 0.3 ms of CPU per frame in Release.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/backend.h"
#include "bench/demolevel.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/input/nyxinput.h"
#include "game/props/laserlight.h"
#include "game/vehicles/turret.h"
#include "game/vehicles/watercannonball.h"

namespace {

enum { kTurrets = 8, kBalls = 20, kWarmFrames = 60 };
const int kLevelW5a = 7;
const float kHeroDistance = 5000.0f;
const float kHeroHeight = 3000.0f;

OrnHeap gLevelHeap;
View gLevelView;
std::vector<PulseLaserTurret*> gTurrets;
std::vector<WaterCannonBall*> gBalls;
LaserLight* gLight = nullptr;
OrnVector3 gHero;
int gLaunch = 0;

template <typename T> T* Make(const char* type, const OrnVector3& at) {
    OrnProp::loadInfo.Init();
    OrnProp::loadInfo.pos = at;
    OrnProp* made = gb.sceneManager->CreateProp(type);
    T* p = made ? dynamic_cast<T*>(made) : nullptr;
    if (!p) fprintf(stderr, "vehicles bench: no type \"%s\" of its class\n", type);
    return p;
}

// The turrets on a ring 5000 from the hero, each facing him; the balls.
bool StartLevel() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!Bench_LoadDemoLevel("vehicles bench", kLevelW5a, &gLevelHeap, &gLevelView)) return false;
    // The hero held 3000 above the yard, so that the beams pass over everything of the level.
    gHero = gb.hero->GetPosition() + OrnVector3(0.0f, kHeroHeight, 0.0f);
    gb.hero->movement.pos = gHero;
    if (gb.hero->matrix) gb.hero->matrix->SetTranslation(gHero);
    gb.sceneManager->SetActivePoint(gHero);
    gLight = ORN_NEW LaserLight();
    gLight->Init();
    gb.laserLight = gLight;
    for (int i = 0; i < kTurrets; i++) {
        const float a = 6.2831853f * float(i) / float(kTurrets);
        const OrnVector3 at =
            gHero + OrnVector3(kHeroDistance * std::sin(a), 0.0f, kHeroDistance * std::cos(a));
        PulseLaserTurret* t = Make<PulseLaserTurret>("PulseLaserTurret", at);
        if (!t) return false;
        // Facing the hero: -z toward him.
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = at;
        OrnProp::loadInfo.rot = OrnVector3(0.0f, a + 3.14159265f, 0.0f);
        OrnProp::loadInfo.LoadDone();
        *t->matrix = OrnProp::loadInfo.matrix;
        t->range = kHeroDistance + 500.0f;
        gTurrets.push_back(t);
    }
    for (int i = 0; i < kBalls; i++) {
        WaterCannonBall* b = Make<WaterCannonBall>("WaterCannonBall", gHero);
        if (!b) return false;
        gBalls.push_back(b);
    }
    started = 1;
    return true;
}

void Launch(WaterCannonBall* b) {
    const float a = 0.7f * float(gLaunch++);
    b->Spawn(gHero + OrnVector3(600.0f * std::sin(a), 800.0f, 600.0f * std::cos(a)),
             OrnVector3(-150.0f * std::sin(a), 200.0f, -150.0f * std::cos(a)), nullptr);
}

void Restart() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gLaunch = 0;
    for (PulseLaserTurret* t : gTurrets) {
        t->Restart();
        t->laserOn = true;
        t->fsm.SetState(t, kTurretFiring, true);
    }
    for (WaterCannonBall* b : gBalls) {
        b->Reset();
        Launch(b);
    }
}

// Every turret stays in its pulse; the batch is drawn (and emptied); free balls go again.
void Frame() {
    gb.levelTime += gUpdateTimeDelta;
    for (PulseLaserTurret* t : gTurrets) {
        t->pulseTimer = 0.4f;
        t->Update();
    }
    gLight->Draw();
    for (WaterCannonBall* b : gBalls) {
        if (b->state == kBallFree) Launch(b);
        b->Update();
    }
}

void BM_TurretsAndBallsFrame(benchmark::State& state) {
    if (!StartLevel()) {
        state.SkipWithError("no level w5a or no vehicle types");
        return;
    }
    BenchNullBackend discard;
    BenchBackend installed(&discard);
    gUpdateTimeDelta = 1.0f / 60.0f;
    NyxInput pad{}, none{};
    gb.input = &pad;
    gb.nullInput = &none;
    gb.invincible = true;
    Restart();
    for (int f = 0; f < kWarmFrames; f++)
        Frame();
    // One more frame with the batch counted: 21 segments a turret, more than the batch holds,
    // so it is full; every turret firing, and balls in the air.
    static_assert(21 * kTurrets > kLaserLightBeams, "the turrets fill the batch");
    for (PulseLaserTurret* t : gTurrets)
        t->pulseTimer = 0.4f;
    for (PulseLaserTurret* t : gTurrets)
        t->Update();
    const int segments = gLight->Count();
    gLight->Draw();
    int firing = 0, flying = 0;
    for (PulseLaserTurret* t : gTurrets)
        firing += t->fsm.GetState() == kTurretFiring;
    for (WaterCannonBall* b : gBalls)
        flying += b->state == kBallFlying;
    if (segments != kLaserLightBeams || firing != kTurrets || flying == 0) {
        fprintf(stderr, "vehicles bench: %d segments, %d firing, %d balls flying\n", segments,
                firing, flying);
        state.SkipWithError("the turrets do not fill the laser batch, or no ball flies");
        return;
    }
    for (auto _ : state)
        Frame();
    state.counters["segments"] = segments;
    state.counters["flying"] = flying;
    gb.input = gb.nullInput = nullptr;
}
BENCHMARK(BM_TurretsAndBallsFrame);

} // namespace

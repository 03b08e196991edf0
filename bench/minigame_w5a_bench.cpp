// The manned-gun minigames in the demo disc's level "w5a", taken from the level as it loads.
//
// One frame of the pirate shooting's play at its busiest: six pirates charging along their
// paths, three parrots flying at the hero and the cannon's five balls in flight, every ball
// tested against every attacker (the balls fly far above the arena, so that none is hit), the
// doors' timers and the camera's look. Each frame holds the attackers where they are: the
// pirates' progress and the parrots' places are put back after the update.
//
// One frame of the fishing's fight: the fish on the line, struggling, the line's tension
// following its target, the rope rebuilt, the fish placed by its jaw and its ripples emitted
// and updated. Each frame puts the line's end, the tension and the fight's clock back.
//
// One frame of the bird chase's play: its eight birds darting round the play area's rim, the two
// batteries, the catch and battery tests against the companion (held off the area, so that
// nothing is caught), the bird calls, the energy and its meter, the markers round the birds and
// batteries and the chase's HUD (the count, the clock, the energy wedge, the battery icon)
// drawn. Each frame puts the energy back.
//
// Before the timing each checks its scene, and 300 frames run twice from a restart must hash
// alike. Target: well under 0.5 ms of CPU a frame in Release each.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/backend.h"
#include "bench/demolevel.h"
#include "bench/runsagree.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/input/nyxinput.h"
#include "engine/scene/creationtable.h"
#include "engine/system/system.h"
#include "engine/text/font.h"
#include "game/effects/ripple.h"
#include "game/framework/gamecodes.h"
#include "game/hero/rusko.h"
#include "game/minigames/birdchase.h"
#include "game/minigames/fishing.h"
#include "game/minigames/pirateshooting.h"
#include "game/vehicles/watercannonball.h"

namespace {

OrnHeap gLevelHeap;
View gLevelView;
MiniGame5APirateShooting* gPirates = nullptr;
HarpoonGun* gGun = nullptr;

bool StartLevel() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!Bench_LoadDemoLevel("minigame w5a bench", kLevelW5a, &gLevelHeap, &gLevelView))
        return false;
    OrnSceneManager* scene = gb.sceneManager;
    gPirates = OrnPropCreation_AsBuilt<MiniGame5APirateShooting>(
        scene->FindProp("MiniGame5APirateShooting"));
    gGun = OrnPropCreation_AsBuilt<HarpoonGun>(scene->FindProp("HarpoonGun"));
    if (!gPirates || !gPirates->cannon || !gGun || !gGun->fish) {
        fprintf(stderr, "minigame w5a bench: the level has no pirate shooting or harpoon gun\n");
        return false;
    }
    started = 1;
    return true;
}

// ---- the pirate shooting ----

const float kPirateT = 0.4f;
OrnVector3 gParrotAt[kParrotPool];

void PiratesRestart() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    MiniGame5APirateShooting* g = gPirates;
    for (MGPirate& p : g->pirates)
        p.Restart();
    for (MGParrot& q : g->parrots)
        q.Restart();
    g->fsm.SetState(g, kPirateGamePlay, true);
    g->launched = kPirateAttackers; // no launches: the board stays as set
    for (int i = 0; i < kPiratePool; i++) {
        MGPirate& p = g->pirates[i];
        p.active = true;
        p.pathIndex = i;
        p.path = g->paths[i];
        p.state = kPirateCharging;
        p.t = kPirateT;
    }
    for (int i = 0; i < kParrotPool; i++) {
        MGParrot& q = g->parrots[i];
        q.active = true;
        OrnVector3 start(-600.0f + 600.0f * float(i), 0.0f, 2700.0f), dir(0.0f, 0.0f, -1.0f);
        q.Spawn(start, dir);
        q.state = kParrotFlying;
        gParrotAt[i] = q.Position();
    }
    for (int i = 0; i < kCannonBalls; i++) {
        WaterCannonBall* b = g->cannon->balls[i];
        if (!b) continue;
        b->state = kBallFlying;
        b->position = OrnVector4(-400.0f + 200.0f * float(i), 5000.0f, 3000.0f, 0.0f);
    }
}

void PiratesFrame() {
    MiniGame5APirateShooting* g = gPirates;
    g->StatePlayUpdate();
    for (MGPirate& p : g->pirates)
        p.t = kPirateT;
    for (int i = 0; i < kParrotPool; i++)
        g->parrots[i].placement.SetTranslation(gParrotAt[i]);
}

u64 PiratesHash() {
    u64 h = 1469598103934665603ull;
    for (const MGPirate& p : gPirates->pirates) {
        h = Bench_Mix(h, &p.state, sizeof(p.state));
        h = Bench_Mix(h, p.placement.m, sizeof(p.placement.m));
    }
    for (const MGParrot& q : gPirates->parrots)
        h = Bench_Mix(h, &q.state, sizeof(q.state));
    h = Bench_Mix(h, &gPirates->remaining, sizeof(gPirates->remaining));
    return h;
}

void BM_PirateShootingFrame(benchmark::State& state) {
    if (!StartLevel()) {
        state.SkipWithError("no level w5a or no minigame types");
        return;
    }
    BenchLevelFrame setting(true);
    if (!Bench_RunsAgree(state, PiratesRestart, PiratesFrame, PiratesHash)) return;
    PiratesRestart();
    PiratesFrame();
    int charging = 0, flying = 0, balls = 0;
    for (const MGPirate& p : gPirates->pirates)
        charging += p.state == kPirateCharging && p.path;
    for (const MGParrot& q : gPirates->parrots)
        flying += q.state == kParrotFlying;
    for (int i = 0; i < kCannonBalls; i++)
        balls += gPirates->Ball(i, kBallFlying, kBallFlying) != nullptr;
    if (charging != kPiratePool || flying != kParrotPool || balls != kCannonBalls ||
        gPirates->fsm.GetState() != kPirateGamePlay) {
        fprintf(stderr, "minigame w5a bench: %d pirates charging, %d parrots flying, %d balls\n",
                charging, flying, balls);
        state.SkipWithError("the arena is not full");
        return;
    }
    for (auto _ : state)
        PiratesFrame();
    state.counters["pirates"] = charging;
    state.counters["parrots"] = flying;
    state.counters["balls"] = balls;
}
BENCHMARK(BM_PirateShootingFrame);

// ---- the fishing's fight ----

OrnVector3 gLineEnd;

void FightRestart() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    HarpoonGun* g = gGun;
    OrnMessage man{kMsgEnterMountable};
    if (g->fsm.GetState() == kTurretIdle) g->Message(&man);
    g->SetTurretPY(-0.2f, 0.0f);
    g->fsm.SetState(g, kTurretFiring, true);
    g->fishState = kFishHooked;
    g->shotPhase = kShotHooked;
    gLineEnd = g->aimPoint + g->forward * 1200.0f;
    g->ropeEnd = gLineEnd;
    g->ropeStart = g->GetTargetNodePos();
    g->tension = 0.6f;
    g->fishPull = 0.0f;
    g->fightTimer = 2.0f;
    g->nextRippleTime = 0.0f;
    g->fishYaw = g->fishYawTarget = 0.0f;
    g->strain = 0.0f;
    g->slack = 1.0f;
    g->fightTarget = gLineEnd;
    g->promptShown[0] = g->promptShown[1] = 0.0f;
    gb.levelTime = 0.0f;
    // The ripples of an earlier run go: a full block would take no new ones.
    if (g->ripple) g->ripple->front = g->ripple->end;
    g->FishSetPos(gLineEnd);
}

void FightFrame() {
    HarpoonGun* g = gGun;
    g->Update();
    if (g->ripple) g->ripple->Update();
    gb.levelTime += gUpdateTimeDelta;
    g->ropeEnd = gLineEnd;
    g->tension = 0.6f;
    g->fightTimer = 2.0f;
}

u64 FightHash() {
    u64 h = 1469598103934665603ull;
    h = Bench_Mix(h, &gGun->fishState, sizeof(gGun->fishState));
    h = Bench_Mix(h, &gGun->fishPull, sizeof(float));
    h = Bench_Mix(h, &gGun->strain, sizeof(float));
    h = Bench_Mix(h, &gGun->fishYaw, sizeof(float));
    h = Bench_Mix(h, &gGun->rope.numSegments, sizeof(int));
    return h;
}

void BM_FishingFightFrame(benchmark::State& state) {
    if (!StartLevel()) {
        state.SkipWithError("no level w5a or no minigame types");
        return;
    }
    BenchLevelFrame setting(true);
    if (!Bench_RunsAgree(state, FightRestart, FightFrame, FightHash)) return;
    FightRestart();
    for (int f = 0; f < 60; f++)
        FightFrame();
    const int ripples = gGun->ripple ? gGun->ripple->LiveCount() : 0;
    if (gGun->fishState != kFishHooked || gGun->rope.numSegments != 1 || ripples == 0) {
        fprintf(stderr, "minigame w5a bench: fish state %d, %d rope segments, %d ripples\n",
                gGun->fishState, gGun->rope.numSegments, ripples);
        state.SkipWithError("the fish is not on the line, or no rope or ripples");
        return;
    }
    for (auto _ : state)
        FightFrame();
    state.counters["ripples"] = ripples;
}
BENCHMARK(BM_FishingFightFrame);

// ---- the bird chase ----

MiniGame5ABirdChase* gChase = nullptr;
Font* gChaseFont = nullptr;

bool StartChase() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    gChase = OrnPropCreation_AsBuilt<MiniGame5ABirdChase>(
        gb.sceneManager->FindProp("MiniGame5ABirdChase"));
    // The font the minigame frame draws its HUDs with.
    System_StartModules({kSystemFonts});
    gChaseFont = Font::Create("Font_FrontEnd", 1);
    if (!gChase || !gChaseFont || !gb.companion) {
        fprintf(stderr, "minigame w5a bench: the level has no bird chase, companion or font\n");
        return false;
    }
    started = 1;
    return true;
}

void ChaseRestart() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gb.levelTime = 0.0f;
    MiniGame5ABirdChase* g = gChase;
    g->fsm.SetState(g, kBirdChaseGameReady, true);
    g->fsm.SetState(g, kBirdChasePlayGame, true);
    g->birdCallTimer = 0.0f;
    // The companion well off the area, so that the tests run and nothing is caught.
    gb.companion->movement.pos = OrnVector3(0.0f, -5000.0f, 0.0f);
}

void ChaseFrame() {
    MiniGame5ABirdChase* g = gChase;
    gb.levelTime += gUpdateTimeDelta;
    g->StatePlayGameUpdate();
    for (MGBC_Bird* b : g->birds)
        b->Update();
    for (int i = 0; i < g->batteryCount; i++)
        g->batteries[i]->Update();
    g->Draw();
    MiniGame5ABirdChasehudData.DrawHUD(gChaseFont);
    MiniGame5ABirdChasehudData.energy = 1.0f;
}

u64 ChaseHash() {
    u64 h = 1469598103934665603ull;
    for (const MGBC_Bird* b : gChase->birds) {
        h = Bench_Mix(h, &b->movement.pos, sizeof(b->movement.pos));
        h = Bench_Mix(h, &b->caught, sizeof(b->caught));
    }
    h = Bench_Mix(h, &MiniGame5ABirdChasehudData.birdsLeft, sizeof(int));
    h = Bench_Mix(h, &MiniGame5ABirdChasehudData.shownEnergy, sizeof(float));
    return h;
}

void BM_BirdChaseFrame(benchmark::State& state) {
    if (!StartChase()) {
        state.SkipWithError("no level w5a or no bird chase");
        return;
    }
    BenchLevelFrame setting(true);
    if (!Bench_RunsAgree(state, ChaseRestart, ChaseFrame, ChaseHash)) return;
    ChaseRestart();
    for (int f = 0; f < 60; f++)
        ChaseFrame();
    int flying = 0, waiting = 0;
    for (const MGBC_Bird* b : gChase->birds)
        flying += b && !b->IsCollected() && b->fsm.GetState() == kBirdFly;
    for (int i = 0; i < gChase->batteryCount; i++)
        waiting += gChase->batteries[i] && !gChase->batteries[i]->IsCollected();
    if (gChase->fsm.GetState() != kBirdChasePlayGame || flying != kBirdChaseBirds || waiting != 2 ||
        MiniGame5ABirdChasehudData.birdsLeft != kBirdChaseBirds) {
        fprintf(stderr, "minigame w5a bench: chase state %d, %d birds flying, %d batteries\n",
                gChase->fsm.GetState(), flying, waiting);
        state.SkipWithError("the chase is not in play with eight birds and two batteries");
        return;
    }
    for (auto _ : state)
        ChaseFrame();
    state.counters["birds"] = flying;
}
BENCHMARK(BM_BirdChaseFrame);

} // namespace

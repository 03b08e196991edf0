// The river crossing in the demo disc's level "w3a", taken from the level as it loads.
//
// One frame of its play at its busiest: the lanes switched on, all 22 lane props drifting along
// their paths (the logs sinking in their stretches, the crocodiles snapping, the canoes placing
// their spheres and their figures at the bow), the four figures turning to the hero and
// throwing their berries when he is in reach, the berries flying, the gadget part kept on its
// crocodile, and the hero's contact test, his message 2 sent to the scene with mask 2, the
// crocodiles among its receivers. The hero rides the carrier crocodile in the middle lane (put
// on it each frame), so its snaps find him, the canoe 290 behind it keeps him in reach and the
// first lane's canoes pass him; his health is put back each frame. The lanes loop, so the timed
// frames sweep every meeting of the figures with him. A restart puts back the lane props' and
// figures' places, clips and timers as the level made them.
//
// Before the timing it checks its board, and 300 frames run twice from a restart must hash
// alike. Target: well under 0.5 ms of CPU a frame in Release.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/demolevel.h"
#include "bench/runsagree.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/scene/creationtable.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/minigames/minigame.h"
#include "game/minigames/rivercrossing.h"
#include "game/props/movers/throwableprop.h"
#include "game/triggers/eventmessage.h"

namespace {

const int kLaneProps = 22;
const int kFigures = 4;
const int kLoopFrames = 1320;

OrnHeap gLevelHeap;
View gLevelView;
MiniGame3AFrogger* gCrossing = nullptr;
PlatformSharePath* gLane[kLaneProps];
int gLaneCount = 0;
CanibalCanoeFront* gFigure[kFigures];
int gFigureCount = 0;

// Each lane prop's drift as the level made it, put back at each restart.
struct LaneStart {
    float pathT, heightOffset, targetHeightOffset, biteTimer;
    OrnVector3 pos;
    Matrix matrix;
    OrnAnimScript clip;
};
LaneStart gLaneStart[kLaneProps];
OrnVector3 gBerryStart[kFigures]; // where each berry was made; a berry in hand keeps its last place
OrnAnimScript gFigureClip[kFigures];

bool StartLevel() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!Bench_LoadDemoLevel("minigame w3a bench", kLevelW3a, &gLevelHeap, &gLevelView))
        return false;
    gCrossing =
        OrnPropCreation_AsBuilt<MiniGame3AFrogger>(gb.sceneManager->FindProp("MiniGame3AFrogger"));
    if (!gCrossing || !gCrossing->carrier) {
        fprintf(stderr, "minigame w3a bench: the level has no river crossing with its carrier\n");
        return false;
    }
    gLaneCount = gFigureCount = 0;
    for (int i = 0; i < gCrossing->LanePropCount() && gLaneCount < kLaneProps; i++) {
        auto* p = static_cast<PlatformSharePath*>(gCrossing->LaneProp(i));
        if (!p) continue;
        LaneStart& s = gLaneStart[gLaneCount];
        s.pathT = p->pathT;
        s.heightOffset = p->heightOffset;
        s.targetHeightOffset = p->targetHeightOffset;
        auto* croc = OrnPropCreation_AsBuilt<Croc>(p);
        s.biteTimer = croc ? croc->biteTimer : 0.0f;
        s.pos = p->movement.pos;
        if (p->matrix) s.matrix = *p->matrix;
        if (p->animScript) s.clip = *p->animScript;
        gLane[gLaneCount++] = p;
        auto* canoe = OrnPropCreation_AsBuilt<CanibalCanoe>(p);
        if (!canoe || !canoe->front || gFigureCount >= kFigures) continue;
        if (canoe->front->berry) gBerryStart[gFigureCount] = canoe->front->berry->movement.pos;
        if (canoe->front->animScript) gFigureClip[gFigureCount] = *canoe->front->animScript;
        gFigure[gFigureCount++] = canoe->front;
    }
    started = 1;
    return true;
}

void CrossingRestart() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gb.levelTime = 0.0f;
    gb.gameStateData.SetDorvinCurrentHealth(3);
    OrnMessage off{kMsgDeactivate};
    gCrossing->Message(&off);
    for (int i = 0; i < gLaneCount; i++) {
        PlatformSharePath* p = gLane[i];
        const LaneStart& s = gLaneStart[i];
        p->Reset();
        p->pathT = s.pathT;
        p->heightOffset = s.heightOffset;
        p->targetHeightOffset = s.targetHeightOffset;
        p->movement.pos = s.pos;
        if (p->matrix) *p->matrix = s.matrix;
        if (p->animScript) *p->animScript = s.clip;
        if (Croc* croc = OrnPropCreation_AsBuilt<Croc>(p)) croc->biteTimer = s.biteTimer;
    }
    for (int i = 0; i < gFigureCount; i++) {
        CanibalCanoeFront* f = gFigure[i];
        f->health = 2;
        f->deathTime = f->previousDeathTime = 0.0f;
        f->relativeYaw = 0.0f;
        f->entryDone = false;
        f->collisionInfo.enabled = true;
        if (f->animScript) *f->animScript = gFigureClip[i];
        f->target = f->previousTarget = gb.HeroCharacter();
        f->fsm.SetState(f, kFrontIdle, true);
        f->stateTimer = 0.0f; // a throw as soon as the hero is in reach
        if (ThrowableProp* b = f->berry) {
            b->stateMachine.SetState(b, kThrowableIdle, true);
            b->fadeTimer = 0.0f;
            b->flags = 0;
            b->movement.Reset();
            b->movement.pos = gBerryStart[i];
            b->movement.vel = OrnVector3(0.0f, 0.0f, 0.0f);
            b->SetRespawn(false);
        }
    }
    // On the carrier as its drift was put back.
    gb.hero->SetPosition(MiniGame_PropPosition(gCrossing->carrier), 0.0f, nullptr);
    OrnMessage on{kMsgActivate};
    gCrossing->Message(&on);
}

void CrossingFrame() {
    gb.levelTime += gUpdateTimeDelta;
    for (int i = 0; i < gLaneCount; i++)
        gLane[i]->Update();
    for (int i = 0; i < gFigureCount; i++) {
        gFigure[i]->Update();
        if (gFigure[i]->berry) gFigure[i]->berry->Update();
    }
    gCrossing->Update();
    Dorvin* hero = gb.hero;
    hero->movement.pos = MiniGame_PropPosition(gCrossing->carrier);
    if (hero->matrix) hero->matrix->SetTranslation(hero->movement.pos);
    hero->invulnerableTime = 0.0f;
    gb.gameStateData.SetDorvinCurrentHealth(3);
    hero->CollideWithEnemies();
}

// A place's three coordinates (not its padding).
u64 MixPlace(u64 h, const OrnVector3& v) {
    const float xyz[3] = {v.x, v.y, v.z};
    return Bench_Mix(h, xyz, sizeof(xyz));
}

u64 CrossingHash() {
    u64 h = 1469598103934665603ull;
    for (int i = 0; i < gLaneCount; i++) {
        const PlatformSharePath* p = gLane[i];
        h = Bench_Mix(h, &p->pathT, sizeof(p->pathT));
        h = Bench_Mix(h, &p->heightOffset, sizeof(p->heightOffset));
        h = MixPlace(h, p->movement.pos);
        if (const Croc* croc = OrnPropCreation_AsBuilt<Croc>(const_cast<PlatformSharePath*>(p)))
            h = Bench_Mix(h, &croc->biteTimer, sizeof(croc->biteTimer));
    }
    for (int i = 0; i < gFigureCount; i++) {
        const CanibalCanoeFront* f = gFigure[i];
        const int s = f->fsm.GetState();
        h = Bench_Mix(h, &s, sizeof(s));
        h = Bench_Mix(h, &f->health, sizeof(f->health));
        h = Bench_Mix(h, &f->relativeYaw, sizeof(f->relativeYaw));
        if (f->berry) {
            const ThrowableProp* b = f->berry;
            const int bs = b->GetState();
            h = Bench_Mix(h, &bs, sizeof(bs));
            h = MixPlace(h, b->model ? b->model->placement.GetTranslation() : b->movement.pos);
        }
    }
    return h;
}

void BM_CrossingFrame(benchmark::State& state) {
    if (!StartLevel()) {
        state.SkipWithError("no level w3a or no river crossing");
        return;
    }
    BenchLevelFrame setting(true);
    if (!Bench_RunsAgree(state, CrossingRestart, CrossingFrame, CrossingHash)) return;
    // The board: every lane prop on and drifting, every figure with its berry, and within a
    // loop of the slowest lane (22 s) three figures have come within reach of the hero and
    // thrown (the middle lane's second canoe keeps 1160 from the carrier, out of reach), and
    // the carrier's snaps have found him in the contact test.
    CrossingRestart();
    int thrown = 0, bites = 0;
    bool threw[kFigures] = {};
    for (int f = 0; f < kLoopFrames; f++) {
        CrossingFrame();
        bites += gb.gameStateData.GetDorvinCurrentHealth() < 3;
        for (int i = 0; i < gFigureCount; i++)
            if (gFigure[i]->berry && gFigure[i]->berry->GetState() == kThrowableThrow &&
                !threw[i]) {
                threw[i] = true;
                thrown++;
            }
    }
    int drifting = 0, berries = 0;
    for (int i = 0; i < gLaneCount; i++)
        drifting += !(gLane[i]->groupMask & kGroupDisabled) && gLane[i]->state == kShareMoving;
    for (int i = 0; i < gFigureCount; i++)
        berries += gFigure[i]->berry != nullptr;
    if (drifting != kLaneProps || gFigureCount != kFigures || berries != kFigures ||
        thrown != kFigures - 1 || bites == 0) {
        fprintf(stderr,
                "minigame w3a bench: %d lane props drifting, %d figures, %d berries, %d thrown, "
                "%d bites\n",
                drifting, gFigureCount, berries, thrown, bites);
        state.SkipWithError("the board is not full");
        return;
    }
    for (auto _ : state)
        CrossingFrame();
    state.counters["laneProps"] = drifting;
    state.counters["figures"] = gFigureCount;
    state.counters["bites"] = bites;
}
BENCHMARK(BM_CrossingFrame);

} // namespace

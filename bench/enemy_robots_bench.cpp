// The laboratory's robots and turrets in "w3a", a part of the enemy benchmark's program.
//
// Fifty security robots and fifty science robots made at run time in rings round the hero's
// start, within the distances at which they notice him, so that they swing, charge and (the
// security robots) fire into a pool of 64 bolts, updated and drawn each frame; each with its
// line of sight and collision among the level's 2,000 props. Each type has its 300-frame hash
// check, must attack in it and has its frame timed (target: well under 1 ms of CPU in Release).
//
// Two hundred pop-up turrets on a grid round the hero answer the hero's auto-aim query (41)
// each frame, and four of them a light-gun hit; a hit one breaks on its next update and is made
// whole again after it (target: under 0.3 ms). The robots and turrets answer masks 2, 4 and 6:
// the last benchmark times the projectile benchmark's shots with them on and off.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/backend.h"
#include "bench/enemybench.h"
#include "console/gx/gxstate.h"
#include "engine/core/globals.h"
#include "engine/anim/animation.h"
#include "engine/core/heap.h"
#include "engine/input/nyxinput.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "game/enemies/laserbolt.h"
#include "game/enemies/popuplaserturret.h"
#include "game/enemies/sciencebot.h"
#include "game/enemies/securitybot.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/framework/projectilemessages.h"
#include "game/hero/dorvin.h"
#include "game/hero/weapontarget.h"

namespace {

enum { kRobotsEach = 50, kRobotTypes = 2, kTurrets = 200, kBoltPool = 64, kTurretHits = 4 };
const char* const kRobotTypeNames[kRobotTypes] = {"SecurityBot", "ScienceBot"};
// The query's reach round the hero, as his own aim sends it.
const float kAimRange = 1300.0f;

std::vector<Enemy*> gRobots[kRobotTypes];
std::vector<PopupLaserTurret*> gTurrets;
ProjectileManagerDescriptor gBoltType;
SecurityBotLaser_ProjMgr_01* gBolts = nullptr;
ProjectileManager* gLevelBolts = nullptr;
int gNextHit = 0;
long gBoltFrames = 0; // live bolts summed over the frames run

// The robots in rings round the hero's start (the security robots 250 to 740 off, inside the
// reach of their shot; the science robots 150 to 444, inside the 500 at which they notice
// him) and the pool of 64 bolts over the level type's material and life span. Null when made,
// else what stopped it.
const char* MakeRobots() {
    if (!EnemyBench_StartLevel()) return "no level w3a";
    // Each robot's skeleton is one of the engine's animations.
    if (kAnimInstances - Animation::InstanceCount() < kRobotTypes * kRobotsEach)
        return "the engine's animations are spent";
    const OrnVector3 start = gb.hero->GetPosition();
    for (int k = 0; k < kRobotTypes; k++) {
        for (int i = 0; i < kRobotsEach; i++) {
            OrnProp* p = gb.sceneManager->CreateProp(kRobotTypeNames[k]);
            Enemy* e = nullptr;
            if (k == 0) e = OrnPropCreation_AsBuilt<SecurityBot>(p);
            if (k == 1) e = OrnPropCreation_AsBuilt<ScienceBot>(p);
            if (!e) return k == 0 ? "no SecurityBot type" : "no ScienceBot type";
            const float a = 0.41f * float(i) + 2.1f * float(k);
            const float r = k == 0 ? 250.0f + 10.0f * float(i) : 150.0f + 6.0f * float(i);
            e->movement.startPos = start + OrnVector3(r * std::sin(a), 0.0f, -r * std::cos(a));
            e->Resolve();
            if (!e->model || !e->model->animation) return "a robot has no skeleton";
            gRobots[k].push_back(e);
        }
    }
    SecurityBotDescriptor* security = static_cast<SecurityBot*>(gRobots[0][0])->Type();
    gLevelBolts = security->laser;
    if (!gLevelBolts || !gLevelBolts->Type()) return "no SecurityBotLaser_ProjMgr_01 in level w3a";
    gBoltType.Init();
    gBoltType.maxProjectiles = kBoltPool;
    gBoltType.lifeSpan = gLevelBolts->Type()->lifeSpan;
    gBoltType.material = gLevelBolts->Type()->material;
    gBolts = ORN_NEW SecurityBotLaser_ProjMgr_01();
    gBolts->descriptor = &gBoltType;
    gBolts->Init();
    gBolts->LoadDone();
    return nullptr;
}

// The turrets on a grid of 20 by 10 at 120 apart, centred 400 north of the hero's start, made
// switched off.
const char* MakeTurrets() {
    if (!EnemyBench_StartLevel()) return "no level w3a";
    const OrnVector3 start = gb.hero->GetPosition();
    for (int i = 0; i < kTurrets; i++) {
        OrnProp::loadInfo.Init();
        OrnProp::loadInfo.pos = start + OrnVector3(-1140.0f + 120.0f * float(i % 20), 0.0f,
                                                   -400.0f - 540.0f + 120.0f * float(i / 20));
        OrnProp* p = gb.sceneManager->CreateProp("PopupLaserTurret");
        PopupLaserTurret* t = OrnPropCreation_AsBuilt<PopupLaserTurret>(p);
        if (!t) return "no PopupLaserTurret type";
        t->Disable();
        gTurrets.push_back(t);
    }
    return nullptr;
}

// The robots, their bolts and the turrets, one set; false with the benchmark's error set when
// it cannot be made.
bool Started(benchmark::State& state) {
    static int started = 0;
    static const char* error = nullptr;
    return EnemyBench_HaveSet(
        state, &started, &error,
        [] {
            for (auto& set : gRobots)
                set.clear();
            gTurrets.clear();
            error = nullptr;
        },
        []() -> const char* {
            const char* made = MakeRobots();
            return made ? made : MakeTurrets();
        });
}

void RestartRobots() {
    EnemyBench_Restart(7171, 66);
    for (PopupLaserTurret* t : gTurrets)
        t->Disable();
    for (auto& set : gRobots)
        for (Enemy* e : set) {
            e->Enable();
            e->Restart();
            e->SetState(kEnemyIdle, true);
            e->lineOfSight.Reset();
            // What a restart keeps (the pattern's place, the kind of the last killing hit)
            // goes back to its start too, so that every run begins alike.
            LabRobot* r = static_cast<LabRobot*>(e);
            r->attackIndex = 0;
            r->chargeSoundOn = false;
        }
    for (Enemy* e : gRobots[1])
        static_cast<ScienceBot*>(e)->spinDeath = false;
    if (gBolts) gBolts->DestroyAll();
}

// One set's frame: the robots, the bolts (updated and drawn) and the hero's contact test.
void RobotFrame(int kind) {
    gb.levelTime += gUpdateTimeDelta;
    for (Enemy* e : gRobots[kind])
        e->Update();
    gBolts->Update();
    gBolts->Draw();
    GX_FlushBatch();
    gBoltFrames += gBolts->LiveCount();
    gb.hero->invulnerableTime = 0.0f;
    gb.gameStateData.SetDorvinCurrentHealth(3);
    gb.hero->CollideWithEnemies();
}

// Every robot of both sets off (the other set's contacts would keep the hero unhurtable).
void RobotsOff() {
    for (auto& set : gRobots)
        for (Enemy* e : set)
            e->Disable();
}

// 0 the security robots, 1 the science robots; each run from a restart after its hash check,
// the other set off, the security robots firing into the pool of 64.
void BM_RobotFrame(benchmark::State& state) {
    if (!Started(state)) return;
    const int kind = int(state.range(0));
    gUpdateTimeDelta = 1.0f / 60.0f;
    NyxInput pad{}, none{};
    gb.input = &pad;
    gb.nullInput = &none;
    BenchNullBackend backend;
    BenchBackend installed(&backend);
    SecurityBotDescriptor* security = static_cast<SecurityBot*>(gRobots[0][0])->Type();
    security->laser = gBolts;
    auto restart = [kind] {
        RestartRobots();
        for (Enemy* e : gRobots[1 - kind])
            e->Disable();
    };
    gBoltFrames = 0;
    const int attackFrames =
        CheckedAttackFrames(state, gRobots[kind], "robot", restart, [kind] { RobotFrame(kind); });
    if (attackFrames >= 0 && kind == 0 && gBoltFrames == 0) {
        state.SkipWithError("no security robot fired a bolt in the run");
    } else if (attackFrames >= 0) {
        // The live bolts of a frame of the two runs, on average.
        const float bolts = float(gBoltFrames) / float(2 * kHashFrames);
        restart();
        for (auto _ : state)
            RobotFrame(kind);
        state.counters["attack_share"] =
            float(attackFrames) / float(kHashFrames * int(gRobots[kind].size()));
        state.counters["bolts"] = bolts;
    }
    security->laser = gLevelBolts;
    gb.input = gb.nullInput = nullptr;
    RobotsOff();
    EnemyBench_Restore();
}
BENCHMARK(BM_RobotFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The turrets' frame: their updates, the hero's auto-aim query and the light gun's hit on the
// next four; the turrets that broke are made whole again.
int TurretFrame() {
    gb.levelTime += gUpdateTimeDelta;
    for (int i = 0; i < kTurretHits; i++) {
        Message_ProjectileCollision hit;
        hit.id = kMsgProjectileCollision;
        hit.projectileKind = kProjectileLightBeam;
        gTurrets[size_t(gNextHit)]->Message(&hit);
        gNextHit = (gNextHit + 1) % kTurrets;
    }
    for (PopupLaserTurret* t : gTurrets)
        t->Update();
    OrnVector3 origin = gb.hero->GetPosition();
    Message_AquireWeaponTarget query;
    query.InitHero(&origin, OrnVector3(0.0f, 0.0f, -1.0f));
    gb.sceneManager->SendMessage(&query, kPropClassTarget, false, &origin, kAimRange);
    int broken = 0;
    for (PopupLaserTurret* t : gTurrets)
        if (t->smashed) {
            t->Reset();
            broken++;
        }
    return broken + (query.bestProp ? 1000 : 0);
}

void BM_TurretFrame(benchmark::State& state) {
    if (!Started(state)) return;
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartRobots();
    RobotsOff();
    for (PopupLaserTurret* t : gTurrets) {
        t->Enable();
        t->Reset();
    }
    gNextHit = 0;
    // A frame breaks the four it hit and the aim finds one of them.
    const int first = TurretFrame();
    if (first != 1000 + kTurretHits) {
        state.SkipWithError(first < 1000 ? "the aim found no turret" : "the hits broke none");
    } else {
        for (auto _ : state)
            TurretFrame();
    }
    for (PopupLaserTurret* t : gTurrets)
        t->Disable();
    EnemyBench_Restore();
}
BENCHMARK(BM_TurretFrame)->Unit(benchmark::kMicrosecond);

// The shots' frame with the robots and turrets on (1) or off (0), the fifty enemies off.
void BM_RobotProjectileFrame(benchmark::State& state) {
    if (!Started(state)) return;
    EnemyBench_ProjectileFrame(
        state,
        [] {
            RestartRobots();
            for (PopupLaserTurret* t : gTurrets) {
                t->Reset();
                t->Enable();
            }
        },
        [] {
            for (auto& set : gRobots)
                for (Enemy* e : set)
                    e->hitPoints = e->Descriptor()->hitPoints;
            // A turret the last frame's shots broke is made whole.
            for (PopupLaserTurret* t : gTurrets)
                if (t->hitPoints <= 0) t->Reset();
        },
        [] {
            RobotsOff();
            for (PopupLaserTurret* t : gTurrets)
                t->Disable();
        });
}
BENCHMARK(BM_RobotProjectileFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

// The boss fights' figures in a frame: thirty action figures attacking the hero in the demo
// disc's level "w3a" among 2,000 props, three of them clinging to him, the others running at
// him with their line-of-sight tests (as their attack state starts them), the hero's frame of
// placing the clinging ones and shaking them. Before the timing, 300 frames from a restart are
// run twice and the hashes of the figures' states must agree. Target: well under 0.5 ms of CPU
// per frame in Release.
//
// The figures answer the messages of the enemies' masks, so the gadget shots' collision tests
// reach them: the second benchmark times the projectile benchmark's frame of 256 shots
// (projectilepools.h) fired from inside the ring, with the thirty figures switched on and off
// (their share is the difference).
//
// The flooded arena's props in a frame, among the same props: ten shaking piston platforms each
// carrying a rider, nine turning valves, six steaming ruvs (each frame a scald offer to the
// scene and ten steam particles) and a water bomb kept in flight. Target: well under 0.5 ms of
// CPU per frame in Release. The valves and ruvs answer the shots' collision tests (after a
// bounding-sphere test): the last benchmark times the shots' frame with them on and off.
//
// The flooded arena's bosses in a frame, among the same props and the arena's ten platforms:
// Mirel swimming her path under the water's surface with her bubbles and ripples, and Gorbin
// running at the hero with his platform sweeps; each frame holds both where they started.
// Target: well under 0.5 ms of CPU per frame in Release.
// MsBrask in her air phase after two hurts, among the same props: the disc's type made as a level
// makes her, flying to the side of her circle again and again, her six fireballs kept in flight
// at the hero, her ring set off again when it has gone, a puddle on the river's water kept
// draining, her pillar of fire and the fire at her feet. Target: well under 0.5 ms of CPU per
// frame in Release. She answers the shots' collision tests as an enemy: the next benchmark times
// the shots' frame fired round her, with her on and off (the figures off).
//
// The final level's rounds in a frame, among the same props: the round controller in the
// magnet round asking its 100 levers (none of them on, so every platform is asked again each
// frame), and the boss's update in the round's stage. Target: well under 0.2 ms of CPU per
// frame in Release.
//
// The robot battle, among the same props: the giant robot ride (made from the disc's type)
// driven round by a turning stick, the boss in the last round's mine drop, and the 50 mines of
// its pool all rolling, drawn toward the ride and blowing up, each dropped again. Target: well
// under 0.5 ms of CPU per frame in Release.
//
// Tavik in his flying stages' attack, among the same props: made from the disc's type as the
// world-2 boss level makes him, his six pooled figures brought out and woken as his drops do,
// his charge's ribbons and motes, his close attack's ring and his exhaust. Target: well under
// 0.5 ms of CPU per frame in Release.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/backend.h"
#include "bench/demolevel.h"
#include "bench/runsagree.h"
#include "bench/projectilepools.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/fx/shatter.h"
#include "engine/input/nyxinput.h"
#include "engine/render/view.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/bosses/tavik.h"
#include "engine/scene/creationtable.h"
#include "game/bosses/mirel.h"
#include "game/bosses/msbrask.h"
#include "game/bosses/waterarena.h"
#include "game/bosses/dorvinbot.h"
#include "game/bosses/vexobot.h"
#include "game/bosses/vexobotmine.h"
#include "game/bosses/vexobotmessages.h"
#include "game/bosses/vexobotshots.h"
#include "game/bosses/w6ccontroller.h"
#include "game/bosses/waterarenamessages.h"
#include "game/props/switches/lever.h"
#include "game/triggers/eventmessage.h"
#include "game/bosses/zorvan.h"
#include "game/bosses/zorvanmessages.h"
#include "game/effects/gameparticles.h"
#include "game/effects/relativeparticles.h"
#include "game/effects/bubbles.h"
#include "game/effects/ripple.h"
#include "game/framework/gamecodes.h"
#include "game/framework/heromessages.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/level/classtable.h"
#include "game/level/level.h"
#include "game/physics/waypoints.h"

namespace {

enum { kFigures = 30, kClinging = 3, kPlainProps = 1970, kHashFrames = 300 };

OrnHeap gLevelHeap;
View gLevelView;
OrnPropDescriptor gPlainType;
std::vector<ZorVan*> gFigures;
std::vector<OrnVector3> gStarts;

// The engine over the built demo disc with "w3a" loaded; thirty figures made at run time in a
// ring of rings round the hero's start, and plain props that take no message of the figures'
// masks scattered over the arena.
bool StartLevel() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!Bench_LoadDemoLevel("boss bench", kLevelW3a, &gLevelHeap, &gLevelView)) return false;
    const OrnVector3 start = gb.hero->GetPosition();
    // "w3a" places no figure: its type is read from the disc's type file, as a level that
    // places figures reads it while it loads.
    OrnCreatePropInfo saved = OrnSceneManager::createPropInfo;
    OrnSceneManager::createPropInfo.table = ClassTable_Rows();
    OrnSceneManager::createPropInfo.propTypes = Level::pGlobalModelIni;
    for (int i = 0; i < kFigures; i++) {
        OrnProp* p = gb.sceneManager->CreateProp("ZorVan");
        if (!p || !p->descriptor ||
            p->descriptor->creationRow->createProp != OrnPropCreation_NewProp<ZorVan>) {
            fprintf(stderr, "boss bench: no figure type \"ZorVan\"\n");
            OrnSceneManager::createPropInfo = saved;
            return false;
        }
        ZorVan* f = static_cast<ZorVan*>(p);
        const float a = 0.7f * float(i);
        const float r = 250.0f + 15.0f * float(i);
        const OrnVector3 at = start + OrnVector3(r * std::sin(a), 0.0f, -r * std::cos(a));
        f->movement.startPos = at;
        f->active = true;
        f->Resolve();
        gFigures.push_back(f);
        gStarts.push_back(at);
    }
    OrnSceneManager::createPropInfo = saved;
    gPlainType.Init();
    gPlainType.classMask = 8;
    for (int i = 0; i < kPlainProps; i++) {
        OrnProp* p = ORN_NEW OrnProp();
        p->Init();
        p->descriptor = &gPlainType;
        Matrix* m = ORN_NEW Matrix();
        m->SetIdentity();
        m->SetTranslation(
            OrnVector3(-1400.0f + float(i % 45) * 62.0f, 0.0f, -1400.0f + float(i / 45) * 62.0f));
        p->matrix = m;
        gb.sceneManager->AddDynamicProp(p);
    }
    started = 1;
    return true;
}

// Every figure back at its start attacking, the first three clinging to the hero, the
// generators seeded, the hero at his start.
void RestartAll() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gb.levelTime = 0.0f;
    gb.hero->movement.Reset();
    gb.gameStateData.SetDorvinCurrentHealth(3);
    ZorVanClingData* cling = ZorVan_HeroCling();
    cling->Reset();
    for (ZorVan* f : gFigures) {
        f->Restart();
        f->SetState(kEnemyAttack, true);
    }
    for (int i = 0; i < kClinging; i++) {
        ZorVan* f = gFigures[size_t(i)];
        cling->reserved[i] = f;
        f->SetSubState(kZorVanCling, true);
        cling->AddZorVan(f);
    }
}

// One frame: the hero's cling update (the clinging figures placed on him, the shake), then
// every figure.
void Frame() {
    gb.levelTime += gUpdateTimeDelta;
    gb.hero->UpdateZorvans();
    for (ZorVan* f : gFigures)
        f->Update();
    gb.hero->invulnerableTime = 0.0f;
    gb.gameStateData.SetDorvinCurrentHealth(3);
}

u64 Hash() {
    u64 h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; i++)
            h = (h ^ b[i]) * 1099511628211ull;
    };
    for (ZorVan* f : gFigures) {
        const int s = f->GetState(), sub = f->SubState();
        mix(&s, sizeof(s));
        mix(&sub, sizeof(sub));
        mix(&f->hitPoints, sizeof(f->hitPoints));
        mix(&f->movement.pos, sizeof(float) * 3);
    }
    return h;
}

void BM_FigureFrame(benchmark::State& state) {
    if (!StartLevel()) {
        state.SkipWithError("no level w3a");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    NyxInput pad{}, none{};
    gb.input = &pad;
    gb.nullInput = &none;
    if (!Bench_RunsAgree(state, RestartAll, Frame, Hash)) return;
    RestartAll();
    for (auto _ : state)
        Frame();
    int attacking = 0;
    for (ZorVan* f : gFigures)
        attacking += f->GetState() == kEnemyAttack;
    state.counters["attacking"] = attacking;
    state.counters["clinging"] = ZorVan_HeroCling()->GetZorVanCount();
    gb.input = gb.nullInput = nullptr;
}
BENCHMARK(BM_FigureFrame);

// The frame of the shots with the figures on (argument 1) or off (0). The figures do not
// update: hit, they only change state, and their hit points are put back each frame.
void BM_FigureProjectileFrame(benchmark::State& state) {
    if (!StartLevel()) {
        state.SkipWithError("no level w3a");
        return;
    }
    const bool on = state.range(0) != 0;
    BenchNullBackend backend;
    BenchBackend installed(&backend);
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartAll();
    ZorVan_HeroCling()->Reset();
    for (ZorVan* f : gFigures) {
        f->SetState(kEnemyIdle, true);
        if (!on) f->Disable();
    }
    static ProjectilePools pools(gb.hero->GetPosition() + OrnVector3(0.0f, 20.0f, -150.0f));
    const int hitPoints = gFigures[0]->Descriptor()->hitPoints;
    for (auto _ : state) {
        for (ZorVan* f : gFigures)
            f->hitPoints = hitPoints;
        pools.Frame();
    }
    int hit = 0;
    for (ZorVan* f : gFigures)
        hit += f->GetState() != kEnemyIdle;
    state.counters["hit"] = hit;
    state.counters["live"] = pools.Live();
    RestartAll();
}
BENCHMARK(BM_FigureProjectileFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// ---- the flooded arena's props ----

enum { kPistons = 10, kValves = 9, kRuvs = 6 };

struct ArenaProps {
    PistonPlatformDescriptor pistonType;
    WaterValveDescriptor valveType;
    SteamRuvDescriptor ruvType;
    OrnPropDescriptor bombType, riderType;
    std::vector<PistonPlatform*> pistons;
    std::vector<OrnProp*> riders;
    std::vector<WaterValve*> valves;
    std::vector<SteamRuv*> ruvs;
    WaterBomb* bomb = nullptr;
    OrnVector3 centre;
};
ArenaProps* gArena = nullptr;

template <typename T> T* MakeArenaProp(OrnPropDescriptor* type, const OrnVector3& at) {
    T* p = ORN_NEW T();
    p->descriptor = type;
    p->Init();
    OrnProp::loadInfo.Init();
    OrnProp::loadInfo.pos = at;
    p->LoadDone();
    p->Resolve();
    gb.sceneManager->AddDynamicProp(p);
    return p;
}

// The arena's props made once, in code (the level places none), round the hero's start.
bool StartArena() {
    if (gArena) return true;
    if (!StartLevel()) return false;
    ArenaProps* a = ORN_NEW ArenaProps();
    a->centre = gb.hero->GetPosition();
    a->pistonType.Init();
    a->pistonType.name = const_cast<char*>("Piston_Platform1");
    a->pistonType.LoadDone();
    a->valveType.Init();
    a->valveType.name = const_cast<char*>("WaterValve");
    a->valveType.LoadDone();
    a->ruvType.Init();
    a->ruvType.name = const_cast<char*>("SteamRuv");
    a->ruvType.LoadDone();
    a->bombType.Init();
    a->bombType.name = const_cast<char*>("WaterBomb");
    a->riderType.Init();
    // The steam system is the disc's type, made as the level makes it.
    OrnCreatePropInfo saved = OrnSceneManager::createPropInfo;
    OrnSceneManager::createPropInfo.table = ClassTable_Rows();
    OrnSceneManager::createPropInfo.propTypes = Level::pGlobalModelIni;
    for (int i = 0; i < kPistons; i++) {
        const float angle = 0.63f * float(i);
        const OrnVector3 at =
            a->centre + OrnVector3(600.0f * std::sin(angle), 150.0f, 600.0f * std::cos(angle));
        PistonPlatform* p = MakeArenaProp<PistonPlatform>(&a->pistonType, at);
        OrnProp* rider = ORN_NEW OrnProp();
        rider->Init();
        rider->descriptor = &a->riderType;
        Matrix* m = ORN_NEW Matrix();
        m->SetIdentity();
        m->SetTranslation(at + OrnVector3(0.0f, 10.0f, 0.0f));
        rider->matrix = m;
        Message_PlatformRider attach;
        attach.id = kMsgPlatformAttach;
        attach.rider = rider;
        p->Message(&attach);
        a->pistons.push_back(p);
        a->riders.push_back(rider);
    }
    for (int i = 0; i < kValves; i++) {
        const float angle = 0.7f * float(i);
        a->valves.push_back(MakeArenaProp<WaterValve>(
            &a->valveType,
            a->centre + OrnVector3(300.0f * std::sin(angle), 60.0f, -300.0f * std::cos(angle))));
    }
    for (int i = 0; i < kRuvs; i++) {
        const float angle = 1.05f * float(i);
        a->ruvs.push_back(MakeArenaProp<SteamRuv>(
            &a->ruvType,
            a->centre + OrnVector3(350.0f * std::sin(angle), 40.0f, -350.0f * std::cos(angle))));
    }
    OrnSceneManager::createPropInfo = saved;
    a->bomb = ORN_NEW WaterBomb();
    a->bomb->descriptor = &a->bombType;
    a->bomb->Init();
    a->bomb->CreateGeometry();
    gArena = a;
    return true;
}

// Everything back to its start: the platforms shaking, the valves turning, the ruvs steaming,
// the bomb thrown high over the arena at a far point.
void RestartArena() {
    OrnRand_SetSeed(777);
    viewSeed = 55;
    gb.levelTime = 0.0f;
    OrnMessage restart{kMsgHeroRestarted};
    OrnMessage steamOn{kMsgSteamOn};
    for (PistonPlatform* p : gArena->pistons) {
        p->Message(&restart);
        p->shaking = true;
    }
    for (WaterValve* v : gArena->valves)
        v->Message(&restart);
    for (SteamRuv* r : gArena->ruvs) {
        r->Message(&restart);
        r->Message(&steamOn);
    }
    gArena->bomb->Reset();
}

void KeepBombFlying() {
    WaterBomb* b = gArena->bomb;
    if (b->thrown) return;
    b->SetPos(gArena->centre + OrnVector3(0.0f, 2000.0f, 0.0f));
    b->Show();
    b->Throw(gArena->centre + OrnVector3(1500.0f, 1800.0f, 1500.0f));
}

void ArenaFrame() {
    gb.levelTime += gUpdateTimeDelta;
    KeepBombFlying();
    for (PistonPlatform* p : gArena->pistons)
        p->Update();
    for (WaterValve* v : gArena->valves)
        v->Update();
    for (SteamRuv* r : gArena->ruvs)
        r->Update();
    gArena->bomb->Update();
    if (SteamRuv::pSteamPS) SteamRuv::pSteamPS->Update();
}

u64 ArenaHash() {
    u64 h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; i++)
            h = (h ^ b[i]) * 1099511628211ull;
    };
    for (PistonPlatform* p : gArena->pistons) {
        const OrnVector3 at = p->matrix->GetTranslation();
        mix(&at, sizeof(float) * 3);
    }
    for (OrnProp* r : gArena->riders) {
        const OrnVector3 at = r->matrix->GetTranslation();
        mix(&at, sizeof(float) * 3);
    }
    for (WaterValve* v : gArena->valves)
        mix(&v->speed, sizeof(v->speed));
    mix(&gArena->bomb->position, sizeof(float) * 3);
    return h;
}

void BM_ArenaFrame(benchmark::State& state) {
    if (!StartArena()) {
        state.SkipWithError("no level w3a");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    if (!Bench_RunsAgree(state, RestartArena, ArenaFrame, ArenaHash)) return;
    RestartArena();
    for (auto _ : state)
        ArenaFrame();
    int steam = -1;
    if (SteamRuvPS* system = SteamRuv::pSteamPS) {
        steam = 0;
        OrnBaseParticleSystem::ParticleRec it;
        for (OrnParticle* p = system->GetFirstParticle(&it); p; p = system->GetNextParticle(&it))
            steam++;
    }
    state.counters["steam"] = steam;
    state.counters["bombInFlight"] = gArena->bomb->thrown ? 1 : 0;
}
BENCHMARK(BM_ArenaFrame);

// The frame of the shots with the valves and ruvs on (argument 1) or off (0); they do not
// update, and a gummed valve is put back to turning each frame.
void BM_ArenaProjectileFrame(benchmark::State& state) {
    if (!StartArena()) {
        state.SkipWithError("no level w3a");
        return;
    }
    const bool on = state.range(0) != 0;
    BenchNullBackend backend;
    BenchBackend installed(&backend);
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartArena();
    for (ZorVan* f : gFigures)
        f->Disable();
    for (WaterValve* v : gArena->valves)
        if (on)
            v->Enable();
        else
            v->Disable();
    for (SteamRuv* r : gArena->ruvs)
        if (on)
            r->Enable();
        else
            r->Disable();
    static ProjectilePools pools(gArena->centre + OrnVector3(0.0f, 60.0f, 0.0f));
    OrnMessage restart{kMsgHeroRestarted};
    for (auto _ : state) {
        for (WaterValve* v : gArena->valves)
            if (v->state != kValveTurning) v->Message(&restart);
        pools.Frame();
    }
    state.counters["live"] = pools.Live();
    for (WaterValve* v : gArena->valves)
        v->Enable();
    for (SteamRuv* r : gArena->ruvs)
        r->Enable();
}
BENCHMARK(BM_ArenaProjectileFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// ---- the flooded arena's bosses ----

struct ArenaBosses {
    Mirel* mirel = nullptr;
    Gorbin* gorbin = nullptr;
    OrnVector3 mirelStart, gorbinStart;
};
ArenaBosses* gBosses = nullptr;

// Both made once from the disc's types, as a level that places them reads them, beside the
// arena's platforms; woken.
bool StartBosses() {
    if (gBosses) return true;
    if (!StartArena()) return false;
    ArenaBosses* b = ORN_NEW ArenaBosses();
    OrnCreatePropInfo saved = OrnSceneManager::createPropInfo;
    OrnSceneManager::createPropInfo.table = ClassTable_Rows();
    OrnSceneManager::createPropInfo.propTypes = Level::pGlobalModelIni;
    b->mirel = OrnPropCreation_AsBuilt<Mirel>(gb.sceneManager->CreateProp("Mirel"));
    b->gorbin = OrnPropCreation_AsBuilt<Gorbin>(gb.sceneManager->CreateProp("Gorbin"));
    OrnSceneManager::createPropInfo = saved;
    if (!b->mirel || !b->gorbin) {
        fprintf(stderr, "boss bench: no \"Mirel\" or \"Gorbin\" type\n");
        return false;
    }
    b->mirelStart = gArena->centre + OrnVector3(-400.0f, -120.0f, -300.0f);
    b->gorbinStart = gArena->centre + OrnVector3(500.0f, 0.0f, 500.0f);
    b->mirel->SetPos(b->mirelStart);
    b->gorbin->SetPos(b->gorbinStart);
    b->mirel->Resolve();
    b->gorbin->Resolve();
    OrnMessage wake{kMsgActivate};
    b->mirel->Message(&wake);
    b->gorbin->Message(&wake);
    gBosses = b;
    return true;
}

void BossesRestart() {
    RestartArena();
    ArenaBosses* b = gBosses;
    // The level's pool is shared with the rows before: emptied, as a level finds it; her
    // ripples gone.
    Bench_EmptyParticleSystems();
    if (Ripple* r = b->mirel->ripple) r->front = r->end;
    // Both put back as a reset does, their clips started afresh, and woken again.
    OrnMessage wake{kMsgActivate};
    for (Enemy* e : {static_cast<Enemy*>(b->mirel), static_cast<Enemy*>(b->gorbin)}) {
        e->Restart();
        e->animScript.SetAnim(e->animScript.current.anim, 1.0f, 0.0f, 0);
        e->Message(&wake);
    }
    b->mirel->SetPos(b->mirelStart);
    b->mirel->UpdateCapsulePos();
    b->mirel->nextRippleTime = 0.0f;
    b->mirel->bubbleClock = b->mirel->nextBubbleTime = 0.0f;
    b->mirel->lastValve = nullptr;
    b->mirel->SetMirelState(kMirelTraversePath, true);
    // A long swim across the arena, held at its start.
    b->mirel->CreateSplineToTarget(b->mirelStart + OrnVector3(1600.0f, 0.0f, 0.0f));
    b->mirel->pathT = 0.0f;
    b->gorbin->SetPos(b->gorbinStart);
    b->gorbin->SetState(kGorbinRun, true);
}

void BossesFrame() {
    ArenaBosses* b = gBosses;
    gb.levelTime += gUpdateTimeDelta;
    if (b->mirel->State() != kMirelTraversePath) b->mirel->SetMirelState(kMirelTraversePath, true);
    b->mirel->Update();
    b->mirel->pathT = 0.0f;
    b->mirel->SetPos(b->mirelStart);
    if (b->gorbin->State() != kGorbinRun) b->gorbin->SetState(kGorbinRun, true);
    b->gorbin->Update();
    b->gorbin->SetPos(b->gorbinStart);
    if (gb.bubbleParticleSystem) gb.bubbleParticleSystem->Update();
}

u64 BossesHash() {
    u64 h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        const unsigned char* c = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; i++)
            h = (h ^ c[i]) * 1099511628211ull;
    };
    const OrnVector3 m = gBosses->mirel->GetPosition();
    const OrnVector3 g = gBosses->gorbin->GetPosition();
    mix(&m, sizeof(float) * 3);
    mix(&g, sizeof(float) * 3);
    mix(&gBosses->mirel->nextRippleTime, sizeof(float));
    const int bubbles = gb.bubbleParticleSystem ? gb.bubbleParticleSystem->particleCount : -1;
    mix(&bubbles, sizeof(bubbles));
    return h;
}

void BM_MirelGorbinFrame(benchmark::State& state) {
    if (!StartBosses()) {
        state.SkipWithError("no level w3a or no Mirel or Gorbin types");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    if (!Bench_RunsAgree(state, BossesRestart, BossesFrame, BossesHash)) return;
    BossesRestart();
    for (int f = 0; f < 30; f++)
        BossesFrame();
    const int bubbles = gb.bubbleParticleSystem ? gb.bubbleParticleSystem->particleCount : 0;
    if (gBosses->mirel->State() != kMirelTraversePath || gBosses->gorbin->State() != kGorbinRun ||
        bubbles == 0) {
        fprintf(stderr, "boss bench: Mirel in state %d, Gorbin in %d, %d bubbles\n",
                gBosses->mirel->State(), gBosses->gorbin->State(), bubbles);
        state.SkipWithError("Mirel does not swim, Gorbin does not run or no bubbles rise");
        return;
    }
    for (auto _ : state)
        BossesFrame();
    state.counters["bubbles"] = bubbles;
}
BENCHMARK(BM_MirelGorbinFrame)->Unit(benchmark::kMicrosecond);

// ---- the final level's rounds ----

// A lever that answers the lever question, always off.
struct BenchLever : OrnProp {
    void Message(OrnMessage* m) override {
        if (m->id == kMsgGetLeverState) static_cast<Message_GetLeverState*>(m)->on = false;
    }
};

struct RoundsProps {
    OrnPropDescriptor controllerType, leverType;
    VexobotDescriptor bossType;
    W6C_Controller* controller = nullptr;
    Vexobot* boss = nullptr;
};
RoundsProps* gRounds = nullptr;

// The controller and the boss made once, in code, by the hero's start; the controller's
// records hold only the levers (the rest stays missing, as a level may leave it).
bool StartRounds() {
    if (gRounds) return true;
    if (!StartLevel()) return false;
    RoundsProps* r = ORN_NEW RoundsProps();
    const OrnVector3 centre = gb.hero->GetPosition();
    r->controllerType.Init();
    r->leverType.Init();
    r->bossType.Init();
    r->bossType.name = const_cast<char*>("Vexobot");
    r->bossType.LoadDone();
    r->boss = MakeArenaProp<Vexobot>(&r->bossType, centre + OrnVector3(0.0f, 0.0f, -800.0f));
    r->controller = ORN_NEW W6C_Controller();
    r->controller->descriptor = &r->controllerType;
    r->controller->Init();
    r->controller->trace = false;
    for (int j = 0; j < kW6CLeversPerPlatform; j++)
        for (int k = 0; k < kW6CMagnetPlatforms; k++) {
            BenchLever* lever = ORN_NEW BenchLever();
            lever->Init();
            lever->descriptor = &r->leverType;
            r->controller->magneticTurner.levers[j][k] = lever;
        }
    r->controller->vexobot = r->boss;
    r->boss->controller = r->controller;
    gRounds = r;
    return true;
}

void RestartRounds() {
    OrnRand_SetSeed(99);
    gb.levelTime = 0.0f;
    W6C_Controller* c = gRounds->controller;
    c->cutscenePending = 0;
    c->ChangeRound(kW6CRoundMagneticTurner);
    for (s32& done : c->magneticTurner.platformDone)
        done = 0;
    OrnMessage restart{kMsgVexobotRestart};
    gRounds->boss->Message(&restart);
}

void RoundsFrame() {
    gb.levelTime += gUpdateTimeDelta;
    gRounds->controller->Update();
    gRounds->boss->Update();
}

u64 RoundsHash() {
    u64 h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; i++)
            h = (h ^ b[i]) * 1099511628211ull;
    };
    Vexobot* v = gRounds->boss;
    const int stage = v->Stage(), sub = v->SubState();
    mix(&stage, sizeof(stage));
    mix(&sub, sizeof(sub));
    mix(&v->stageStep, sizeof(v->stageStep));
    mix(&v->movement.pos, sizeof(float) * 3);
    mix(&gRounds->controller->round, sizeof(s32));
    return h;
}

void BM_RoundsFrame(benchmark::State& state) {
    if (!StartRounds()) {
        state.SkipWithError("no level w3a");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    if (!Bench_RunsAgree(state, RestartRounds, RoundsFrame, RoundsHash)) return;
    RestartRounds();
    for (auto _ : state)
        RoundsFrame();
    state.counters["round"] = gRounds->controller->round;
    state.counters["stage"] = gRounds->boss->Stage();
}
BENCHMARK(BM_RoundsFrame)->Unit(benchmark::kMicrosecond);

// ---- Vexobot busy ----

// Vexobot in the battle's volley with its flames burning and a ring growing, 12 of its shots
// and 20 energy balls (with their ribbons) in flight: the pools are topped up each frame and
// the ring set off again when it has gone.
struct BusyProps {
    Vexobot_ProjMgr_02Descriptor shotType;
    Vexobot_ProjMgr_01Descriptor ballType;
    Vexobot_ProjMgr_02* shots = nullptr;
    Vexobot_ProjMgr_01* balls = nullptr;
    int made = 0;
};
BusyProps* gBusy = nullptr;

bool StartBusy() {
    if (gBusy) return true;
    if (!StartRounds()) return false;
    BusyProps* b = ORN_NEW BusyProps();
    b->shotType.Init();
    b->shotType.maxProjectiles = 24;
    b->shotType.lifeSpan = 2.0f;
    b->ballType.Init();
    b->ballType.maxProjectiles = 24;
    b->ballType.lifeSpan = 2.0f;
    b->shots = ORN_NEW Vexobot_ProjMgr_02();
    b->shots->descriptor = &b->shotType;
    b->shots->Init();
    b->shots->LoadDone();
    b->balls = ORN_NEW Vexobot_ProjMgr_01();
    b->balls->descriptor = &b->ballType;
    b->balls->Init();
    b->balls->LoadDone();
    gRounds->bossType.projectileManager = b->shots;
    gBusy = b;
    return true;
}

// Shots leave from above the boss (clear of its capsule) in a fan, upwards and outwards, so
// that they fly their life out over the arena.
void TopUp(ProjectileManager* m, int live, float height) {
    const OrnVector3 from = gRounds->boss->GetPosition() + OrnVector3(0.0f, height, 0.0f);
    while (m->LiveCount() < live) {
        const float a = 0.37f * float(gBusy->made++);
        const OrnVector3 v(500.0f * std::sin(a), 150.0f, 500.0f * std::cos(a));
        if (!m->CreateProjectile(from, v, nullptr, nullptr)) return;
    }
}

void RestartBusy() {
    RestartRounds();
    gBusy->shots->DestroyAll();
    gBusy->balls->DestroyAll();
    gBusy->made = 0;
    Vexobot* v = gRounds->boss;
    gRounds->controller->round = 6;
    v->Restart();
    v->startDelay = 0.0f;
    v->stageStep = 3;
    v->SetSubState(kVexRangedAttack);
    v->StartFlames();
}

void BusyFrame() {
    Vexobot* v = gRounds->boss;
    gb.levelTime += gUpdateTimeDelta;
    if (v->SubState() != kVexRangedAttack) {
        v->stageStep = 3;
        v->SetSubState(kVexRangedAttack);
    }
    if (v->ringTimer <= 0.0f) v->RingExplode(v->GetPosition(), 0.25f);
    v->StartFlames();
    TopUp(gBusy->shots, 12, 700.0f);
    TopUp(gBusy->balls, 20, 800.0f);
    v->Update();
    gBusy->shots->Update();
    gBusy->balls->Update();
}

u64 BusyHash() {
    u64 h = RoundsHash();
    const int live[2] = {gBusy->shots->LiveCount(), gBusy->balls->LiveCount()};
    for (int n : live)
        h = (h ^ u64(n)) * 1099511628211ull;
    return h;
}

void BM_VexobotBusyFrame(benchmark::State& state) {
    if (!StartBusy()) {
        state.SkipWithError("no level w3a");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    if (!Bench_RunsAgree(state, RestartBusy, BusyFrame, BusyHash)) return;
    RestartBusy();
    for (auto _ : state)
        BusyFrame();
    state.counters["shots"] = gBusy->shots->LiveCount();
    state.counters["balls"] = gBusy->balls->LiveCount();
    state.counters["made/frame"] =
        benchmark::Counter(double(gBusy->made), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_VexobotBusyFrame)->Unit(benchmark::kMicrosecond);

// ---- the robot battle ----

// The giant robot ride driven round a wide circle by a turning stick while the boss, in the
// last battle round's mine drop, circles laying mines and the pool's 50 mines all roll: the ride
// and the mines are made from the disc's types, and each mine that blows up is dropped again.
struct BattleProps {
    DorvinBot* ride = nullptr;
    NyxInput pad{};
    NyxInput* savedInput = nullptr;
    OrnVector3 centre;
    int dropped = 0;
};
BattleProps* gBattle = nullptr;

bool StartBattle() {
    if (gBattle) return true;
    if (!StartRounds()) return false;
    Vexobot* v = gRounds->boss;
    OrnCreatePropInfo saved = OrnSceneManager::createPropInfo;
    OrnSceneManager::createPropInfo.table = ClassTable_Rows();
    OrnSceneManager::createPropInfo.propTypes = Level::pGlobalModelIni;
    v->mines.Init(kVexobotMines);
    for (int i = 0; i < kVexobotMines; i++)
        if (!v->mines.AddProp(gb.sceneManager->CreateProp("VexobotMine"))) break;
    DorvinBot* ride = OrnPropCreation_AsBuilt<DorvinBot>(gb.sceneManager->CreateProp("DorvinBot"));
    OrnSceneManager::createPropInfo = saved;
    if (!ride || v->mines.Count() != kVexobotMines) {
        fprintf(stderr, "boss bench: no ride type \"DorvinBot\" or mine type \"VexobotMine\"\n");
        return false;
    }
    ride->Resolve();
    // The boss and its mines were made before the ride: they look it up again.
    v->dorvinBot = ride;
    for (OrnProp** m = v->mines.First(); m && *m; m++)
        static_cast<VexobotMine*>(*m)->dorvinBot = ride;
    BattleProps* b = ORN_NEW BattleProps();
    b->ride = ride;
    b->savedInput = gb.input;
    b->centre = gb.hero->GetPosition();
    gBattle = b;
    return true;
}

// A mine dropped on a ring round the boss, at the next place along it.
void DropMine() {
    Vexobot* v = gRounds->boss;
    const float a = 0.61f * float(gBattle->dropped);
    Matrix at;
    at.SetIdentity();
    at.SetTranslation(v->GetPosition() +
                      OrnVector3(600.0f * std::sin(a), 60.0f, 600.0f * std::cos(a)));
    if (v->mines.Spawn(at, v)) gBattle->dropped++;
}

void RestartBattle() {
    RestartRounds();
    Vexobot* v = gRounds->boss;
    gRounds->controller->round = kW6CRoundBattle3;
    v->mines.MessageProps(kMsgHeroRestarted);
    VexobotMine::bLeftRight = false;
    v->mines.Reset();
    v->Restart();
    const OrnVector3 centre = gBattle->centre;
    v->SetPos(centre + OrnVector3(0.0f, 0.0f, -800.0f));
    v->movement.startPos = v->movement.pos;
    v->startDelay = 0.0f;
    v->SetSubState(kVexMineDrop);
    DorvinBot* r = gBattle->ride;
    r->releasedPos = centre + OrnVector3(0.0f, 0.0f, 100.0f);
    r->movement.pos = r->releasedPos;
    if (r->matrix) r->matrix->SetTranslation(r->releasedPos);
    r->movement.vel = r->movement.accel = OrnVector3(0.0f, 0.0f, 0.0f);
    r->Reset();
    OrnMessage mount{kMsgRideMountHero};
    r->Message(&mount);
    gb.input = &gBattle->pad;
    gb.playerControlEnabled = true;
    gBattle->dropped = 0;
    for (int i = 0; i < kVexobotMines; i++)
        DropMine();
}

void BattleFrame() {
    Vexobot* v = gRounds->boss;
    gb.levelTime += gUpdateTimeDelta;
    if (v->SubState() != kVexMineDrop) v->SetSubState(kVexMineDrop);
    // The stick turning half a radian a second: a circle of some 900 round the start.
    gBattle->pad.stickX = std::sin(0.5f * gb.levelTime);
    gBattle->pad.stickY = std::cos(0.5f * gb.levelTime);
    v->Update();
    gBattle->ride->Update();
    for (OrnProp** m = v->mines.First(); m && *m; m++)
        (*m)->Update();
    DropMine();
    gb.hero->invulnerableTime = 0.0f;
    gb.gameStateData.SetDorvinCurrentHealth(3);
}

u64 BattleHash() {
    u64 h = RoundsHash();
    auto mix = [&](const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; i++)
            h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(&gBattle->ride->movement.pos, sizeof(float) * 3);
    mix(&gBattle->dropped, sizeof(int));
    for (OrnProp** m = gRounds->boss->mines.First(); m && *m; m++) {
        const VexobotMine* mine = static_cast<const VexobotMine*>(*m);
        const int s = mine->State();
        mix(&s, sizeof(s));
        mix(&mine->movement.pos, sizeof(float) * 3);
    }
    return h;
}

void BM_RobotBattleFrame(benchmark::State& state) {
    if (!StartBattle()) {
        state.SkipWithError("no level w3a");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    if (!Bench_RunsAgree(state, RestartBattle, BattleFrame, BattleHash)) return;
    RestartBattle();
    for (auto _ : state)
        BattleFrame();
    const OrnVector3 d = gBattle->ride->movement.pos - gBattle->centre;
    state.counters["ride_from_start"] = std::sqrt(d.x * d.x + d.z * d.z);
    state.counters["mines"] = gRounds->boss->mines.GetSpawnedCount();
    state.counters["dropped/frame"] =
        benchmark::Counter(double(gBattle->dropped), benchmark::Counter::kAvgIterations);
    gb.input = gBattle->savedInput;
}
BENCHMARK(BM_RobotBattleFrame)->Unit(benchmark::kMicrosecond);

// ---- Tavik flying ----

// Tavik in his flying stages' attack with all six of his figures out, his charge's ribbons and
// motes swirling, his close attack's ring growing and his exhaust burning: he is made from the
// disc's type by the hero's start, as "w2c" makes him, and started as five hurts leave him.
Tavik* gTavik = nullptr;
void RestartTavik();
void TavikFrame();

bool StartTavik() {
    if (gTavik) return true;
    if (!StartLevel()) return false;
    OrnCreatePropInfo saved = OrnSceneManager::createPropInfo;
    OrnSceneManager::createPropInfo.table = ClassTable_Rows();
    OrnSceneManager::createPropInfo.propTypes = Level::pGlobalModelIni;
    Tavik* t = OrnPropCreation_AsBuilt<Tavik>(gb.sceneManager->CreateProp("Tavik"));
    OrnSceneManager::createPropInfo = saved;
    if (!t || !t->magnetic || !t->attackEffect || !t->exhaust || t->pool.Count() != kTavikPool) {
        fprintf(stderr, "boss bench: no boss type \"Tavik\" with his effects and figures\n");
        return false;
    }
    // His places: five points on a ring round his start, for every stage's list.
    const OrnVector3 centre = gb.hero->GetPosition() + OrnVector3(0.0f, 0.0f, -600.0f);
    static OrnVector3 places[5];
    for (int i = 0; i < 5; i++)
        places[i] = centre + OrnVector3(400.0f * std::sin(1.26f * float(i)), 0.0f,
                                        400.0f * std::cos(1.26f * float(i)));
    for (WaypointInfo& list : t->stageLists) {
        list.points = places;
        list.count = 5;
        list.current = 0;
    }
    t->movement.startPos = centre;
    t->active = true;
    t->Resolve();
    gTavik = t;
    // A pooled figure keeps its last life's turn target when it is brought out again, so its
    // first life differs from the later ones: every figure has one before the runs compared.
    RestartTavik();
    for (int f = 0; f < kHashFrames; f++)
        TavikFrame();
    return true;
}

void RestartTavik() {
    OrnRand_SetSeed(31);
    viewSeed = 17;
    gb.levelTime = 0.0f;
    gb.hero->movement.Reset();
    gb.gameStateData.SetDorvinCurrentHealth(3);
    ZorVan_HeroCling()->Reset();
    gTavik->Restart();
    gTavik->StartAfterHits(5);
    gTavik->pool.Reset();
}

// Brings pooled figures out as his drops do until all six are out: a figure brought out (4)
// waits disabled, and so counts as free, until the attack message (23) wakes it. Then keeps
// him in the attack, his charge up and his ring going, and updates him, his effects and his
// figures.
void TavikFrame() {
    Tavik* t = gTavik;
    gb.levelTime += gUpdateTimeDelta;
    while (t->pool.GetUnspawnedCount() > 0) {
        Matrix at;
        at.SetIdentity();
        const float a = 1.05f * float(t->pool.GetSpawnedCount());
        at.SetTranslation(t->GetPosition() +
                          OrnVector3(300.0f * std::sin(a), 0.0f, 300.0f * std::cos(a)));
        OrnProp* f = t->pool.Spawn(at, t);
        if (!f) break;
        Message_ZorVanAttack attack;
        const OrnVector3 hero = gb.hero->GetPosition();
        attack.position = OrnVector4(hero.x, hero.y, hero.z, 1.0f);
        f->Message(&attack);
    }

    if (t->SubState() != kTavFlyAttack) t->EnterSub(kTavFlyAttack, true);
    t->magnetic->Charge();
    if (!t->attackEffect->active) t->attackEffect->Activate();
    t->Update();
    t->magnetic->Update();
    t->attackEffect->Update();
    t->exhaust->Update();
    for (OrnProp** p = t->pool.First(); *p; p++)
        (*p)->Update();
    gb.hero->invulnerableTime = 0.0f;
    gb.gameStateData.SetDorvinCurrentHealth(3);
}

// ---- MsBrask in the air ----

MsBrask* gBrask = nullptr;

bool StartBrask() {
    if (gBrask) return true;
    if (!StartLevel()) return false;
    // Her fireballs and fire systems are made from the disc's types while she loads.
    OrnCreatePropInfo saved = OrnSceneManager::createPropInfo;
    OrnSceneManager::createPropInfo.table = ClassTable_Rows();
    OrnSceneManager::createPropInfo.propTypes = Level::pGlobalModelIni;
    MsBrask* b = OrnPropCreation_AsBuilt<MsBrask>(gb.sceneManager->CreateProp("MsBrask"));
    OrnSceneManager::createPropInfo = saved;
    if (!b) {
        fprintf(stderr, "boss bench: no boss type \"MsBrask\"\n");
        return false;
    }
    const OrnVector3 home = gb.hero->GetPosition() + OrnVector3(0.0f, 0.0f, -900.0f);
    b->movement.startPos = home;
    b->SetPos(home);
    b->active = true;
    b->Resolve();
    // Her first puddle on the river's channel (its water at -30), south of the island.
    b->puddles[0].Init(0.0f, -60.0f, -12750.0f);
    gBrask = b;
    return true;
}

void RestartBrask() {
    OrnRand_SetSeed(321);
    viewSeed = 77;
    gb.levelTime = 0.0f;
    MsBrask* b = gBrask;
    b->Restart();
    for (MsBraskFireball* f : b->fireballs)
        if (f && f->shatter) f->shatter->Reset();
    b->hitCount = 2;
    b->hitPoints = 1;
    b->movementMode = kEnemyMoveFree;
    b->movement.gravity = 0.0f;
    b->SetState(kBraskFlyToSide, true);
}

void BraskFrame() {
    MsBrask* b = gBrask;
    gb.levelTime += gUpdateTimeDelta;
    if (b->State() != kBraskFlyToSide) b->SetState(kBraskFlyToSide, true);
    const OrnVector3 at = b->GetPosition();
    for (int i = 0; i < kBraskFireballs; i++) {
        MsBraskFireball* f = b->fireballs[i];
        if (!f || f->thrown || f->Bursting()) continue;
        f->SetPos(at + OrnVector3(0.0f, 150.0f, 0.0f));
        f->Show();
        f->Throw(gb.HeroCharacter(), i % 5);
    }
    if (!b->shockwave.active) b->shockwave.Create(at);
    if (!(b->puddles[0].sinkTimer > 0.0f)) b->puddles[0].Evaporate();
    b->pillarOfFire = true;
    b->Update();
    for (MsBraskFireball* f : b->fireballs)
        if (f) f->Update();
    // The bursts fly and end as the level's frame runs them.
    NyxShatter_Update();
    gb.hero->invulnerableTime = 0.0f;
    gb.gameStateData.SetDorvinCurrentHealth(3);
}

u64 TavikHash() {
    u64 h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; i++)
            h = (h ^ b[i]) * 1099511628211ull;
    };
    const int stage = gTavik->Stage(), sub = gTavik->SubState();
    mix(&stage, sizeof(stage));
    mix(&sub, sizeof(sub));
    mix(&gTavik->movement.pos, sizeof(float) * 3);
    for (OrnProp** p = gTavik->pool.First(); *p; p++) {
        ZorVan* f = static_cast<ZorVan*>(*p);
        const int s = f->GetState(), u = f->SubState();
        mix(&s, sizeof(s));
        mix(&u, sizeof(u));
        mix(&f->movement.pos, sizeof(float) * 3);
    }
    return h;
}

void BM_TavikFlyingFrame(benchmark::State& state) {
    if (!StartTavik()) {
        state.SkipWithError("no level w3a or no Tavik");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    if (!Bench_RunsAgree(state, RestartTavik, TavikFrame, TavikHash)) return;
    RestartTavik();
    for (auto _ : state)
        TavikFrame();
    state.counters["stage"] = gTavik->Stage();
    state.counters["out"] = gTavik->pool.GetSpawnedCount();
    state.counters["charged"] = gTavik->magnetic->GetChargeAmount();
}
BENCHMARK(BM_TavikFlyingFrame)->Unit(benchmark::kMicrosecond);
u64 BraskHash() {
    u64 h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        const unsigned char* c = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; i++)
            h = (h ^ c[i]) * 1099511628211ull;
    };
    const int state = gBrask->State();
    mix(&state, sizeof(state));
    mix(&gBrask->movement.pos, sizeof(float) * 3);
    for (MsBraskFireball* f : gBrask->fireballs)
        if (f) mix(&f->position, sizeof(float) * 3);
    return h;
}

void BM_MsBraskAirFrame(benchmark::State& state) {
    if (!StartBrask()) {
        state.SkipWithError("no level w3a or no boss type");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    if (!Bench_RunsAgree(state, RestartBrask, BraskFrame, BraskHash)) return;
    RestartBrask();
    for (auto _ : state)
        BraskFrame();
    int made = 0, flying = 0, bursting = 0;
    for (MsBraskFireball* f : gBrask->fireballs) {
        made += f ? 1 : 0;
        flying += f && f->thrown ? 1 : 0;
        bursting += f && f->Bursting() ? 1 : 0;
    }
    state.counters["fireballs"] = made;
    state.counters["flying"] = flying;
    state.counters["bursting"] = bursting;
    state.counters["ring"] = gBrask->shockwave.active ? 1 : 0;
    state.counters["puddle"] = gBrask->puddles[0].waterHandle != 0 ? 1 : 0;
    state.counters["fire"] = MsBrask::pFirePS != nullptr && gb.fireParticleSystem != nullptr;
}
BENCHMARK(BM_MsBraskAirFrame)->Unit(benchmark::kMicrosecond);

// The frame of the shots round her on the ground (argument 1) or with her switched off (0).
void BM_MsBraskProjectileFrame(benchmark::State& state) {
    if (!StartBrask()) {
        state.SkipWithError("no level w3a or no boss type");
        return;
    }
    const bool on = state.range(0) != 0;
    BenchNullBackend backend;
    BenchBackend installed(&backend);
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartBrask();
    gBrask->Restart();
    for (ZorVan* f : gFigures)
        f->Disable();
    if (!on) gBrask->Disable();
    static ProjectilePools pools(gBrask->GetPosition() + OrnVector3(0.0f, 60.0f, 150.0f));
    for (auto _ : state)
        pools.Frame();
    state.counters["live"] = pools.Live();
    gBrask->Enable();
    RestartAll();
}
BENCHMARK(BM_MsBraskProjectileFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

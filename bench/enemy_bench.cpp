// Fifty demo enemies in the demo disc's level "w3a" among 2,000 props: the enemies' frames
// (targeting, the state machine, the physics step, the steering), a time-sliced line-of-sight
// test towards the hero for every enemy that has noticed him (as the enemy types run it in
// their alert and attack states), and the hero's contact test, his message 2 sent to the scene
// with mask 2. Before the timing, 300 frames from a restart are run twice and the hashes of the
// enemies' states must agree. Target: well under 1 ms of CPU per frame in Release.
//
// The enemies answer the messages of masks 2, 4 and 6, so the gadget shots' collision tests
// reach them: the second benchmark times the projectile benchmark's frame of 256 shots
// (projectilepools.h) fired from inside the ring, with the fifty enemies switched on
// (answering with their reference spheres) and switched off (their share is the difference).
//
// The pirates: ten pirates with their parrots and five water-cannon pirates made at run time in
// a ring round the hero, the cannon pirates' ruvs kept spraying so that their heads are tested
// against the hero's side every frame (mask 1). The third benchmark times their frames (target:
// well under 0.5 ms of CPU in Release); the fourth the frame of the 256 shots with the pirates
// and parrots switched on and off, the fifty enemies off in both: the pirates and parrots answer
// masks 2, 4 and 6, so the difference is their own share of the shots' tests.
//
// The skiers and the seagulls: fifty security bot skiers made at run time in the south-west
// arena, each woken on a path over a ridge with its trails, flames' points and the arena's
// rewards riding on it, and fifty seagulls walking lines round the hero's start; each set has its
// 300-frame hash check and its frame timed (target: well under 1 ms of CPU in Release). Both
// answer masks 2 and 6: the last benchmark times the shots' frame with them on and off.
//
// The melee enemies: fifty ninjas with broom and hat, fifty bullies with their balls and fifty
// black ninjas made at run time in rings round the hero's start, within the distance at which
// they notice him, so that they run at him, swing, throw and charge, each with its line of
// sight and collision among the 2,000 props; each type has its 300-frame hash check and its
// frame timed (target: well under 1 ms of CPU in Release); the shots' frame with them on and off.
//
// The sea creatures, the water cannons and the standing figures: fifty each of the mines (the
// three kinds in turn, round the hero), the killer whales (a fake submarine beside him in range,
// their rings running), the cuttlefish (800 above it) and the water cannons, and two hundred
// standing figures, made from their class rows; a 300-frame hash check of them all, then each
// set's frame timed (target: well under 1 ms of CPU in Release, the figures under 0.3 ms). The
// mines, the cuttlefish and the figures answer masks 2, 4 and 6: the last benchmark times the
// shots' frame with them on and off.
//
// The laboratory's robots and turrets are in enemy_robots_bench.cpp, a part of this program.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <string>
#include <vector>

#include "bench/backend.h"
#include "bench/demolevel.h"
#include "bench/enemybench.h"
#include "bench/projectilepools.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/input/nyxinput.h"
#include "engine/render/view.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "engine/core/ini.h"
#include "game/enemies/blackninja.h"
#include "game/enemies/bully01.h"
#include "game/enemies/cannibal.h"
#include "game/enemies/cannibalwatercannon.h"
#include "game/enemies/cuttlefish.h"
#include "game/enemies/enemy.h"
#include "game/enemies/killerwhale.h"
#include "game/enemies/lavadragon.h"
#include "game/enemies/mine.h"
#include "game/enemies/ninja03.h"
#include "game/enemies/peckingseagull.h"
#include "game/enemies/pirate.h"
#include "game/enemies/pirateparrot.h"
#include "game/enemies/piratewatercannon.h"
#include "game/enemies/securitybotskier.h"
#include "game/enemies/staticfigures.h"
#include "game/enemies/witchdoctor.h"
#include "game/gadgets/projectile.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"
#include "game/hero/collectable.h"
#include "game/hero/dorvin.h"
#include "game/level/classtable.h"
#include "game/props/breakables/shatterable.h"
#include "game/props/movers/throwableprop.h"

namespace {

enum { kEnemies = 50, kPlainProps = 1950 };

OrnHeap gLevelHeap;
View gLevelView;
OrnPropDescriptor gPlainType;
std::vector<OrnProp*> gPlain;
std::vector<Enemy*> gEnemies;
std::vector<OrnVector3> gStarts;

// The engine over the built demo disc with "w3a" loaded; enemies made at run time to fifty in
// a ring of rings round the hero's start (the nearer ones within the alert distance), and plain
// props that take no message of the enemies' masks scattered over the arena.
bool StartLevel() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!Bench_LoadDemoLevel("enemy bench", kLevelW3a, &gLevelHeap, &gLevelView)) return false;
    const OrnVector3 start = gb.hero->GetPosition();
    for (OrnPropDescriptor* d = gb.sceneManager->descriptorList; d; d = d->nextDescriptor)
        if (d->creationRow && d->creationRow->createProp == OrnPropCreation_NewProp<Enemy>)
            for (OrnProp* p = d->firstInstance; p; p = p->nextOfType)
                gEnemies.push_back(static_cast<Enemy*>(p));
    while (int(gEnemies.size()) < kEnemies) {
        OrnProp* p = gb.sceneManager->CreateProp("DemoEnemy");
        if (!p || !p->descriptor ||
            p->descriptor->creationRow->createProp != OrnPropCreation_NewProp<Enemy>) {
            fprintf(stderr, "enemy bench: no demo enemy type\n");
            return false;
        }
        gEnemies.push_back(static_cast<Enemy*>(p));
    }
    for (int i = 0; i < kEnemies; i++) {
        Enemy* e = gEnemies[size_t(i)];
        const float a = 0.7f * float(i);
        const float r = 300.0f + 25.0f * float(i);
        const OrnVector3 at = start + OrnVector3(r * std::sin(a), 0.0f, -r * std::cos(a));
        e->movement.startPos = at;
        e->active = true;
        e->Resolve();
        gStarts.push_back(at);
    }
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
        gPlain.push_back(p);
    }
    started = 1;
    return true;
}

// Every enemy back at its start in Idle, the generators seeded, the hero at his start.
void RestartAll() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gb.levelTime = 0.0f;
    gb.hero->movement.Reset();
    gb.gameStateData.SetDorvinCurrentHealth(3);
    for (Enemy* e : gEnemies) {
        e->Restart();
        e->SetState(kEnemyIdle, true);
    }
}

// One frame: the enemies, their line-of-sight tests while they have noticed the hero, and his
// contact test.
void Frame(int frame) {
    gb.levelTime += gUpdateTimeDelta;
    OrnVector3* heroAt = &gb.hero->movement.pos;
    for (size_t i = 0; i < gEnemies.size(); i++) {
        Enemy* e = gEnemies[i];
        e->Update();
        const int s = e->GetState();
        if (s != kEnemyAlert && s != kEnemyAttack) continue;
        if ((frame + int(i)) % 30 == 0) e->lineOfSight.TestLOS(&e->movement.pos, heroAt, 3);
        e->lineOfSight.Update();
    }
    gb.hero->invulnerableTime = 0.0f;
    gb.gameStateData.SetDorvinCurrentHealth(3);
    gb.hero->CollideWithEnemies();
}

u64 Hash() {
    u64 h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) { HashBytes(&h, p, n); };
    for (Enemy* e : gEnemies) {
        const int s = e->GetState();
        mix(&s, sizeof(s));
        mix(&e->hitPoints, sizeof(e->hitPoints));
        mix(&e->movement.pos, sizeof(float) * 3);
    }
    return h;
}

void BM_EnemyFrame(benchmark::State& state) {
    if (!StartLevel()) {
        state.SkipWithError("no level w3a");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    NyxInput pad{}, none{};
    gb.input = &pad;
    gb.nullInput = &none;
    u64 hashes[2];
    int noticed = 0;
    for (u64& h : hashes) {
        RestartAll();
        for (int f = 0; f < kHashFrames; f++)
            Frame(f);
        h = Hash();
    }
    for (Enemy* e : gEnemies)
        noticed += e->GetState() == kEnemyAlert || e->GetState() == kEnemyAttack;
    if (hashes[0] != hashes[1]) {
        state.SkipWithError("two runs of 300 frames differ");
        return;
    }
    if (noticed == 0) {
        state.SkipWithError("no enemy noticed the hero");
        return;
    }
    RestartAll();
    int frame = 0;
    for (auto _ : state)
        Frame(frame++);
    state.counters["noticed"] = noticed;
    gb.input = gb.nullInput = nullptr;
}
BENCHMARK(BM_EnemyFrame);

// The frame of the shots with the enemies on (argument 1) or off (0). The enemies do not
// update: hit, they only change state, and their hit points are put back each frame, so that
// none dies and stops answering.
void BM_EnemyProjectileFrame(benchmark::State& state) {
    if (!StartLevel()) {
        state.SkipWithError("no level w3a");
        return;
    }
    const bool on = state.range(0) != 0;
    BenchNullBackend backend;
    BenchBackend installed(&backend);
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartAll();
    if (!on)
        for (Enemy* e : gEnemies)
            e->Disable();
    // Inside the ring, 150 north of the hero (he claims the shots that start in him), at the
    // enemies' waists.
    static ProjectilePools pools(gb.hero->GetPosition() + OrnVector3(0.0f, 60.0f, -150.0f));
    const int hitPoints = gEnemies[0]->Descriptor()->hitPoints;
    int hit = 0;
    for (auto _ : state) {
        for (Enemy* e : gEnemies)
            e->hitPoints = hitPoints;
        pools.Frame();
    }
    for (Enemy* e : gEnemies)
        hit += e->GetState() != kEnemyIdle;
    if (on && hit == 0) state.SkipWithError("no shot reached an enemy");
    state.counters["hit"] = hit;
    state.counters["live"] = pools.Live();
    RestartAll();
}
BENCHMARK(BM_EnemyProjectileFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

enum { kPirates = 10, kCannoneers = 5 };
std::vector<Pirate*> gPirates;
std::vector<PirateWaterCannon*> gCannoneers;

// The pirates, one set, in a ring of 400 to 850 round the hero's start.
bool StartPirates() {
    static int started = 0;
    if (!StartLevel()) return false;
    if (!EnemyBench_BeginSet(&started, [] {
            gPirates.clear();
            gCannoneers.clear();
        }))
        return started > 0;
    const OrnVector3 start = gb.hero->GetPosition();
    for (int i = 0; i < kPirates + kCannoneers; i++) {
        const bool cannon = i >= kPirates;
        OrnProp* made = gb.sceneManager->CreateProp(cannon ? "PirateWaterCannon" : "Pirate");
        const float a = 0.42f * float(i);
        const float r = 400.0f + 30.0f * float(i);
        const OrnVector3 at = start + OrnVector3(r * std::sin(a), 0.0f, -r * std::cos(a));
        Enemy* e = nullptr;
        if (cannon) {
            PirateWaterCannon* c = OrnPropCreation_AsBuilt<PirateWaterCannon>(made);
            if (c) gCannoneers.push_back(c);
            e = c;
        } else {
            Pirate* p = OrnPropCreation_AsBuilt<Pirate>(made);
            if (p) {
                p->hasParrot = true;
                p->MakeParrot();
                if (!p->parrot) p = nullptr;
            }
            if (p) gPirates.push_back(p);
            e = p;
        }
        if (!e) {
            fprintf(stderr, "enemy bench: no pirate types with their parrot\n");
            return false;
        }
        e->movement.startPos = at;
        e->active = true;
        e->Resolve();
    }
    started = 1;
    return true;
}

// The start every set after the fifty enemies shares: the generators seeded, the level's
// clock and the hero back at their start, the fifty switched off.
void RestartWithTheFiftyOff(int seed, int view) {
    OrnRand_SetSeed(seed);
    viewSeed = view;
    gb.levelTime = 0.0f;
    gb.hero->movement.Reset();
    for (Enemy* e : gEnemies)
        e->Disable();
}

// Keeps a cannon pirate's ruv spraying from his gun toward the hero, its head half out.
void Spray(PirateWaterCannon* c) {
    const OrnVector3 gun = c->GetPosition() + OrnVector3(0.0f, 100.0f, 0.0f);
    const OrnVector3 to = gb.hero->GetPosition();
    c->waterRuv.nozzle = gun;
    c->waterRuv.aimPoint = to + OrnVector3(0.0f, 140.0f, 0.0f);
    c->waterRuv.target = to;
    c->waterRuv.state = kRuvOn;
    c->waterRuv.head = 0.8f;
}

void RestartPirates() {
    RestartWithTheFiftyOff(4242, 99);
    for (Pirate* p : gPirates) {
        p->Restart();
        p->SetState(kEnemyIdle, true);
        p->parrotLaunched = false;
        p->parrot->Enable();
    }
    for (PirateWaterCannon* c : gCannoneers) {
        c->Restart();
        c->SetState(kEnemyIdle, true);
    }
}

void PirateFrame() {
    gb.levelTime += gUpdateTimeDelta;
    for (Pirate* p : gPirates) {
        p->Update();
        p->parrot->Update();
    }
    for (PirateWaterCannon* c : gCannoneers) {
        Spray(c);
        c->Update();
    }
    gb.hero->invulnerableTime = 0.0f;
    gb.gameStateData.SetDorvinCurrentHealth(3);
    gb.hero->CollideWithEnemies();
}

void BM_PirateFrame(benchmark::State& state) {
    if (!StartPirates()) {
        state.SkipWithError("no pirates in level w3a");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    NyxInput pad{}, none{};
    gb.input = &pad;
    gb.nullInput = &none;
    RestartPirates();
    int launched = 0, noticed = 0;
    for (int f = 0; f < kHashFrames; f++)
        PirateFrame();
    for (Pirate* p : gPirates) {
        launched += p->parrotLaunched;
        noticed += p->GetState() == kEnemyAlert || p->GetState() == kEnemyAttack;
    }
    RestartPirates();
    for (auto _ : state)
        PirateFrame();
    state.counters["launched"] = launched;
    state.counters["noticed"] = noticed;
    gb.input = gb.nullInput = nullptr;
    for (Enemy* e : gEnemies)
        e->Enable();
}
BENCHMARK(BM_PirateFrame)->Unit(benchmark::kMicrosecond);

// The shots' frame with the pirates and their parrots on (1) or off (0); the parrots are in
// flight, where they take part in the shots' tests.
void BM_PirateProjectileFrame(benchmark::State& state) {
    if (!StartPirates()) {
        state.SkipWithError("no pirates in level w3a");
        return;
    }
    const bool on = state.range(0) != 0;
    BenchNullBackend backend;
    BenchBackend installed(&backend);
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartPirates();
    OrnMessage launch{kMsgParrotLaunch};
    for (Pirate* p : gPirates) {
        p->parrot->Message(&launch);
        p->parrot->PlaceAt(p->GetPosition() + OrnVector3(0.0f, 60.0f, 0.0f), 0.0f);
    }
    std::vector<Enemy*> all(gPirates.begin(), gPirates.end());
    all.insert(all.end(), gCannoneers.begin(), gCannoneers.end());
    for (Enemy* e : all)
        if (!on) e->Disable();
    for (Pirate* p : gPirates)
        if (!on) p->parrot->Disable();
    static ProjectilePools pools(gb.hero->GetPosition() + OrnVector3(0.0f, 60.0f, -150.0f));
    int hit = 0;
    for (auto _ : state) {
        for (Enemy* e : all)
            e->hitPoints = 2;
        for (Pirate* p : gPirates) {
            p->parrot->hitsLeft = 1;
            if (p->parrot->GetState() == kParrotHit)
                p->parrot->fsm.SetState(p->parrot, kParrotCharge, true);
        }
        pools.Frame();
    }
    for (Enemy* e : all)
        hit += e->GetState() != kEnemyIdle;
    state.counters["hit"] = hit;
    state.counters["live"] = pools.Live();
    RestartPirates();
    for (Enemy* e : gEnemies)
        e->Enable();
}
BENCHMARK(BM_PirateProjectileFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// ---- the skiers and the seagulls ----

enum { kSkiers = 50, kSeagulls = 50, kSkierPiece = 990 };
std::vector<SecurityBotSkier*> gSkiers;
std::vector<PeckingSeagull*> gSeagulls;

// A waypoint block of the points, as a level line gives it.
void LoadWaypoints(WaypointInfo* list, const OrnVector3& origin, const OrnVector3* points, int n) {
    char text[512];
    int at = snprintf(text, sizeof text, "waypoints\n{\n");
    for (int i = 0; i < n; i++)
        at += snprintf(text + at, sizeof text - size_t(at), "waypoint = %g, %g, %g\n",
                       double(points[i].x), double(points[i].y), double(points[i].z));
    snprintf(text + at, sizeof text - size_t(at), "}\n");
    OrnIni ini{};
    ini.ParseData(text, int(strlen(text)), 0);
    list->LoadLine(ini.GetFirstLine(), origin);
    ini.Deinit();
}

// The skiers, one set with the seagulls, in the south-west arena, each on a north-south path over
// the ridge at z 2400 with the arena's piece as its target; the seagulls in a ring round the hero's
// start, each on a line of three points 400 long.
bool StartSkiers() {
    static int started = 0;
    if (!StartLevel()) return false;
    if (!EnemyBench_BeginSet(&started, [] {
            gSkiers.clear();
            gSeagulls.clear();
        }))
        return started > 0;
    for (int i = 0; i < kSkiers; i++) {
        SecurityBotSkier* s = OrnPropCreation_AsBuilt<SecurityBotSkier>(
            gb.sceneManager->CreateProp("SecurityBotSkier"));
        if (!s) {
            fprintf(stderr, "enemy bench: no security bot skier type\n");
            return false;
        }
        const float x = -4400.0f + 55.0f * float(i);
        s->movement.startPos = OrnVector3(x, 0.0f, 1700.0f);
        s->idealPath.Init(3, false);
        s->idealPath.AddNode(OrnVector3(x, 0.0f, 1700.0f));
        s->idealPath.AddNode(OrnVector3(x, 40.0f, 2400.0f));
        s->idealPath.AddNode(OrnVector3(x, 0.0f, 4300.0f));
        s->Resolve();
        // The level's resolver is gone after its load: the arena's piece is found by its type,
        // and one candy and one health bonus, made as a skier with a target makes them, ride
        // on all fifty.
        if (gSkiers.empty()) {
            s->rewards.targetId = kSkierPiece;
            s->rewards.LoadDone(s);
            s->rewards.part = Collectable_AsBuilt(gb.sceneManager->FindProp("InventionPiece_1"));
        } else {
            s->rewards = gSkiers.front()->rewards;
        }
        s->piece = s->rewards.part;
        s->candy = s->rewards.candy;
        s->healthBonus = s->rewards.healthBonus;
        gSkiers.push_back(s);
    }
    const OrnVector3 start = gb.hero->GetPosition();
    for (int i = 0; i < kSeagulls; i++) {
        PeckingSeagull* g =
            OrnPropCreation_AsBuilt<PeckingSeagull>(gb.sceneManager->CreateProp("PeckingSeagull"));
        if (!g || !g->matrix) {
            fprintf(stderr, "enemy bench: no pecking seagull type\n");
            return false;
        }
        const float a = 0.5f * float(i);
        const float r = 200.0f + 20.0f * float(i);
        const OrnVector3 c = start + OrnVector3(r * std::sin(a), 0.0f, -r * std::cos(a));
        const OrnVector3 line[3] = {c - OrnVector3(200.0f, 0.0f, 0.0f), c,
                                    c + OrnVector3(200.0f, 0.0f, 0.0f)};
        LoadWaypoints(&g->waypoints, c, line, 3);
        g->speed = 2.0f * 400.0f / g->pathTime;
        gSeagulls.push_back(g);
    }
    started = 1;
    return true;
}

void RestartSkiers() {
    RestartWithTheFiftyOff(4242, 99);
    OrnMessage off{kMsgDeactivate}, on{kMsgActivate}, run{kMsgSkierStart};
    for (SecurityBotSkier* s : gSkiers) {
        s->Message(&off);
        s->Message(&on);
        s->Message(&run);
    }
    for (PeckingSeagull* g : gSeagulls) {
        g->waypoints.SetCurr(1);
        g->walkingForward = true;
        g->walkDirection = OrnVector3(0.0f, 0.0f, 0.0f);
        g->attackTimer = g->attackTime;
        g->matrix->SetTranslation(*g->waypoints.GetCurr());
        g->fsm.SetState(g, kSeagullMove, true);
    }
}

void SkierFrame() {
    gb.levelTime += gUpdateTimeDelta;
    for (SecurityBotSkier* s : gSkiers)
        s->Update();
}

void SeagullFrame() {
    gb.levelTime += gUpdateTimeDelta;
    for (PeckingSeagull* g : gSeagulls)
        g->Update();
    gb.hero->invulnerableTime = 0.0f;
    gb.gameStateData.SetDorvinCurrentHealth(3);
    gb.hero->CollideWithEnemies();
}

u64 SkierHash() {
    u64 h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) { HashBytes(&h, p, n); };
    for (SecurityBotSkier* s : gSkiers) {
        const int st = s->GetState();
        mix(&st, sizeof(st));
        mix(&s->t, sizeof(s->t));
        mix(&s->movement.pos, sizeof(float) * 3);
    }
    for (PeckingSeagull* g : gSeagulls) {
        const int st = g->GetState();
        const OrnVector3 at = g->GetPos();
        mix(&st, sizeof(st));
        mix(&at, sizeof(float) * 3);
    }
    return h;
}

// 0 the skiers, 1 the seagulls; each run from a restart after the hash check of both.
void BM_SkierSeagullFrame(benchmark::State& state) {
    if (!StartSkiers()) {
        state.SkipWithError("no skiers or seagulls in level w3a");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    NyxInput pad{}, none{};
    gb.input = &pad;
    gb.nullInput = &none;
    u64 hashes[2];
    for (u64& h : hashes) {
        RestartSkiers();
        for (int f = 0; f < kHashFrames; f++) {
            SkierFrame();
            SeagullFrame();
        }
        h = SkierHash();
    }
    if (hashes[0] != hashes[1]) {
        state.SkipWithError("two runs of the skiers and seagulls from a restart differ");
        return;
    }
    int moving = 0;
    for (SecurityBotSkier* s : gSkiers)
        moving += s->t > 0.0f;
    RestartSkiers();
    const bool skiers = state.range(0) == 0;
    for (auto _ : state) {
        if (skiers)
            SkierFrame();
        else
            SeagullFrame();
    }
    int riding = 0;
    for (SecurityBotSkier* s : gSkiers)
        riding += s->piece && s->candy && s->healthBonus;
    state.counters["moved"] = moving;
    state.counters["rewards"] = riding;
    gb.input = gb.nullInput = nullptr;
    for (Enemy* e : gEnemies)
        e->Enable();
}
BENCHMARK(BM_SkierSeagullFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The shots' frame with the skiers and seagulls on (1) or off (0), the fifty enemies off.
void BM_SkierSeagullProjectileFrame(benchmark::State& state) {
    if (!StartSkiers()) {
        state.SkipWithError("no skiers or seagulls in level w3a");
        return;
    }
    const bool on = state.range(0) != 0;
    BenchNullBackend backend;
    BenchBackend installed(&backend);
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartSkiers();
    for (SecurityBotSkier* s : gSkiers)
        if (!on) s->Disable();
    for (PeckingSeagull* g : gSeagulls)
        if (!on) g->Disable();
    static ProjectilePools pools(gb.hero->GetPosition() + OrnVector3(0.0f, 60.0f, -150.0f));
    for (auto _ : state)
        pools.Frame();
    state.counters["live"] = pools.Live();
    for (PeckingSeagull* g : gSeagulls)
        g->Enable();
    for (Enemy* e : gEnemies)
        e->Enable();
}
BENCHMARK(BM_SkierSeagullProjectileFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// ---- the melee enemies ----

enum { kMeleeEach = 50, kMeleeTypes = 3 };
const char* const kMeleeTypeNames[kMeleeTypes] = {"Ninja03", "Bully01", "BlackNinja"};
std::vector<Enemy*> gMelee[kMeleeTypes];

// Fifty of each type, one set: ninjas in a ring 300 to 800 round the hero's start, bullies
// and black ninjas in rings beyond them; the black ninjas of the type's own reaction (visible).
bool StartMelee() {
    static int started = 0;
    if (!StartLevel()) return false;
    if (!EnemyBench_BeginSet(&started, [] {
            for (auto& set : gMelee)
                set.clear();
        }))
        return started > 0;
    const OrnVector3 start = gb.hero->GetPosition();
    for (int k = 0; k < kMeleeTypes; k++) {
        for (int i = 0; i < kMeleeEach; i++) {
            OrnProp* p = gb.sceneManager->CreateProp(kMeleeTypeNames[k]);
            Enemy* e = nullptr;
            if (k == 0) e = OrnPropCreation_AsBuilt<Ninja03>(p);
            if (k == 1) e = OrnPropCreation_AsBuilt<Bully01>(p);
            if (k == 2) e = OrnPropCreation_AsBuilt<BlackNinja>(p);
            if (!e) {
                fprintf(stderr, "enemy bench: no %s type\n", kMeleeTypeNames[k]);
                return false;
            }
            const float a = 0.37f * float(i) + 2.1f * float(k);
            const float r = 300.0f + 10.0f * float(i) + 40.0f * float(k);
            e->movement.startPos = start + OrnVector3(r * std::sin(a), 0.0f, -r * std::cos(a));
            e->Resolve();
            gMelee[k].push_back(e);
        }
    }
    started = 1;
    return true;
}

void RestartMelee() {
    RestartWithTheFiftyOff(5151, 77);
    // What a restart keeps (the patterns' places, the hat lost for good, the throwables in
    // flight) goes back to its start too, so that every run begins alike.
    auto hold = [](ThrowableProp* t) {
        if (!t) return;
        t->stateMachine.SetState(t, kThrowableIdle, true);
        t->SetRespawn(false);
        t->flags = 0;
        t->Enable();
    };
    for (auto& set : gMelee)
        for (Enemy* e : set) {
            e->Restart();
            e->SetState(kEnemyIdle, true);
            e->lineOfSight.Reset();
        }
    for (Enemy* e : gMelee[0]) {
        Ninja03* n = static_cast<Ninja03*>(e);
        n->attackIndex = 0;
        n->hatOnHead = n->hat != nullptr;
        n->hatless = n->hat == nullptr;
        n->killedByMagnet = false;
        hold(n->broom);
        hold(n->hat);
    }
    for (Enemy* e : gMelee[1]) {
        Bully01* b = static_cast<Bully01*>(e);
        b->attackIndex = 0;
        b->ballInHand = true;
        b->throwHigh = false;
        hold(b->ball);
    }
}

void MeleeFrame(int kind) {
    gb.levelTime += gUpdateTimeDelta;
    for (Enemy* e : gMelee[kind])
        e->Update();
    gb.hero->invulnerableTime = 0.0f;
    gb.gameStateData.SetDorvinCurrentHealth(3);
    gb.hero->CollideWithEnemies();
}

// 0 the ninjas, 1 the bullies, 2 the black ninjas; each run from a restart after its hash check.
void BM_MeleeFrame(benchmark::State& state) {
    if (!StartMelee()) {
        state.SkipWithError("no melee enemies in level w3a");
        return;
    }
    const int kind = int(state.range(0));
    gUpdateTimeDelta = 1.0f / 60.0f;
    NyxInput pad{}, none{};
    gb.input = &pad;
    gb.nullInput = &none;
    const int attackFrames = CheckedAttackFrames(state, gMelee[kind], "melee", RestartMelee,
                                                 [kind] { MeleeFrame(kind); });
    if (attackFrames < 0) return;
    RestartMelee();
    for (auto _ : state)
        MeleeFrame(kind);
    state.counters["attack_share"] =
        float(attackFrames) / float(kHashFrames * int(gMelee[kind].size()));
    gb.input = gb.nullInput = nullptr;
    for (Enemy* e : gEnemies)
        e->Enable();
}
BENCHMARK(BM_MeleeFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The shots' frame with the melee enemies on (1) or off (0), the fifty enemies off.
void BM_MeleeProjectileFrame(benchmark::State& state) {
    if (!StartMelee()) {
        state.SkipWithError("no melee enemies in level w3a");
        return;
    }
    const bool on = state.range(0) != 0;
    BenchNullBackend backend;
    BenchBackend installed(&backend);
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartMelee();
    for (auto& set : gMelee)
        for (Enemy* e : set)
            if (!on) e->Disable();
    static ProjectilePools pools(gb.hero->GetPosition() + OrnVector3(0.0f, 60.0f, -150.0f));
    for (auto _ : state)
        pools.Frame();
    state.counters["live"] = pools.Live();
    for (auto& set : gMelee)
        for (Enemy* e : set)
            e->Enable();
    for (Enemy* e : gEnemies)
        e->Enable();
}
BENCHMARK(BM_MeleeProjectileFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// ---- the ranged enemies ----

enum { kRangedEach = 50, kRangedTypes = 3 };
const char* const kRangedTypeNames[kRangedTypes] = {"WitchDoctor", "Cannibal", "LavaDragon"};
const char* const kRangedShotNames[kRangedTypes] = {"SleepDust_ProjMgr_01", nullptr,
                                                    "FireBreath_ProjMgr_01"};
std::vector<Enemy*> gRanged[kRangedTypes];

// Fifty of each type, one set, in rings 250 to 750 round the hero's start (the witch
// doctors' blowing band and the dragon's fire window lie in them).
bool StartRanged() {
    static int started = 0;
    if (!StartLevel()) return false;
    if (!EnemyBench_BeginSet(&started, [] {
            for (auto& set : gRanged)
                set.clear();
        }))
        return started > 0;
    const OrnVector3 start = gb.hero->GetPosition();
    for (int k = 0; k < kRangedTypes; k++) {
        for (int i = 0; i < kRangedEach; i++) {
            OrnProp* p = gb.sceneManager->CreateProp(kRangedTypeNames[k]);
            Enemy* e = nullptr;
            if (k == 0) e = OrnPropCreation_AsBuilt<WitchDoctor>(p);
            if (k == 1) e = OrnPropCreation_AsBuilt<Cannibal>(p);
            if (k == 2) e = OrnPropCreation_AsBuilt<LavaDragon>(p);
            if (!e) {
                fprintf(stderr, "enemy bench: no %s type\n", kRangedTypeNames[k]);
                return false;
            }
            const float a = 0.41f * float(i) + 2.1f * float(k);
            const float r = 250.0f + 10.0f * float(i);
            e->movement.startPos = start + OrnVector3(r * std::sin(a), 0.0f, -r * std::cos(a));
            e->Resolve();
            gRanged[k].push_back(e);
        }
    }
    started = 1;
    return true;
}

ProjectileManager* RangedShots(int kind) {
    const char* name = kRangedShotNames[kind];
    return name ? static_cast<ProjectileManager*>(gb.sceneManager->FindProp(name)) : nullptr;
}

// The sets made before stay out of the hero's way: their contacts would keep him unhurtable,
// and so never attacked. A hero left down by an earlier set is put back on his feet.
void QuietTheSetsBefore() {
    for (auto& set : gMelee)
        for (Enemy* e : set)
            e->Disable();
    for (Pirate* p : gPirates)
        p->Disable();
    for (PirateWaterCannon* c : gCannoneers)
        c->Disable();
    for (SecurityBotSkier* k : gSkiers)
        k->Disable();
    for (PeckingSeagull* g : gSeagulls)
        g->Disable();
    gb.gameStateData.SetDorvinCurrentHealth(3);
    gb.gameStateData.SetDorvinCurrentLives(3);
    gb.hero->invulnerable = false;
    gb.hero->invulnerableTime = 0.0f;
    gb.invincible = false;
    gb.hero->SetState(kDorvinIdle, true);
}

void RestartRanged() {
    RestartWithTheFiftyOff(6161, 88);
    QuietTheSetsBefore();
    for (auto& set : gRanged)
        for (Enemy* e : set) {
            e->Restart();
            e->SetState(kEnemyIdle, true);
            e->lineOfSight.Reset();
        }
    // What a restart keeps (the patterns' places, the timers, the held berry) goes back to its
    // start too, so that every run begins alike.
    for (Enemy* e : gRanged[0]) {
        WitchDoctor* w = static_cast<WitchDoctor*>(e);
        w->attackIndex = 0;
        w->blowTimer = w->paralysisTimer = 0.0f;
        w->heroAsleep = w->backingOff = w->dustFired = false;
        if (w->iceBlock) w->iceBlock->Disable();
    }
    for (Enemy* e : gRanged[2])
        static_cast<LavaDragon*>(e)->attackIndex = 0;
    for (Enemy* e : gRanged[1]) {
        Cannibal* c = static_cast<Cannibal*>(e);
        c->attackIndex = 0;
        c->fireAtOnce = true;
        c->flinched = false;
        if (!c->berry) continue;
        c->berry->stateMachine.SetState(c->berry, kThrowableIdle, true);
        c->berry->SetRespawn(false);
        c->berry->flags = 0;
        c->berry->Enable();
    }
    for (int k = 0; k < kRangedTypes; k++)
        if (ProjectileManager* m = RangedShots(k)) m->DestroyAll();
}

void RangedFrame(int kind) {
    gb.levelTime += gUpdateTimeDelta;
    for (Enemy* e : gRanged[kind])
        e->Update();
    // The clouds (tested against the level's gust pools) and the flames.
    if (ProjectileManager* m = RangedShots(kind)) m->Update();
    gb.hero->invulnerableTime = 0.0f;
    gb.gameStateData.SetDorvinCurrentHealth(3);
    if (gb.hero->GetState() == kDorvinParalyzed) gb.hero->SetState(kDorvinIdle);
    gb.hero->CollideWithEnemies();
}

// 0 the witch doctors, 1 the cannibals, 2 the lava dragons; each run from a restart after its
// hash check.
void BM_RangedFrame(benchmark::State& state) {
    if (!StartRanged()) {
        state.SkipWithError("no ranged enemies in level w3a");
        return;
    }
    const int kind = int(state.range(0));
    gUpdateTimeDelta = 1.0f / 60.0f;
    NyxInput pad{}, none{};
    gb.input = &pad;
    gb.nullInput = &none;
    const int attackFrames = CheckedAttackFrames(state, gRanged[kind], "ranged", RestartRanged,
                                                 [kind] { RangedFrame(kind); });
    if (attackFrames < 0) return;
    RestartRanged();
    for (auto _ : state)
        RangedFrame(kind);
    state.counters["attack_share"] =
        float(attackFrames) / float(kHashFrames * int(gRanged[kind].size()));
    ProjectileManager* shots = RangedShots(kind);
    state.counters["shots"] = shots ? float(shots->LiveCount()) : 0.0f;
    gb.input = gb.nullInput = nullptr;
    for (auto& set : gRanged)
        for (Enemy* e : set)
            e->Disable();
    for (Enemy* e : gEnemies)
        e->Enable();
}
BENCHMARK(BM_RangedFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// ---- the sea creatures, the water cannons and the standing figures ----

enum { kSeaEach = 50, kFigures = 200 };
enum SeaSet { kSeaMines = 0, kSeaWhales, kSeaCuttles, kSeaCannons, kSeaFigures, kSeaSets };

struct SeaProps {
    std::vector<Mine*> mines;
    std::vector<KillerWhale*> whales;
    std::vector<CuttleFish*> cuttles;
    std::vector<CannibalWaterCannon*> cannons;
    std::vector<StaticFigure*> figures;
    std::vector<OrnVector3> mineStarts;
    OrnProp sub; // the fake submarine the creatures find in range
    Matrix subPlace;
};
SeaProps gSea;

const OrnPropCreationTable* SeaRow(const char* key) {
    for (const OrnPropCreationTable* r = ClassTable_Rows(); r->key; r++)
        if (strcmp(r->key, key) == 0) return r;
    return nullptr;
}

// A type of the row, named, loaded without a model or clips.
OrnPropDescriptor* SeaType(const char* key, const char* name, int subtype = -1) {
    const OrnPropCreationTable* row = SeaRow(key);
    if (!row) return nullptr;
    OrnPropDescriptor* d = row->createDescriptor();
    d->Init();
    d->creationRow = row;
    d->name = const_cast<char*>(name);
    d->SetListKind(kListDynamic);
    if (subtype >= 0) static_cast<MineDescriptor*>(d)->subtype = subtype;
    d->LoadDone();
    return d;
}

// A prop of the type at `at`, loaded and resolved as the scene does, among the level's props.
template <typename P> P* SeaProp(OrnPropDescriptor* type, const OrnVector3& at) {
    OrnProp* p = type->creationRow->createProp();
    p->descriptor = type;
    p->Init();
    Matrix* m = ORN_NEW Matrix();
    m->SetIdentity();
    m->SetTranslation(at);
    p->matrix = m;
    OrnProp::loadInfo.Init();
    OrnProp::loadInfo.pos = at;
    if constexpr (std::is_same_v<P, KillerWhale> || std::is_same_v<P, CuttleFish>)
        static_cast<P*>(p)->movement.startPos = at;
    if constexpr (std::is_base_of_v<StaticFigure, P>) static_cast<P*>(p)->standPos = at;
    p->LoadDone();
    p->Resolve();
    p->Reset();
    gb.sceneManager->AddDynamicProp(p);
    return static_cast<P*>(p);
}

// Fifty of each kind in rings round the hero's start (the mines within their warning range of
// him, the whales within 2000 of the fake submarine beside him, the cuttlefish 800 above it
// and 1000 to 2500 off), and two hundred standing figures scattered over the arena.
bool StartSea() {
    static int started = 0;
    if (!StartLevel()) return false;
    if (!EnemyBench_BeginSet(&started, [] {
            gSea.mines.clear();
            gSea.whales.clear();
            gSea.cuttles.clear();
            gSea.cannons.clear();
            gSea.figures.clear();
            gSea.mineStarts.clear();
        }))
        return started > 0;
    const OrnVector3 start = gb.hero->GetPosition();
    gSea.subPlace.SetIdentity();
    gSea.subPlace.SetTranslation(start + OrnVector3(0.0f, 0.0f, 200.0f));
    gSea.sub.Init();
    gSea.sub.matrix = &gSea.subPlace;
    OrnPropDescriptor* mineTypes[3] = {SeaType("CLS_Mine", "SeaMine", 0),
                                       SeaType("CLS_Mine", "BouncingMine", 1),
                                       SeaType("CLS_Mine", "StillMine", 2)};
    OrnPropDescriptor* whale = SeaType("CLS_KillerWhale", "KillerWhale");
    OrnPropDescriptor* cuttle = SeaType("CLS_CuttleFish", "CuttleFish");
    OrnPropDescriptor* cannon = SeaType("CLS_CannibalWaterCannon", "WaterCannon");
    OrnPropDescriptor* cannibal = SeaType("CLS_StaticCannibal", "ArenaCannibal");
    OrnPropDescriptor* pirate = SeaType("CLS_StaticPirate", "StaticPirate");
    if (!mineTypes[0] || !whale || !cuttle || !cannon || !cannibal || !pirate) {
        fprintf(stderr, "enemy bench: no sea creature, water cannon or figure rows\n");
        return false;
    }
    for (int i = 0; i < kSeaEach; i++) {
        const float a = 0.9f * float(i);
        auto ring = [&](float r, float y) {
            return start + OrnVector3(r * std::sin(a), y, -r * std::cos(a));
        };
        const OrnVector3 m = ring(250.0f + 3.0f * float(i), 0.0f);
        gSea.mines.push_back(SeaProp<Mine>(mineTypes[i % 3], m));
        gSea.mineStarts.push_back(m);
        gSea.whales.push_back(SeaProp<KillerWhale>(whale, ring(600.0f + 20.0f * float(i), 0.0f)));
        gSea.cuttles.push_back(
            SeaProp<CuttleFish>(cuttle, ring(1000.0f + 30.0f * float(i), 800.0f)));
        gSea.cannons.push_back(
            SeaProp<CannibalWaterCannon>(cannon, ring(400.0f + 25.0f * float(i), 0.0f)));
    }
    for (KillerWhale* w : gSea.whales)
        w->sub = &gSea.sub;
    for (CuttleFish* c : gSea.cuttles)
        c->sub = &gSea.sub;
    for (int i = 0; i < kFigures; i++) {
        const OrnVector3 at = start + OrnVector3(-1300.0f + float(i % 20) * 130.0f, 0.0f,
                                                 -1300.0f + float(i / 20) * 260.0f);
        if (i % 2)
            gSea.figures.push_back(SeaProp<StaticPirate>(pirate, at));
        else
            gSea.figures.push_back(SeaProp<StaticCannibal>(cannibal, at));
    }
    started = 1;
    return true;
}

void RestartSea() {
    RestartWithTheFiftyOff(4242, 99);
    OrnMessage rearm{kMsgHeroRestarted};
    for (size_t i = 0; i < gSea.mines.size(); i++) {
        Mine* m = gSea.mines[i];
        m->matrix->SetIdentity();
        m->matrix->SetTranslation(gSea.mineStarts[i]);
        m->bobPhase = m->spinAngle = 0.0f;
        m->Message(&rearm);
    }
    for (KillerWhale* w : gSea.whales) {
        w->movement.Reset();
        w->shockTime = -1.0f;
        w->shockSpin = 0.0f;
        w->Message(&rearm);
        w->shockCooldown = 0.0f;
    }
    for (CuttleFish* c : gSea.cuttles) {
        c->movement.Reset();
        c->hitPoints = 3;
        c->deathTimer = c->prevDeathTimer = 0.0f;
        c->cuttleCollision.enabled = true;
        c->Enable();
        c->SetCuttleState(kCuttlePatrol, true);
        c->attackCooldown = 0.0f;
    }
    for (CannibalWaterCannon* c : gSea.cannons)
        c->Reset();
}

void SeaFrame(int set) {
    gb.levelTime += gUpdateTimeDelta;
    gb.hero->invulnerableTime = 0.0f;
    gb.gameStateData.SetDorvinCurrentHealth(3);
    switch (set) {
    case kSeaMines:
        for (Mine* m : gSea.mines)
            m->Update();
        // The mines that went off are armed again, so that the chase goes on being timed.
        for (Mine* m : gSea.mines)
            if (m->GetState() >= kSeaMineExplode) {
                OrnMessage rearm{kMsgHeroRestarted};
                m->Message(&rearm);
            }
        break;
    case kSeaWhales:
        for (KillerWhale* w : gSea.whales)
            w->Update();
        break;
    case kSeaCuttles:
        for (CuttleFish* c : gSea.cuttles)
            c->Update();
        break;
    case kSeaCannons:
        for (CannibalWaterCannon* c : gSea.cannons)
            c->Update();
        break;
    default:
        for (StaticFigure* f : gSea.figures)
            f->Update();
        break;
    }
}

u64 SeaHash() {
    u64 h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) { HashBytes(&h, p, n); };
    for (Mine* m : gSea.mines) {
        const int s = m->GetState();
        const OrnVector3 at = m->Position();
        mix(&s, sizeof(s));
        mix(&at, sizeof(float) * 3);
    }
    for (KillerWhale* w : gSea.whales) {
        mix(&w->shockTime, sizeof(float));
        mix(&w->movement.pos, sizeof(float) * 3);
    }
    for (CuttleFish* c : gSea.cuttles) {
        const int s = c->GetState();
        mix(&s, sizeof(s));
        mix(&c->movement.pos, sizeof(float) * 3);
    }
    for (CannibalWaterCannon* c : gSea.cannons)
        mix(&c->yaw, sizeof(float));
    return h;
}

// 0 the mines, 1 the whales with their rings, 2 the cuttlefish, 3 the water cannons (without
// their models: the jet's own cost is the water stream's benchmark's), 4 the 200 figures; each
// run from a restart after the 300-frame hash check of them all.
void BM_SeaFrame(benchmark::State& state) {
    if (!StartSea()) {
        state.SkipWithError("no sea creatures in level w3a");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    NyxInput pad{}, none{};
    gb.input = &pad;
    gb.nullInput = &none;
    u64 hashes[2];
    int busy[kSeaSets] = {};
    for (u64& h : hashes) {
        RestartSea();
        for (int f = 0; f < kHashFrames; f++)
            for (int s = 0; s < kSeaSets; s++)
                SeaFrame(s);
        h = SeaHash();
    }
    if (hashes[0] != hashes[1]) {
        state.SkipWithError("two runs of the sea creatures from a restart differ");
        return;
    }
    for (KillerWhale* w : gSea.whales)
        busy[kSeaWhales] += w->shockCooldown > 0.0f;
    for (CuttleFish* c : gSea.cuttles)
        busy[kSeaCuttles] += c->GetState() != kCuttlePatrol || c->attackCooldown > 0.0f;
    RestartSea();
    const int set = int(state.range(0));
    for (auto _ : state)
        SeaFrame(set);
    for (Mine* m : gSea.mines)
        busy[kSeaMines] += m->GetState() == kSeaMineWarning;
    state.counters["busy"] = busy[set];
    gb.input = gb.nullInput = nullptr;
    for (Enemy* e : gEnemies)
        e->Enable();
}
BENCHMARK(BM_SeaFrame)->DenseRange(0, kSeaSets - 1)->Unit(benchmark::kMicrosecond);

// The sea set's receivers of the shots' masks (the mines, the cuttlefish, the figures) on or off.
void SwitchTheSea(bool on) {
    auto each = [on](auto& list) {
        for (auto* p : list)
            if (on)
                p->Enable();
            else
                p->Disable();
    };
    each(gSea.mines);
    each(gSea.cuttles);
    each(gSea.figures);
}

// The shots' frame with the mines, the cuttlefish and the figures (masks 2, 4 and 6) on (1) and
// off (0), the fifty enemies off in both.
void BM_SeaProjectileFrame(benchmark::State& state) {
    if (!StartSea()) {
        state.SkipWithError("no sea creatures in level w3a");
        return;
    }
    const bool on = state.range(0) != 0;
    BenchNullBackend backend;
    BenchBackend installed(&backend);
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartSea();
    SwitchTheSea(on);
    static ProjectilePools pools(gb.hero->GetPosition() + OrnVector3(0.0f, 60.0f, -150.0f));
    for (auto _ : state) {
        for (CuttleFish* c : gSea.cuttles)
            c->hitPoints = 3;
        pools.Frame();
    }
    state.counters["live"] = pools.Live();
    SwitchTheSea(true);
    for (Enemy* e : gEnemies)
        e->Enable();
}
BENCHMARK(BM_SeaProjectileFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

bool EnemyBench_StartLevel() {
    return StartLevel();
}

void EnemyBench_Restart(int seed, int view) {
    RestartWithTheFiftyOff(seed, view);
    QuietTheSetsBefore();
    for (auto& set : gRanged)
        for (Enemy* e : set)
            e->Disable();
    SwitchTheSea(false);
}

void EnemyBench_Restore() {
    for (Enemy* e : gEnemies)
        e->Enable();
    SwitchTheSea(true);
}

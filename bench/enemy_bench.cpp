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
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/backend.h"
#include "bench/demolevel.h"
#include "bench/projectilepools.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/input/nyxinput.h"
#include "engine/render/view.h"
#include "engine/scene/propdescriptor.h"
#include "engine/scene/scenemanager.h"
#include "game/enemies/enemy.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"

namespace {

enum { kEnemies = 50, kPlainProps = 1950, kHashFrames = 300 };
const int kLevelW3a = 4;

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
    auto mix = [&](const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; i++)
            h = (h ^ b[i]) * 1099511628211ull;
    };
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

} // namespace

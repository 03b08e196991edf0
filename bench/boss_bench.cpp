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
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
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
#include "game/bosses/zorvan.h"
#include "game/framework/gameglobals.h"
#include "game/hero/dorvin.h"
#include "game/level/creationtable.h"
#include "game/level/level.h"

namespace {

enum { kFigures = 30, kClinging = 3, kPlainProps = 1970, kHashFrames = 300 };
const int kLevelW3a = 4;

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
    OrnSceneManager::createPropInfo.table = gCreationTable;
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
    u64 hashes[2];
    for (u64& h : hashes) {
        RestartAll();
        for (int f = 0; f < kHashFrames; f++)
            Frame();
        h = Hash();
    }
    if (hashes[0] != hashes[1]) {
        state.SkipWithError("two runs of 300 frames differ");
        return;
    }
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

} // namespace

// Beside the platforms, in the same level, 200 breakables and 4 spawners made at run time from
// types of the benchmark's own: one breakable breaks each frame in turn, so that about 20 are in
// flight at any time, and those whose pieces have landed are made whole again; each spawner, the
// hero within its range, has its 10 figures of a pool of 10 in play. One frame is every
// breakable's, spawner's and figure's update and draw (the draws to the back end that draws
// nothing; with argument 0 the updates alone, to show the draws' part). Before the timing, the
// frames after a start must hold about 20 in flight and every figure released. Target: well under
// 0.3 ms of CPU per frame in Release.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/backend.h"
#include "bench/props/propslevel.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "game/framework/heromessages.h"
#include "game/props/breakables/shatterable.h"
#include "game/props/breakables/spawner.h"

namespace {

using namespace propsbench;

// ---- breakables ----

enum {
    kBreakables = 200,
    kInFlight = 20,
    kSpawners = 4,
    kPoolEach = 10,
    kWarmFrames = 120,
    kCheckFrames = 60
};

// The breakables' types: the demo's breakable box, its pieces flying for a third of a second
// (so that with one break a frame about 20 fly at once), and four spawner types of that box,
// each with a pool of 10 of the demo's figures.
const char* const kBreakableTypes = "[BenchBreakable]\nalias = CLS_Shatterable\nType = dynamic\n"
                                    "Model = demo_breakable\nupVel = 150\npower = 80\n"
                                    "spinRate = 6\ngravity = -900\nbounce = 0.3\nlife = 0.33\n"
                                    "[BenchSpawner]\nalias = CLS_DemoSpawner\nType = dynamic\n"
                                    "Model = demo_breakable\nlife = 1\nspawnPoolCount = 10\n"
                                    "[DemoSpawnFigure]\nalias = CLS_DemoSpawnFigure\n"
                                    "Type = dynamic\n";

OrnIni gBreakableTypeFile, gBreakableLevelFile;
std::vector<Shatterable*> gBreakables;
std::vector<SpawnerProp*> gSpawners;
std::vector<OrnProp*> gFigures;
int gNextBreak = 0;

// The breakables on a grid round the hero, the spawners 300 from him (each its own type, so
// each its own pool), loaded from a level text as the level module loads instances.
bool StartBreakables() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    const OrnVector3 hero = gb.hero->matrix->GetTranslation();
    std::string types = kBreakableTypes, level;
    char line[256];
    for (int i = 0; i < kSpawners; i++) {
        snprintf(line, sizeof(line), "[BenchSpawner%d]\nalias = BenchSpawner\n", i);
        types += line;
        const float angle = 1.5708f * float(i);
        snprintf(line, sizeof(line),
                 "[BenchSpawner%d]\n{\npos = %g, %g, %g\nhitpoints = 3\nspawns = %d\n"
                 "spawnDelay = 0.1\nalertRange = 800\n}\n",
                 i, double(hero.x + 300.0f * std::cos(angle)), double(hero.y),
                 double(hero.z + 300.0f * std::sin(angle)), int(kPoolEach));
        level += line;
    }
    for (int i = 0; i < kBreakables; i++) {
        snprintf(line, sizeof(line), "[BenchBreakable]\n{\npos = %g, %g, %g\n}\n",
                 double(hero.x - 1400.0f + 140.0f * float(i % 20)), double(hero.y),
                 double(hero.z + 600.0f + 140.0f * float(i / 20)));
        level += line;
    }
    CreateProps(&gBreakableTypeFile, &gBreakableLevelFile, types, level, "bench");
    OrnPropList& list = OrnSceneManager::dynamicPropArray;
    for (OrnProp* p = list.head.listNext; p != &list.head; p = p->listNext) {
        const char* type = p->descriptor ? p->descriptor->name : nullptr;
        if (!type) continue;
        if (strcmp(type, "BenchBreakable") == 0)
            gBreakables.push_back(static_cast<Shatterable*>(p));
        else if (strncmp(type, "BenchSpawner", 12) == 0)
            gSpawners.push_back(static_cast<SpawnerProp*>(p));
    }
    for (SpawnerProp* s : gSpawners)
        for (OrnProp** f = s->Descriptor()->spawnPool.First(); *f; f++)
            gFigures.push_back(*f);
    if (int(gBreakables.size()) != kBreakables || int(gSpawners.size()) != kSpawners ||
        int(gFigures.size()) != kSpawners * kPoolEach) {
        fprintf(stderr, "props bench: made %d breakables, %d spawners, %d figures\n",
                int(gBreakables.size()), int(gSpawners.size()), int(gFigures.size()));
        return false;
    }
    for (Shatterable* b : gBreakables)
        if (!b->shatter) {
            fprintf(stderr, "props bench: a breakable has no shatter object\n");
            return false;
        }
    started = 1;
    return true;
}

void RestartBreakables() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gb.levelTime = 0.0f;
    gNextBreak = 0;
    for (OrnProp* f : gFigures)
        f->Reset();
    for (Shatterable* b : gBreakables) {
        b->Resolve();
        b->Reset();
    }
    for (SpawnerProp* s : gSpawners) {
        s->Resolve();
        s->Reset();
    }
}

// One frame; `draw` false: the updates alone.
void BreakablesFrame(bool draw) {
    gb.levelTime += gUpdateTimeDelta;
    for (Shatterable* b : gBreakables)
        if (b->shatterState == kShatterGone) b->Reset();
    OrnMessage smash{kMsgShatter};
    gBreakables[size_t(gNextBreak)]->Message(&smash);
    gNextBreak = (gNextBreak + 1) % kBreakables;
    for (Shatterable* b : gBreakables)
        b->Update();
    for (SpawnerProp* s : gSpawners)
        s->Update();
    for (OrnProp* f : gFigures)
        if (!(f->groupMask & kGroupDisabled)) f->Update();
    if (!draw) return;
    for (Shatterable* b : gBreakables)
        b->Draw();
    for (SpawnerProp* s : gSpawners)
        s->Draw();
    for (OrnProp* f : gFigures)
        if (!(f->groupMask & kGroupDisabled)) f->Draw();
    GX_FlushBatch();
}

int InFlight() {
    int n = 0;
    for (Shatterable* b : gBreakables)
        n += b->IsShattering();
    return n;
}

int Released() {
    int n = 0;
    for (SpawnerProp* s : gSpawners)
        n += s->spawnedProps.Count();
    return n;
}

void BM_BreakablesFrame(benchmark::State& state) {
    if (!StartBreakables()) {
        state.SkipWithError("the breakables could not be made");
        return;
    }
    const bool draw = state.range(0) != 0;
    BenchNullBackend discard;
    BenchBackend installed(&discard);
    gLevelView.Use();
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartBreakables();
    for (int f = 0; f < kWarmFrames; f++)
        BreakablesFrame(draw);
    // From now on every frame holds about 20 in flight and every figure in play.
    for (int f = 0; f < kCheckFrames; f++) {
        BreakablesFrame(draw);
        const int flying = InFlight(), released = Released();
        if (flying < kInFlight - 3 || flying > kInFlight + 3 || released != kSpawners * kPoolEach) {
            fprintf(stderr, "props bench: frame %d: %d in flight, %d figures released\n",
                    kWarmFrames + f, flying, released);
            state.SkipWithError("the breakables' work is not what it should be");
            return;
        }
    }
    for (auto _ : state)
        BreakablesFrame(draw);
    state.counters["inFlight"] = InFlight();
    state.counters["released"] = Released();
}
BENCHMARK(BM_BreakablesFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

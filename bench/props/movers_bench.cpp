// The pushables and throwables: 40 blowable blocks of the demo's push block, in pairs, each
// pair in a region of its own with room to slide, blown along the region every second (four
// times one way, then four times back) so that the front one pushes the other (obstacle
// spheres), the region clips their moves and they sweep for the ground at every move; and
// 8 throwables (two of each kind) thrown across the yard and thrown again as soon as they end.
// One frame is every block's and throwable's update. Before the timing, the frames after a
// start must have blocks sliding and pushing each other and throwables in flight. Target:
// well under 0.5 ms of CPU per frame in Release.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/props/propslevel.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "game/framework/heromessages.h"
#include "game/gadgets/gustbuster.h"
#include "game/props/movers/moveableprop.h"
#include "game/props/movers/moveregion.h"
#include "game/props/movers/throwableprop.h"

namespace {

using namespace propsbench;

enum { kBlocks = 40, kThrowables = 8, kPushWarmFrames = 120, kGustEvery = 60 };

// The pushables' and throwables' types: the demo's push block, blowable, with its ground sweep;
// the four kinds of throwable on the demo's ball.
const char* const kPushTypes =
    "[BenchBlock]\nalias = CLS_MoveableProp\nType = dynamic\nModel = demo_pushblock\n"
    "blowable = 1\ncollisionRadius = 0.5\n"
    "[BenchThrown0]\nalias = CLS_ThrowableProp\nType = dynamic\nModel = demo_ball\nsubtype = 0\n"
    "[BenchThrown1]\nalias = CLS_ThrowableProp\nType = dynamic\nModel = demo_ball\nsubtype = 1\n"
    "[BenchThrown2]\nalias = CLS_ThrowableProp\nType = dynamic\nModel = demo_ball\nsubtype = 2\n"
    "[BenchThrown3]\nalias = CLS_ThrowableProp\nType = dynamic\nModel = demo_ball\nsubtype = 3\n";

OrnIni gPushTypeFile, gPushLevelFile;
std::vector<MoveableProp*> gBlocks;
std::vector<ThrowableProp*> gThrown;
std::vector<OrnVector3> gBlockStarts, gThrowFrom;
int gPushFrame = 0;
int gThrows = 0;

// Where block i starts: pairs in rows north of the hero, on the level's floor, each pair's
// region 400 long.
OrnVector3 BlockPlace(const OrnVector3& hero, int i) {
    const int pair = i / 2;
    return hero + OrnVector3(-800.0f + 400.0f * float(pair % 4) + 120.0f * float(i % 2), 0.0f,
                             650.0f + 150.0f * float(pair / 4));
}

bool StartPushables() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    const OrnVector3 hero = gb.hero->matrix->GetTranslation();
    std::string level;
    char line[384];
    for (int i = 0; i < kBlocks; i++) {
        const OrnVector3 at = BlockPlace(hero, i), pair = BlockPlace(hero, i & ~1);
        snprintf(line, sizeof(line),
                 "[BenchBlock]\n{\npos = %g, %g, %g\nmoveRegion\n{\npos = %g, %g, %g\n"
                 "width = 300\nheight = 300\ndepth = 140\n}\n}\n",
                 double(at.x), double(at.y), double(at.z), double(pair.x + 110.0f), double(pair.y),
                 double(pair.z));
        level += line;
    }
    for (int i = 0; i < kThrowables; i++) {
        const OrnVector3 from = hero + OrnVector3(-700.0f + 200.0f * float(i), 150.0f, 600.0f);
        snprintf(line, sizeof(line), "[BenchThrown%d]\n{\npos = %g, %g, %g\n}\n", i % 4,
                 double(from.x), double(from.y), double(from.z));
        level += line;
        gThrowFrom.push_back(from);
    }
    CreateProps(&gPushTypeFile, &gPushLevelFile, kPushTypes, level, "pushables");
    OrnPropList& list = OrnSceneManager::dynamicPropArray;
    for (OrnProp* p = list.head.listNext; p != &list.head; p = p->listNext) {
        const char* type = p->descriptor ? p->descriptor->name : nullptr;
        if (!type) continue;
        if (strcmp(type, "BenchBlock") == 0)
            gBlocks.push_back(static_cast<MoveableProp*>(p));
        else if (strncmp(type, "BenchThrown", 11) == 0)
            gThrown.push_back(static_cast<ThrowableProp*>(p));
    }
    if (int(gBlocks.size()) != kBlocks || int(gThrown.size()) != kThrowables) {
        fprintf(stderr, "props bench: made %d blocks, %d throwables\n", int(gBlocks.size()),
                int(gThrown.size()));
        return false;
    }
    // In the order they were placed (the scene lists them the other way round): pairs by row,
    // each pair's back block first.
    std::sort(gBlocks.begin(), gBlocks.end(), [](MoveableProp* a, MoveableProp* b) {
        const OrnVector3 p = a->matrix->GetTranslation(), q = b->matrix->GetTranslation();
        return p.z != q.z ? p.z > q.z : p.x < q.x;
    });
    gBlockStarts.clear();
    for (MoveableProp* b : gBlocks)
        gBlockStarts.push_back(b->matrix->GetTranslation());
    for (MoveableProp* b : gBlocks)
        if (!b->moveRegion || b->refSpheres.count == 0) {
            fprintf(stderr, "props bench: a block has no region or no obstacle spheres\n");
            return false;
        }
    started = 1;
    return true;
}

void RestartPushables() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gPushFrame = 0;
    gThrows = 0;
    for (int i = 0; i < kBlocks; i++) {
        MoveableProp* b = gBlocks[size_t(i)];
        b->velocity = OrnVector4(0.0f, 0.0f, 0.0f, 0.0f);
        b->matrix->SetTranslation(gBlockStarts[size_t(i)]);
    }
    for (ThrowableProp* t : gThrown)
        t->stateMachine.SetState(t, kThrowableDeath);
}

// Throws a throwable that has come back, from its place across the yard.
void ThrowAgain(int i) {
    ThrowableProp* t = gThrown[size_t(i)];
    if (t->GetState() == kThrowableDeath || t->GetState() == kThrowableDieAndDisable) {
        t->SetRespawn(true);
        t->stateMachine.SetState(t, kThrowableIdle);
    }
    if (t->GetState() != kThrowableIdle) return;
    t->matrix->SetTranslation(gThrowFrom[size_t(i)]);
    OrnVector4 aim(float(i % 3) - 1.0f, 0.1f, -1.0f, 0.0f), second = aim;
    Message_ThrowableProp m;
    m.aim = &aim;
    m.second = &second;
    m.speed = 1100.0f;
    t->Message(&m);
    gThrows++;
}

void PushablesFrame() {
    gb.levelTime += gUpdateTimeDelta;
    // Every second the front block of each pair is blown along its region, four times one way,
    // then four times the other.
    if (gPushFrame % kGustEvery == 0) {
        const float along = (gPushFrame / kGustEvery) % 8 < 4 ? 30.0f : -30.0f;
        for (int i = 0; i < kBlocks; i += 2)
            gBlocks[size_t(along > 0.0f ? i : i + 1)]->velocity = OrnVector4(along, 0, 0, 0);
    }
    gPushFrame++;
    for (MoveableProp* b : gBlocks)
        b->Update();
    for (int i = 0; i < kThrowables; i++)
        ThrowAgain(i);
    for (ThrowableProp* t : gThrown)
        t->Update();
}

void BM_PushablesFrame(benchmark::State& state) {
    if (!StartPushables()) {
        state.SkipWithError("the pushables could not be made");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    gb.invincible = true;
    RestartPushables();
    // Pairs that both moved (the front one pushed) and throwables in flight. (The blocks' ground
    // sweep, a sphere of 70, meets the neighbour's box and stops a chain after a short push, so
    // the regions' ends are seldom reached; the count is shown, not required.)
    float moved = 0.0f;
    int flying = 0;
    for (int f = 0; f < kPushWarmFrames; f++) {
        PushablesFrame();
        for (ThrowableProp* t : gThrown)
            flying += t->GetState() == kThrowableThrow;
    }
    int both = 0, atEdge = 0;
    for (int i = 0; i < kBlocks; i += 2) {
        const float a = gBlocks[size_t(i)]->matrix->GetTranslation().x - gBlockStarts[size_t(i)].x;
        const float b =
            gBlocks[size_t(i + 1)]->matrix->GetTranslation().x - gBlockStarts[size_t(i + 1)].x;
        both += a > 1.0f && b > 1.0f;
        moved += a + b;
        OrnVector3 probe = gBlocks[size_t(i + 1)]->matrix->GetTranslation() + OrnVector3(2, 0, 0);
        atEdge += !gBlocks[size_t(i + 1)]->IsInRegion(probe);
    }
    if (both < kBlocks / 4 || flying < kThrowables * kPushWarmFrames / 4) {
        fprintf(stderr,
                "props bench: %d pairs both moved (%.0f in all), %d at the edge, %d throwable "
                "frames in flight\n",
                both, double(moved), atEdge, flying);
        state.SkipWithError("the pushables' work is not what it should be");
        return;
    }
    for (auto _ : state)
        PushablesFrame();
    state.counters["pairsPushed"] = both;
    state.counters["atRegionEdge"] = atEdge;
    state.counters["throws"] = gThrows;
}
BENCHMARK(BM_PushablesFrame)->Unit(benchmark::kMicrosecond);

} // namespace

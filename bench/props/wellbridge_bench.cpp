// The well and the bridge: 200 of their props round the hero, with the demo disc's models: 40
// pipes with water flowing (half running on into the next pipe, half spilling), 40 wheels kept
// turning, 40 wells, 40 bridge sections turning both ways with the jets each makes, and 40
// levers kept turning. One frame is every prop's update, the two water-spray systems' and the
// rocket system's update and draw (the draws to the back end that draws nothing). Before the
// timing, the frames after a start must have every pipe spraying and every jet flaming. Target:
// well under 0.3 ms of CPU per frame in Release.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/backend.h"
#include "bench/props/propslevel.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "game/effects/gameparticles.h"
#include "game/levelscripts/wellbridge.h"

namespace {

using namespace propsbench;

enum { kEach = 40, kWellBridgeWarmFrames = 60 };

const char* const kWellBridgeTypes =
    "[BenchWellPipe]\nalias = CLS_WellPipe2BProp\nType = dynamic\nModel = wellbridge_pipe\n"
    "MaxUpdateDist = 100000\n"
    "[BenchWellWheel]\nalias = CLS_WellWheel2BProp\nType = dynamic\n"
    "BadFile = wellbridge_wheel\nMaxUpdateDist = 100000\n"
    "[BenchWell]\nalias = CLS_Well2BProp\nType = dynamic\nBadFile = wellbridge_well\n"
    "MaxUpdateDist = 100000\n"
    "[BenchBridgeSection]\nalias = CLS_Bridge3AProp\nType = dynamic\n"
    "Model = wellbridge_section\nMaxUpdateDist = 100000\n"
    "[BenchBridgeLever]\nalias = CLS_BridgeLever3AProp\nType = dynamic\n"
    "BadFile = wellbridge_lever\nMaxUpdateDist = 100000\n"
    "[Treehouse_platformjet]\nalias = CLS_BridgeRuv3AProp\nType = dynamic\n"
    "Model = wellbridge_jets\nMaxUpdateDist = 100000\n"
    // The systems, as the demo's types have them, for a level that lacks them.
    "[WaterSprayParticleSystem]\nalias = CLS_WaterSprayParticleSystem\nType = global, alpha\n"
    "Material = fx_water\n"
    "[WaterSprayLongParticleSystem]\nalias = CLS_WaterSprayLongParticleSystem\n"
    "Type = global, alpha\nMaterial = fx_water\n"
    "[RocketParticleSystem]\nalias = CLS_RocketParticleSystem\nType = global, alpha\n"
    "Material = fx_rocket\n";

OrnIni gWellBridgeTypeFile, gWellBridgeLevelFile;
std::vector<WellPipe2BProp*> gBenchPipes;
std::vector<WellWheel2BProp*> gBenchWheels;
std::vector<Well2BProp*> gBenchWells;
std::vector<Bridge3AProp*> gBenchSections;
std::vector<BridgeLever3AProp*> gBenchLevers;
OrnBaseParticleSystem* gSprayOn = nullptr;
OrnBaseParticleSystem* gSpill = nullptr;
OrnBaseParticleSystem* gFlames = nullptr;

// Five rings of 40 round the hero, 300 to 700 out, one ring a kind.
bool StartWellBridge() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    const OrnVector3 hero = gb.hero->movement.pos;
    static const char* const kTypes[] = {"BenchWellPipe", "BenchWellWheel", "BenchWell",
                                         "BenchBridgeSection", "BenchBridgeLever"};
    std::string level;
    char line[256];
    for (int ring = 0; ring < 5; ring++)
        for (int i = 0; i < kEach; i++) {
            const float a = 6.2831853f * float(i) / float(kEach);
            const float r = 300.0f + 100.0f * float(ring);
            snprintf(line, sizeof(line), "[%s]\n{\npos = %g, %g, %g\nrot = 0, %g, 0\n}\n",
                     kTypes[ring], double(hero.x + r * sinf(a)), double(hero.y + 100.0f),
                     double(hero.z + r * cosf(a)), double(a));
            level += line;
        }
    CreateProps(&gWellBridgeTypeFile, &gWellBridgeLevelFile, kWellBridgeTypes, level, "wellbridge");
    CollectBench("BenchWellPipe", &gBenchPipes);
    CollectBench("BenchWellWheel", &gBenchWheels);
    CollectBench("BenchWell", &gBenchWells);
    CollectBench("BenchBridgeSection", &gBenchSections);
    CollectBench("BenchBridgeLever", &gBenchLevers);
    gSprayOn = SharedSystem("WaterSprayParticleSystem");
    gSpill = SharedSystem("WaterSprayLongParticleSystem");
    gFlames = SharedSystem("RocketParticleSystem");
    const int ruvs = [] {
        int n = 0;
        for (Bridge3AProp* s : gBenchSections)
            n += s->ruv && s->ruv->model;
        return n;
    }();
    if (int(gBenchPipes.size()) != kEach || int(gBenchWheels.size()) != kEach ||
        int(gBenchWells.size()) != kEach || int(gBenchSections.size()) != kEach ||
        int(gBenchLevers.size()) != kEach || ruvs != kEach || !gSprayOn || !gSpill || !gFlames) {
        fprintf(stderr,
                "props bench: made %d pipes, %d wheels, %d wells, %d sections (%d jets), %d "
                "levers\n",
                int(gBenchPipes.size()), int(gBenchWheels.size()), int(gBenchWells.size()),
                int(gBenchSections.size()), ruvs, int(gBenchLevers.size()));
        return false;
    }
    started = 1;
    return true;
}

void RestartWellBridge() {
    EmptyParticleSystems();
    OrnRand_SetSeed(5252);
    viewSeed = 78;
    gb.waterSprayParticleSystem = static_cast<WaterSprayParticleSystem*>(gSprayOn);
    gb.waterSprayLongParticleSystem = static_cast<WaterSprayLongParticleSystem*>(gSpill);
    gb.rocketParticleSystem = static_cast<RocketParticleSystem*>(gFlames);
    for (int i = 0; i < kEach; i++) {
        WellPipe2BProp* p = gBenchPipes[i];
        p->SetPosition(2);
        p->flowing = 1;
        p->waterDelay = 0.0f;
        p->spray = {0.25f, 0.0f, 0.0f};
        // The even pipes run on into the next one, the odd ones spill.
        p->nextPipe = i % 2 == 0 ? gBenchPipes[(i + 1) % kEach] : nullptr;
        gBenchSections[i]->ruv->Reset();
    }
}

void WellBridgeFrame() {
    for (WellWheel2BProp* w : gBenchWheels)
        if (!w->turning) w->targetAngle = w->currentAngle + 1.0f, w->turning = 1;
    for (BridgeLever3AProp* l : gBenchLevers)
        if (!l->turning) l->targetAngle = l->currentAngle + 1.0f, l->turning = 1;
    for (Bridge3AProp* s : gBenchSections)
        if (!s->turning) {
            OrnMessage tilt{kMsgPuzzleStep}, swivel{kMsgPuzzleStepBack};
            s->Message(&tilt);
            s->Message(&swivel);
        }
    for (WellPipe2BProp* p : gBenchPipes)
        p->Update();
    for (WellWheel2BProp* w : gBenchWheels)
        w->Update();
    for (Well2BProp* w : gBenchWells)
        w->Update();
    for (Bridge3AProp* s : gBenchSections) {
        s->Update();
        s->ruv->Update();
    }
    for (BridgeLever3AProp* l : gBenchLevers)
        l->Update();
    for (OrnBaseParticleSystem* s : {gSprayOn, gSpill, gFlames}) {
        s->Update();
        s->Draw();
    }
}

void BM_WellBridgeFrame(benchmark::State& state) {
    if (!StartWellBridge()) {
        state.SkipWithError("the well and bridge props could not be made");
        return;
    }
    BenchNullBackend discard;
    BenchBackend installed(&discard);
    gLevelView.Use();
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartWellBridge();
    for (int f = 0; f < kWellBridgeWarmFrames; f++)
        WellBridgeFrame();
    if (gSprayOn->particleCount == 0 || gSpill->particleCount == 0 || gFlames->particleCount == 0) {
        fprintf(stderr, "props bench: sprays %d, spills %d, flames %d\n", gSprayOn->particleCount,
                gSpill->particleCount, gFlames->particleCount);
        state.SkipWithError("the sprays and jets are not what they should be");
        return;
    }
    for (auto _ : state)
        WellBridgeFrame();
    state.counters["sprays"] = gSprayOn->particleCount + gSpill->particleCount;
    state.counters["flames"] = gFlames->particleCount;
    gb.waterSprayParticleSystem = nullptr;
    gb.waterSprayLongParticleSystem = nullptr;
}
BENCHMARK(BM_WellBridgeFrame)->Unit(benchmark::kMicrosecond);

} // namespace

// The switches: 60 levers, gates and switches of the benchmark's own types (10 gust fans
// kept spinning by a gust a frame, 10 thrown levers sparking, 10 multiple-hit light-gun targets,
// 20 gates of which 10 open and close in turn every second, 10 light switches, one watched by a
// controller), a target and a switch shot each frame. One frame is every one's update and the
// light system's. Before the timing, the frames after a start must have all ten fans spinning
// and ten gates moving. Target: well under 0.2 ms of CPU per frame in Release.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/props/propslevel.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "engine/fx/animscript.h"
#include "game/effects/gameparticles.h"
#include "game/framework/heromessages.h"
#include "game/framework/projectilemessages.h"
#include "game/gadgets/gustbuster.h"
#include "game/levelscripts/switchcontrollers.h"
#include "game/props/switches/gate.h"
#include "game/props/switches/lever.h"

namespace {

using namespace propsbench;

// ---- the switches: 60 levers, gates and switches ----

enum {
    kBenchFans = 10,
    kBenchLevers = 10,
    kBenchTargets = 10,
    kBenchGates = 20,
    kBenchMovingGates = 10,
    kBenchSwitches = 10,
    kSwitchWarmFrames = 60
};

const char* const kSwitchTypes =
    "[BenchFan]\nalias = CLS_LeverProp\nType = dynamic\nsubtype = 1\n"
    "[BenchLever]\nalias = CLS_LeverProp\nType = dynamic\nsubtype = 0\n"
    "[BenchTarget]\nalias = CLS_LeverProp\nType = dynamic\n"
    "subtype = 2\n"
    "[BenchGate]\nalias = CLS_Gate\nType = dynamic\n"
    "[BenchSwitch]\nalias = CLS_LightSwitch\nType = dynamic\n"
    "[BenchSwitches]\nalias = CLS_Gate5BController\nType = dynamic\n";

// The clips the levers and gates play, parsed once and lent to every player.
const char kSwitchClips[] = "mesh bench\nskeleton bench\nanim open\n0-90\nanim lever_down\n0-10\n";

OrnIni gSwitchTypeFile, gSwitchLevelFile;
OrnAnimScriptTemplate gSwitchClips{};
std::vector<LeverProp*> gFans, gLevers, gTargets;
std::vector<Gate*> gGates;
std::vector<LightSwitch*> gSwitches;
Gate5BController* gSwitchController = nullptr;
std::vector<OrnAnimScript> gSwitchPlayers(kBenchGates + kBenchLevers);
int gSwitchFrame = 0;

bool StartSwitches() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    const OrnVector3 hero = gb.hero->movement.pos;
    std::string level;
    char line[256];
    const char* types[] = {"BenchFan", "BenchLever", "BenchTarget", "BenchGate", "BenchSwitch"};
    const int counts[] = {kBenchFans, kBenchLevers, kBenchTargets, kBenchGates, kBenchSwitches};
    int placed = 0;
    for (int t = 0; t < 5; t++)
        for (int i = 0; i < counts[t]; i++, placed++) {
            snprintf(line, sizeof(line), "[%s]\n{\nID = %d\npos = %g, %g, %g\n%s}\n", types[t],
                     9000 + placed, double(hero.x - 1000.0f + 200.0f * float(placed % 10)),
                     double(hero.y), double(hero.z + 600.0f + 200.0f * float(placed / 10)),
                     t == 2 ? "multipleHit = 1\n" : "");
            level += line;
        }
    // The controller watches the first four switches.
    snprintf(line, sizeof(line),
             "[BenchSwitches]\n{\nID = 9100\nSecondaryTargetID1 = %d\nSecondaryTargetID2 = %d\n"
             "SecondaryTargetID3 = %d\nSecondaryTargetID4 = %d\n}\n",
             9050, 9051, 9052, 9053);
    level += line;
    CreateProps(&gSwitchTypeFile, &gSwitchLevelFile, kSwitchTypes, level, "switches");
    CollectBench("BenchFan", &gFans);
    CollectBench("BenchLever", &gLevers);
    CollectBench("BenchTarget", &gTargets);
    CollectBench("BenchGate", &gGates);
    CollectBench("BenchSwitch", &gSwitches);
    std::vector<Gate5BController*> controllers;
    CollectBench("BenchSwitches", &controllers);
    gSwitchController = controllers.empty() ? nullptr : controllers[0];
    if (int(gFans.size()) != kBenchFans || int(gLevers.size()) != kBenchLevers ||
        int(gTargets.size()) != kBenchTargets || int(gGates.size()) != kBenchGates ||
        int(gSwitches.size()) != kBenchSwitches || !gSwitchController) {
        fprintf(stderr, "props bench: made %d fans, %d levers, %d targets, %d gates, %d switches\n",
                int(gFans.size()), int(gLevers.size()), int(gTargets.size()), int(gGates.size()),
                int(gSwitches.size()));
        return false;
    }
    gSwitchController->Resolve();
    int size = 0;
    gSwitchClips.data =
        OrnAnimScript_Parse(kSwitchClips, int(sizeof(kSwitchClips) - 1), "bench.bad", &size);
    gSwitchClips.refCount = 1 << 20;
    if (!gSwitchClips.data) return false;
    // The gates and levers play the clips through players of their own.
    int k = 0;
    for (Gate* g : gGates) {
        gSwitchPlayers[size_t(k)].scriptTemplate = &gSwitchClips;
        g->animScript = &gSwitchPlayers[size_t(k++)];
        g->Type()->openAnim = g->animScript->GetAnim("open");
    }
    for (LeverProp* l : gLevers) {
        gSwitchPlayers[size_t(k)].scriptTemplate = &gSwitchClips;
        l->animScript = &gSwitchPlayers[size_t(k++)];
        l->LoadDone();
    }
    gb.lightParticleSystem = static_cast<LightParticleSystem*>(SharedSystem("LightParticleSystem"));
    if (!gb.lightParticleSystem) return false;
    started = 1;
    return true;
}

void RestartSwitches() {
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gSwitchFrame = 0;
    LeverProp_ResetFanRate();
    for (Gate* g : gGates)
        g->stateMachine.SetState(g, Gate::kClosed, true);
    for (LeverProp* l : gLevers) {
        l->Restart();
        OrnMessage thrown{kMsgActivate};
        l->Message(&thrown);
    }
}

// One gust test at each spinning fan, as the gust buster's stream gives them.
void GustAt(LeverProp* fan) {
    OrnVector3 start = fan->matrix ? fan->matrix->GetTranslation() : OrnVector3(0, 0, 0);
    GameCollisionResult result{};
    Message_ProjectileCollisionTest test;
    test.id = kMsgProjectileCollisionTest;
    test.projectileKind = kProjectileWind;
    test.start = &start;
    test.radius = 20.0f;
    test.result = &result;
    fan->Message(&test);
}

void SwitchesFrame() {
    gb.levelTime += gUpdateTimeDelta;
    gSwitchFrame++;
    // The moving gates are told to turn every second; the others stand.
    if (gSwitchFrame % 60 == 1)
        for (int i = 0; i < kBenchMovingGates; i++) {
            Gate* g = gGates[size_t(i)];
            OrnMessage m{g->State() == Gate::kClosed || g->State() == Gate::kClosing
                             ? kMsgGateOpen
                             : kMsgGateClose};
            g->Message(&m);
        }
    // The fans are kept below completion so that they spin and decay all the time.
    for (LeverProp* f : gFans)
        if (f->gustCount < 100) GustAt(f);
    // A target and a switch shot each frame in turn.
    Message_ProjectileCollision hit;
    hit.id = kMsgProjectileCollision;
    hit.projectileKind = kProjectileLightShot;
    gTargets[size_t(gSwitchFrame % kBenchTargets)]->Message(&hit);
    gSwitches[size_t(gSwitchFrame % kBenchSwitches)]->Message(&hit);
    for (Gate* g : gGates) {
        if (g->animScript) g->animScript->Animate(nullptr, -1);
        g->Update();
    }
    for (LeverProp* l : gFans)
        l->Update();
    for (LeverProp* l : gLevers) {
        l->animScript->Animate(nullptr, -1);
        l->Update();
    }
    for (LeverProp* l : gTargets)
        l->Update();
    for (LightSwitch* s : gSwitches)
        s->Update();
    gSwitchController->Update();
    gb.lightParticleSystem->Update();
}

void BM_SwitchesFrame(benchmark::State& state) {
    if (!StartSwitches()) {
        state.SkipWithError("the switches could not be made");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartSwitches();
    for (int f = 0; f < kSwitchWarmFrames; f++)
        SwitchesFrame();
    int spinning = 0, moving = 0;
    for (LeverProp* f : gFans)
        spinning += f->spinning;
    for (Gate* g : gGates)
        moving += g->State() == Gate::kOpening || g->State() == Gate::kClosing;
    if (spinning != kBenchFans || moving != kBenchMovingGates) {
        fprintf(stderr, "props bench: %d fans spinning, %d gates moving\n", spinning, moving);
        state.SkipWithError("the switches' work is not what it should be");
        return;
    }
    for (auto _ : state)
        SwitchesFrame();
    state.counters["fans"] = spinning;
    state.counters["gates"] = moving;
}
BENCHMARK(BM_SwitchesFrame)->Unit(benchmark::kMicrosecond);

} // namespace

// The jets: 20 jets blowing round the hero (8 looping steam pipes and 8 science vents held
// On, each testing the hero against its own ruv volume, and 4 lava vents spurting), each with
// the particle systems it owns, and 3 water ruvs at full flow with full splat pools. One frame
// is every jet's update, its systems' update and draw, every ruv's update and draw and the
// water-splash system's (the draws to the back end that draws nothing). Before the timing, the
// frames after a start must have every jet On with particles in its systems and every ruv On
// with 30 splats. Target: well under 0.3 ms of CPU per frame in Release.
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
#include "game/effects/gameparticles.h"
#include "game/props/hazards/cannonwaterruv.h"
#include "game/props/hazards/jets.h"

namespace {

using namespace propsbench;

enum { kSteamPipes = 8, kVents = 8, kLavaVents = 4, kRuvs = 3, kJetsWarmFrames = 150 };

const char* const kJetsTypes =
    "[BenchPipe]\nalias = CLS_SteamTrap\nType = dynamic\nMaxUpdateDist = 100000\n"
    "[BenchVent]\nalias = CLS_ScienceSteamTrap\nType = dynamic\nMaxUpdateDist = 100000\n"
    "[BenchLava]\nalias = CLS_LavaSpurtTrap\nType = dynamic\nMaxUpdateDist = 100000\n"
    // The jets' own systems, as the demo's types have them, for a level that lacks them.
    "[SteamRuvPS]\nalias = CLS_SteamRuvPS\nType = global, alpha\nMaterial = fx_steam\n"
    "[ScienceSteamTrapPS]\nalias = CLS_ScienceSteamTrapPS\nType = global, alpha\n"
    "Material = fx_steam\n"
    "[ScienceSteamTrapIdlePS]\nalias = CLS_ScienceSteamTrapIdlePS\nType = global, alpha\n"
    "Material = fx_steam\n"
    "[LavaSpurtPS]\nalias = CLS_LavaSpurtPS\nType = global, alpha\nMaterial = fx_lava\n";

OrnIni gJetsTypeFile, gJetsLevelFile;
std::vector<SteamJet*> gSteamJets;
std::vector<LavaSpurtTrap*> gLavaJets;
std::vector<OrnBaseParticleSystem*> gJetSystems;
CannonWaterRuv gRuvs[kRuvs];
OrnBaseParticleSystem* gSplash = nullptr;

// The jets on a ring of 300 round the hero, each blowing away from him (so that the pipes and
// vents test him every frame), the pipes and vents looping with long On times, the lava with
// no pause; the ruvs arcing onto the floor round him.
bool StartJets() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    const OrnVector3 hero = gb.hero->movement.pos;
    std::string level;
    char line[256];
    const int total = kSteamPipes + kVents + kLavaVents;
    for (int i = 0; i < total; i++) {
        const float a = 6.2831853f * float(i) / float(total);
        const char* type = i < kSteamPipes            ? "BenchPipe"
                           : i < kSteamPipes + kVents ? "BenchVent"
                                                      : "BenchLava";
        const char* timing = i < kSteamPipes + kVents ? "loop = 1\noffTime = 0.1\nonTime = 1000\n"
                                                      : "offTime = 0\nonTime = 1000\n";
        snprintf(line, sizeof(line), "[%s]\n{\npos = %g, %g, %g\nrot = 0, %g, 0\n%s}\n", type,
                 double(hero.x + 300.0f * sinf(a)), double(hero.y),
                 double(hero.z + 300.0f * cosf(a)), double(a), timing);
        level += line;
    }
    CreateProps(&gJetsTypeFile, &gJetsLevelFile, kJetsTypes, level, "jets");
    ForEachBenchProp([](OrnProp* p) {
        if (auto* j = dynamic_cast<SteamJet*>(p)) {
            gSteamJets.push_back(j);
            gJetSystems.push_back(j->ruvPS);
            gJetSystems.push_back(j->idlePS);
        } else if (auto* l = dynamic_cast<LavaSpurtTrap*>(p)) {
            gLavaJets.push_back(l);
            gJetSystems.push_back(l->particles);
        }
    });
    if (int(gSteamJets.size()) != kSteamPipes + kVents || int(gLavaJets.size()) != kLavaVents) {
        fprintf(stderr, "props bench: made %d steam jets, %d lava vents\n", int(gSteamJets.size()),
                int(gLavaJets.size()));
        return false;
    }
    for (OrnBaseParticleSystem* s : gJetSystems)
        if (!s) {
            fprintf(stderr, "props bench: a jet has no particle system of its own\n");
            return false;
        }
    for (SteamJet* j : gSteamJets)
        if (!j->ruvCollisionModel) {
            fprintf(stderr, "props bench: %s has no ruv volume\n", j->descriptor->name);
            return false;
        }
    gSplash = SharedSystem("WaterSplashParticleSystem");
    if (!gSplash) {
        fprintf(stderr, "props bench: no WaterSplashParticleSystem\n");
        return false;
    }
    for (CannonWaterRuv& r : gRuvs)
        r.Init();
    started = 1;
    return true;
}

void RestartJets() {
    EmptyParticleSystems();
    OrnRand_SetSeed(5151);
    viewSeed = 77;
    gb.levelTime = 0.0f;
    gb.waterSplashParticleSystem = static_cast<WaterSplashParticleSystem*>(gSplash);
    // Spared, so that his state stays the same; his tests still run.
    gb.hero->invulnerable = 1;
    const OrnVector3 hero = gb.hero->movement.pos;
    for (int i = 0; i < kRuvs; i++) {
        CannonWaterRuv& r = gRuvs[i];
        r.Reset();
        const float a = 2.0f * float(i);
        r.nozzle = hero + OrnVector3(600.0f * sinf(a), 150.0f, 600.0f * cosf(a));
        r.target = hero + OrnVector3(200.0f * sinf(a + 1.0f), 0.0f, 200.0f * cosf(a + 1.0f));
        r.aimPoint = r.target + OrnVector3(0.0f, 500.0f, 0.0f);
        r.speed = 4.0f;
        r.Start();
    }
}

void JetsFrame() {
    gb.levelTime += gUpdateTimeDelta;
    for (SteamJet* j : gSteamJets)
        j->Update();
    for (LavaSpurtTrap* l : gLavaJets)
        l->Update();
    for (CannonWaterRuv& r : gRuvs)
        r.Update();
    for (OrnBaseParticleSystem* s : gJetSystems)
        s->Update();
    gSplash->Update();
    for (SteamJet* j : gSteamJets)
        j->Draw();
    for (LavaSpurtTrap* l : gLavaJets)
        l->Draw();
    for (OrnBaseParticleSystem* s : gJetSystems)
        s->Draw();
    for (CannonWaterRuv& r : gRuvs)
        r.Draw();
    gSplash->Draw();
}

void BM_JetsFrame(benchmark::State& state) {
    if (!StartJets()) {
        state.SkipWithError("the jets could not be made");
        return;
    }
    BenchNullBackend discard;
    BenchBackend installed(&discard);
    gLevelView.Use();
    gUpdateTimeDelta = 1.0f / 60.0f;
    RestartJets();
    for (int f = 0; f < kJetsWarmFrames; f++)
        JetsFrame();
    int on = 0, fed = 0, full = 0;
    for (SteamJet* j : gSteamJets)
        on += j->GetState() == kJetOn;
    for (LavaSpurtTrap* l : gLavaJets)
        on += l->GetState() == kJetOn;
    for (OrnBaseParticleSystem* s : gJetSystems)
        fed += s->particleCount > 0;
    for (CannonWaterRuv& r : gRuvs)
        full += r.state == kRuvOn && r.LiveSplats() == CannonWaterRuv::kSplats;
    if (on != kSteamPipes + kVents + kLavaVents || full != kRuvs ||
        fed < kSteamPipes + kVents + kLavaVents) {
        fprintf(stderr, "props bench: %d jets On, %d systems fed, %d ruvs full\n", on, fed, full);
        state.SkipWithError("the jets' work is not what it should be");
        return;
    }
    for (auto _ : state)
        JetsFrame();
    gb.hero->invulnerable = 0;
    state.counters["fed"] = fed;
    state.counters["splash"] = gSplash->particleCount;
}
BENCHMARK(BM_JetsFrame)->Unit(benchmark::kMicrosecond);

} // namespace

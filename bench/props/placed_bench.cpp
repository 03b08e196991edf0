// The placed effects: 50 particle spawn props at full detail (15 fires, 15 lantern glows,
// 10 water sprays near the camera, 10 spark emitters) feeding the level's shared systems,
// 10 curtains in a wind in a row through the hero (half against a wall), and 16 omni lights,
// each switched the other way every two seconds in turn, so that all are fading. One frame is
// every prop's update and the four shared systems' update. Before the timing, the frames after
// a start must have every system fed, the curtain round the hero kept off his sphere and most
// lights mid-fade. Target: well under 0.5 ms of CPU per frame in Release.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/props/propslevel.h"
#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/core/math/random.h"
#include "game/effects/gameparticles.h"
#include "game/effects/sparkparticles.h"
#include "game/framework/heromessages.h"
#include "game/props/placed/placedprops.h"

namespace {

using namespace propsbench;

// ---- placed effects ----

enum {
    kFireProps = 15,
    kGlowProps = 15,
    kSprayProps = 10,
    kSparkProps = 10,
    kSpawnProps = kFireProps + kGlowProps + kSprayProps + kSparkProps,
    kCurtains = 10,
    kFadingLights = 16,
    kLightCycle = 120, // frames between two switches of one light
    kPlacedWarmFrames = 120
};

// Four spawn types (fire, the lantern glow, water spray, sparks) on the level's shared systems,
// the demo's curtain type with its cloth, and an omni light type.
const char* const kPlacedTypes =
    "[BenchFire]\nalias = CLS_ParticleSpawnProp\nType = dynamic\n"
    "particlesystem = FireParticleSystem\nspawntype = 0\n"
    "[BenchGlow]\nalias = CLS_ParticleSpawnProp\nType = dynamic\n"
    "particlesystem = LightParticleSystem\nspawntype = 1\nSpawnsPerSecond = 6\nscale = 2\n"
    "[BenchSpray]\nalias = CLS_ParticleSpawnProp\nType = dynamic\n"
    "particlesystem = WaterSprayParticleSystem\nspawntype = 2\n"
    "[BenchSparks]\nalias = CLS_ParticleSpawnProp\nType = dynamic\n"
    "particlesystem = SparkParticleSystem\nspawntype = 3\n"
    "[BenchCurtain]\nalias = CLS_CurtainProp\nType = dynamic\nMaterial = demo_cloth\n"
    "[BenchLight]\nalias = CLS_OmniLightProp\nType = dynamic\n";

OrnIni gPlacedTypeFile, gPlacedLevelFile;
std::vector<ParticleSpawnProp*> gSpawnProps;
std::vector<CurtainProp*> gCurtains;
std::vector<OmniLightProp*> gLights;
std::vector<OrnBaseParticleSystem*> gPlacedSystems;
int gPlacedFrame = 0;

// middle one round him, some against a wall, all in a wind), the lights over the hero's ground,
// made from a level text as the level module makes instances.
bool StartPlaced() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    const OrnVector3 hero = gb.hero->movement.pos;
    std::string level;
    char line[256];
    const char* spawnTypes[] = {"BenchFire", "BenchGlow", "BenchSpray", "BenchSparks"};
    const int spawnCounts[] = {kFireProps, kGlowProps, kSprayProps, kSparkProps};
    int placed = 0;
    for (int t = 0; t < 4; t++)
        for (int i = 0; i < spawnCounts[t]; i++, placed++) {
            const OrnVector3 at =
                gCamera + OrnVector3(-1000.0f + 200.0f * float(placed % 10), -100.0f,
                                     900.0f + 200.0f * float(placed / 10));
            snprintf(line, sizeof(line), "[%s]\n{\npos = %g, %g, %g\n}\n", spawnTypes[t],
                     double(at.x), double(at.y), double(at.z));
            level += line;
        }
    for (int i = 0; i < kCurtains; i++) {
        snprintf(line, sizeof(line),
                 "[BenchCurtain]\n{\npos = %g, %g, %g\nscale = 2, 2, 1\nfWind = 3\nbWall = %d\n}\n",
                 double(hero.x - 2000.0f + 400.0f * float(i)), double(hero.y),
                 double(hero.z + 100.0f), i % 2);
        level += line;
    }
    for (int i = 0; i < kFadingLights; i++) {
        snprintf(line, sizeof(line),
                 "[BenchLight]\n{\ncolor = 1, 0.8, 0.5\nalpha = 1\npos = %g, %g, %g\n"
                 "radius = 400\nfadeSpeed = 2\nenabled = %d\n}\n",
                 double(hero.x - 1500.0f + 200.0f * float(i)), double(hero.y + 150.0f),
                 double(hero.z - 300.0f), i % 2);
        level += line;
    }
    CreateProps(&gPlacedTypeFile, &gPlacedLevelFile, kPlacedTypes, level, "placed");
    ForEachBenchProp([](OrnProp* p) {
        if (auto* c = dynamic_cast<CurtainProp*>(p))
            gCurtains.push_back(c);
        else if (auto* l = dynamic_cast<OmniLightProp*>(p))
            gLights.push_back(l);
        else if (auto* s = dynamic_cast<ParticleSpawnProp*>(p))
            gSpawnProps.push_back(s);
    });
    if (int(gSpawnProps.size()) != kSpawnProps || int(gCurtains.size()) != kCurtains ||
        int(gLights.size()) != kFadingLights) {
        fprintf(stderr, "props bench: made %d spawn props, %d curtains, %d lights\n",
                int(gSpawnProps.size()), int(gCurtains.size()), int(gLights.size()));
        return false;
    }
    // The shared systems, found by name as the props find them (made first where the level
    // has none); the sparks use the game's spark system.
    const char* systems[] = {"FireParticleSystem", "LightParticleSystem",
                             "WaterSprayParticleSystem", "SparkParticleSystem"};
    for (const char* name : systems) {
        OrnBaseParticleSystem* s = SharedSystem(name);
        if (!s) {
            fprintf(stderr, "props bench: no %s\n", name);
            return false;
        }
        gPlacedSystems.push_back(s);
    }
    gb.sparkParticleSystem = static_cast<SparkParticleSystem*>(gPlacedSystems[3]);
    for (ParticleSpawnProp* p : gSpawnProps) {
        p->Resolve();
        if (!p->Descriptor()->particleSystem && p->Descriptor()->spawnType != kSpawnSparks) {
            fprintf(stderr, "props bench: %s found no particle system\n", p->Descriptor()->name);
            return false;
        }
    }
    for (OmniLightProp* l : gLights)
        if (!l->light) {
            fprintf(stderr, "props bench: a light found the light pool empty\n");
            return false;
        }
    for (CurtainProp* c : gCurtains)
        if (!c->made) {
            fprintf(stderr, "props bench: a curtain has no cloth\n");
            return false;
        }
    started = 1;
    return true;
}

void RestartPlaced() {
    EmptyParticleSystems();
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    gb.levelTime = 0.0f;
    gPlacedFrame = 0;
    for (OmniLightProp* l : gLights)
        l->Resolve();
}

// One frame: every spawn prop at full detail, every curtain and light, the shared systems the
// spawn props feed (so that their particles age and leave room), and each light switched the
// other way every two seconds, the lights in turn, so that they are always fading.
void PlacedFrame() {
    gb.levelTime += gUpdateTimeDelta;
    for (ParticleSpawnProp* p : gSpawnProps) {
        p->lodLevel = 0;
        p->Update();
    }
    for (CurtainProp* c : gCurtains)
        c->Update();
    for (int i = 0; i < kFadingLights; i++) {
        OmniLightProp* l = gLights[size_t(i)];
        if ((gPlacedFrame + i * (kLightCycle / kFadingLights)) % kLightCycle == 0) {
            OrnMessage m{l->lit ? int(kMsgDeactivate) : int(kMsgActivate)};
            l->Message(&m);
        }
        l->Update();
    }
    gPlacedFrame++;
    for (OrnBaseParticleSystem* s : gPlacedSystems)
        s->Update();
}

void BM_PlacedEffectsFrame(benchmark::State& state) {
    if (!StartPlaced()) {
        state.SkipWithError("the placed effects could not be made");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    // The library calls this more than once, as many times as the time it is given needs; only
    // the first call starts from the props as made, so the work is checked there alone and its
    // verdict kept.
    static int checked = 0; // 1 passed, -1 failed
    RestartPlaced();
    for (int f = 0; f < kPlacedWarmFrames; f++)
        PlacedFrame();
    if (checked < 0) {
        state.SkipWithError("the placed effects' work is not what it should be");
        return;
    }
    // Every system fed, the cloth round the hero pushed by his sphere, and lights mid-fade
    // (neither black nor at their colour).
    int fading = 0, pushed = 0;
    for (OmniLightProp* l : gLights)
        fading += l->currentColour.x > 0.01f && l->currentColour.x < 0.99f;
    for (CurtainProp* c : gCurtains) {
        if (c->curtain.activeSpheres != 1) continue;
        // The cloth round the hero: no node well inside his sphere.
        float nearest = 1e30f;
        for (int i = 0; i < c->curtain.cols * c->curtain.rows; i++) {
            const OrnVector3 d = c->curtain.grid[i]->pos -
                                 OrnVector3(c->heroSphere.x, c->heroSphere.y, c->heroSphere.z);
            nearest = std::min(nearest, d.Magnitude());
        }
        pushed += nearest > c->heroSphere.w - 5.0f;
    }
    int emptySystems = 0;
    for (OrnBaseParticleSystem* s : gPlacedSystems)
        emptySystems += s->particleCount == 0;
    if (!checked && (emptySystems || fading < kFadingLights / 2 || pushed != kCurtains)) {
        checked = -1;
        fprintf(stderr,
                "props bench: %d shared systems empty, %d lights fading, %d curtains kept off the "
                "hero's sphere\n",
                emptySystems, fading, pushed);
        state.SkipWithError("the placed effects' work is not what it should be");
        return;
    }
    checked = 1;
    for (auto _ : state)
        PlacedFrame();
    state.counters["fading"] = fading;
    state.counters["fire"] = gPlacedSystems[0]->particleCount;
    state.counters["glow"] = gPlacedSystems[1]->particleCount;
    state.counters["spray"] = gPlacedSystems[2]->particleCount;
    state.counters["sparks"] = gPlacedSystems[3]->particleCount;
}
BENCHMARK(BM_PlacedEffectsFrame)->Unit(benchmark::kMicrosecond);

} // namespace

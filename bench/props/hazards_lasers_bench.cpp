// The lasers: 10 turrets of the benchmark's own types (eight single heads and two blocks of
// four), each sweeping its beams over the floor near the hero with their burn trails and sparks,
// and 40 flash squares cycling. One frame is every turret's and tile's update, then the level's
// laser batch drawn (a full 110 beams a frame: the turrets' 64, the rest queued as other users
// would), the trails and tiles drawn (to the back end that draws nothing). Before the timing,
// the frames after a start must have sparks, trails and a full batch. The beams' hero tests add
// no projectile receivers. Target: well under 0.5 ms of CPU per frame in Release.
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
#include "game/props/hazards/laserlight.h"
#include "game/props/hazards/laserturret.h"

namespace {

using namespace propsbench;

enum { kLaserHeads = 8, kLaserBlocks = 2, kTiles = 40, kLaserWarmFrames = 60 };

// The benchmark's laser types: heads and blocks without models (their beams leave from their
// places), and tiles.
const char* const kLaserTypes = "[BenchLaserHead]\nalias = CLS_LaserTurret\nType = dynamic\n"
                                "subtype = 0\n"
                                "[BenchLaserBlock]\nalias = CLS_LaserTurret\nType = dynamic\n"
                                "subtype = 1\n"
                                "[BenchFlashSquare]\nalias = CLS_FlashSquare\nType = dynamic\n";

OrnIni gLaserTypeFile, gLaserLevelFile;
std::vector<LaserTurret*> gLasers;
std::vector<FlashSquare*> gTiles;
LaserLight* gBatch = nullptr;
int gBeamsQueued = 0;

// A waypoint list of a sweep across a square of 600 round a point, 300 from the hero.
std::string Sweep(const char* field, const OrnVector3& at, bool aimFirst) {
    char line[512];
    snprintf(line, sizeof(line),
             "%s\n{\n%swaypoint = %g, %g, %g\nwaypoint = %g, %g, %g\nwaypoint = %g, %g, %g\n}\n",
             field, aimFirst ? "waypoint = 0, 0, 0\n" : "", double(at.x - 300.0f), double(at.y),
             double(at.z - 300.0f), double(at.x), double(at.y), double(at.z), double(at.x + 300.0f),
             double(at.y), double(at.z + 300.0f));
    return line;
}

bool StartLasers() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    const OrnVector3 hero = gb.hero->matrix->GetTranslation();
    std::string level;
    char line[256];
    for (int i = 0; i < kLaserHeads + kLaserBlocks; i++) {
        const float angle = 6.2831853f * float(i) / float(kLaserHeads + kLaserBlocks);
        const OrnVector3 at =
            hero + OrnVector3(900.0f * std::cos(angle), 0.0f, 900.0f * std::sin(angle));
        const OrnVector3 aim =
            hero + OrnVector3(500.0f * std::cos(angle), 0.0f, 500.0f * std::sin(angle));
        const bool block = i >= kLaserHeads;
        snprintf(line, sizeof(line), "[%s]\n{\npos = %g, %g, %g\nPathTimeToComplete = 3\n",
                 block ? "BenchLaserBlock" : "BenchLaserHead", double(at.x), double(at.y + 100.0f),
                 double(at.z));
        level += line;
        if (block) {
            for (int k = 1; k <= 4; k++) {
                char field[16];
                snprintf(field, sizeof(field), "waypoints%d", k);
                level += Sweep(field, aim + OrnVector3(40.0f * float(k), 0.0f, 0.0f), false);
            }
        } else {
            level += Sweep("waypoints", aim, true);
        }
        level += "}\n";
    }
    for (int i = 0; i < kTiles; i++) {
        snprintf(line, sizeof(line), "[BenchFlashSquare]\n{\npos = %g, %g, %g\n}\n",
                 double(hero.x - 800.0f + 160.0f * float(i % 10)), double(hero.y),
                 double(hero.z - 1200.0f - 160.0f * float(i / 10)));
        level += line;
    }
    CreateProps(&gLaserTypeFile, &gLaserLevelFile, kLaserTypes, level, "lasers");
    OrnPropList* lists[3] = {&OrnSceneManager::staticPropArray, &OrnSceneManager::dynamicPropArray,
                             &OrnSceneManager::globalPropArray};
    for (OrnPropList* list : lists)
        for (OrnProp* p = list->head.listNext; p != &list->head; p = p->listNext) {
            const char* type = p->descriptor ? p->descriptor->name : nullptr;
            if (!type) continue;
            if (strncmp(type, "BenchLaser", 10) == 0)
                gLasers.push_back(static_cast<LaserTurret*>(p));
            else if (strcmp(type, "BenchFlashSquare") == 0)
                gTiles.push_back(static_cast<FlashSquare*>(p));
        }
    gBatch = gb.laserLight;
    if (int(gLasers.size()) != kLaserHeads + kLaserBlocks || int(gTiles.size()) != kTiles ||
        !gBatch || !gb.fireParticleSystem) {
        fprintf(stderr, "props bench: made %d turrets, %d tiles; batch %p, fire %p\n",
                int(gLasers.size()), int(gTiles.size()), static_cast<void*>(gBatch),
                static_cast<void*>(gb.fireParticleSystem));
        return false;
    }
    for (LaserTurret* t : gLasers)
        t->Resolve();
    started = 1;
    return true;
}

void LasersFrame() {
    gb.levelTime += gUpdateTimeDelta;
    for (LaserTurret* t : gLasers)
        t->Update();
    for (FlashSquare* f : gTiles)
        f->Update();
    if (!gTiles.empty()) gTiles[0]->Descriptor()->Update();
    // The rest of a full batch, as other users (the vehicles' turrets) would queue it.
    const OrnVector3 at = gb.hero->matrix->GetTranslation();
    for (int i = gBatch->Count(); i < kLaserLightBeams; i++)
        gBatch->Add(at + OrnVector3(float(i), 200.0f, 0.0f), OrnVector3(0.0f, 0.0f, 1.0f), 500.0f);
    gBeamsQueued = gBatch->Count();
    gBatch->Draw();
    for (LaserTurret* t : gLasers)
        t->Draw();
    for (FlashSquare* f : gTiles)
        f->Draw();
    GX_FlushBatch();
}

void BM_LasersFrame(benchmark::State& state) {
    if (!StartLasers()) {
        state.SkipWithError("the lasers could not be made");
        return;
    }
    BenchNullBackend discard;
    BenchBackend installed(&discard);
    gLevelView.Use();
    gUpdateTimeDelta = 1.0f / 60.0f;
    gb.invincible = true;
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    for (int f = 0; f < kLaserWarmFrames; f++)
        LasersFrame();
    int trails = 0, sparking = 0;
    for (LaserTurret* t : gLasers) {
        sparking += t->nextSparkTime > 0.0f;
        for (int i = 0; i < t->pathCount; i++)
            trails += t->trails[i].count > 1;
    }
    if (gBeamsQueued != kLaserLightBeams || trails < kLaserHeads || sparking < kLaserHeads) {
        fprintf(stderr, "props bench: %d beams queued, %d trails, %d turrets sparking\n",
                gBeamsQueued, trails, sparking);
        state.SkipWithError("the lasers' work is not what it should be");
        return;
    }
    for (auto _ : state)
        LasersFrame();
    state.counters["beams"] = gBeamsQueued;
    state.counters["trails"] = trails;
}
BENCHMARK(BM_LasersFrame)->Unit(benchmark::kMicrosecond);

} // namespace

// The sea's set pieces: 200 of the benchmark's own types round the hero's start, 30 live fences
// with their posts (pulses and both glow rows every frame), 15 laser gates with their posts (four
// lasers and their sparks each), 10 light towers over five shared pads with their piece, 88 ice
// walls (one cracked each frame, all healing) and four teleport pads with their hop controller
// and piece. One frame is every prop's update, then their draws and the level's pulse batch
// drawn (to the back end that draws nothing). Before the timing, the frames after a start must
// queue every pulse and make glow particles. Target: well under 0.3 ms of CPU per frame in
// Release.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/backend.h"
#include "bench/props/propslevel.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "game/effects/electricfence.h"
#include "game/effects/gameparticles.h"
#include "game/framework/projectilemessages.h"
#include "game/props/hazards/seasetpieces.h"

namespace {

using namespace propsbench;

enum {
    kSeaFences = 30,
    kSeaGates = 15,
    kSeaTowers = 10,
    kSeaWalls = 88,
    kSeaWarmFrames = 60,
};

const char* const kSeaTypes =
    "[BenchSeaFence]\nalias = CLS_ElectricFence\nType = dynamic\nModel = prop_fence_post\n"
    "subtype = 1\n"
    "[BenchSeaGate]\nalias = CLS_ElectricFence\nType = dynamic\nModel = prop_fence_post\n"
    "subtype = 3\n"
    "[BenchSeaPost]\nalias = CLS_OtherElectricFence\nType = dynamic\nModel = prop_fence_post\n"
    "[BenchSeaTower]\nalias = CLS_LightTower\nType = dynamic\nModel = prop_light_tower\n"
    "[BenchSeaPad]\nalias = CLS_NyxProp\nType = dynamic\nModel = prop_tower_pad\n"
    "[BenchSeaWall]\nalias = CLS_IceWall\nType = dynamic\nModel = prop_ice_wall\n"
    "[BenchSeaTele]\nalias = CLS_TeleportPickupProp\nType = dynamic\nModel = prop_teleport_pad\n"
    "[BenchSeaHop]\nalias = CLS_Teleport5BPickup\nType = global\n"
    "[Tube_Ice_Crystal]\nalias = CLS_InventionPiece\nType = dynamic\nModel = pickup_invention\n"
    "subtype = 2\n"
    "[Tube_Power_Pack]\nalias = CLS_InventionPiece\nType = dynamic\nModel = pickup_invention\n"
    "subtype = 3\n"
    "[BenchSeaPulses]\nalias = CLS_ElectricFenceEffect\nType = global\n";

OrnIni gSeaTypeFile, gSeaLevelFile;
std::vector<OrnProp*> gSeaProps;
std::vector<IceWall*> gSeaWalls;
ElectricFenceEffect* gSeaPulses = nullptr;
int gSeaQueued = 0;
int gSeaFrame = 0;

std::string Instance(const char* type, int id, const char* name, const OrnVector3& at,
                     const std::string& lines = "") {
    char line[256];
    snprintf(line, sizeof(line), "[%s]\n{\nID = %d, %s\npos = %g, %g, %g\n", type, id, name,
             double(at.x), double(at.y), double(at.z));
    return line + lines + "}\n";
}

bool StartSea() {
    static int started = 0;
    if (started) return started > 0;
    started = -1;
    if (!StartLevel()) return false;
    const OrnVector3 hero = gb.hero->matrix->GetTranslation();
    std::string level;
    int id = 47000;
    char name[32], lines[128];
    auto ring = [&](int i, int n, float radius) {
        const float a = 6.2831853f * float(i) / float(n);
        return hero + OrnVector3(radius * std::cos(a), 0.0f, radius * std::sin(a));
    };
    for (int i = 0; i < kSeaFences + kSeaGates; i++) {
        const bool gate = i >= kSeaFences;
        const OrnVector3 at = ring(i, kSeaFences + kSeaGates, 1200.0f);
        snprintf(name, sizeof(name), "bench_sea_post%d", i);
        level += Instance("BenchSeaPost", id, name, at + OrnVector3(0.0f, 0.0f, 600.0f));
        snprintf(name, sizeof(name), "bench_sea_fence%d", i);
        snprintf(lines, sizeof(lines), "SecondaryTargetID = %d\n", id);
        level += Instance(gate ? "BenchSeaGate" : "BenchSeaFence", id + 1, name, at, lines);
        id += 2;
    }
    for (int i = 0; i < kSeaTowers; i++) {
        snprintf(name, sizeof(name), "bench_sea_tower%d", i);
        level += Instance("BenchSeaTower", id++, name, ring(i, kSeaTowers, 1700.0f));
    }
    for (int i = 1; i <= kTowerPads; i++) {
        snprintf(name, sizeof(name), "Pad%d", i);
        level += Instance("BenchSeaPad", id++, name, ring(i, kTowerPads, 500.0f));
    }
    for (int i = 0; i < kSeaWalls; i++) {
        snprintf(name, sizeof(name), "bench_sea_wall%d", i);
        level += Instance("BenchSeaWall", id++, name, ring(i, kSeaWalls, 1900.0f));
    }
    for (int i = 1; i <= kTeleportPads; i++) {
        const OrnVector3 at = ring(i, kTeleportPads, 800.0f);
        snprintf(name, sizeof(name), "Tele%d", i);
        snprintf(lines, sizeof(lines), "triggersphere\n{\npos = %g, %g, %g\nradius = 150\n}\n",
                 double(at.x), double(at.y + 200.0f), double(at.z));
        level += Instance("BenchSeaTele", id++, name, at, lines);
    }
    level += Instance("BenchSeaHop", id++, "bench_sea_hop", hero);
    level += Instance("Tube_Ice_Crystal", id++, "bench_sea_crystal", hero);
    level += Instance("Tube_Power_Pack", id++, "bench_sea_pack", hero);
    level += Instance("BenchSeaPulses", id++, "bench_sea_pulses", hero);
    // The props find their partners and pads by id and name, as in a level being built: a
    // resolver of their own while they are made and resolved.
    OrnSceneManager::PropResolver_Init();
    CreateProps(&gSeaTypeFile, &gSeaLevelFile, kSeaTypes, level, "sea");
    ForEachBenchProp([](OrnProp* p) {
        if (strncmp(p->descriptor->name, "BenchSea", 8) != 0) return;
        if (auto* w = OrnPropCreation_AsBuilt<IceWall>(p)) gSeaWalls.push_back(w);
        if (auto* e = OrnPropCreation_AsBuilt<ElectricFenceEffect>(p))
            gSeaPulses = e;
        else
            gSeaProps.push_back(p);
    });
    if (!gb.electricFenceEffect) gb.electricFenceEffect = gSeaPulses;
    if (!gb.lightParticleSystem)
        gb.lightParticleSystem =
            static_cast<LightParticleSystem*>(SharedSystem("LightParticleSystem"));
    for (OrnProp* p : gSeaProps)
        p->Resolve();
    OrnSceneManager::PropResolver_Deinit();
    if (int(gSeaWalls.size()) != kSeaWalls || !gb.electricFenceEffect || !gb.lightParticleSystem) {
        fprintf(stderr, "props bench: %d sea props, %d walls; pulses %p, light %p\n",
                int(gSeaProps.size()), int(gSeaWalls.size()),
                static_cast<void*>(gb.electricFenceEffect),
                static_cast<void*>(gb.lightParticleSystem));
        return false;
    }
    started = 1;
    return true;
}

void SeaFrame() {
    gb.levelTime += gUpdateTimeDelta;
    // One wall cracked a frame, in turn: the cracks grow and heal all along.
    Message_ProjectileCollision hit;
    hit.id = kMsgProjectileCollision;
    hit.projectileKind = kProjectileSubmarinePulse;
    gSeaWalls[size_t(gSeaFrame++ % kSeaWalls)]->Message(&hit);
    for (OrnProp* p : gSeaProps)
        p->Update();
    for (OrnProp* p : gSeaProps)
        p->Draw();
    gSeaQueued = gb.electricFenceEffect->Queued();
    gb.electricFenceEffect->Draw();
    GX_FlushBatch();
}

void BM_SeaSetPiecesFrame(benchmark::State& state) {
    if (!StartSea()) {
        state.SkipWithError("the sea's set pieces could not be made");
        return;
    }
    BenchNullBackend discard;
    BenchBackend installed(&discard);
    gLevelView.Use();
    gUpdateTimeDelta = 1.0f / 60.0f;
    gb.invincible = true;
    OrnRand_SetSeed(4242);
    viewSeed = 99;
    EmptyParticleSystems();
    for (int f = 0; f < kSeaWarmFrames; f++)
        SeaFrame();
    int cracked = 0;
    for (IceWall* w : gSeaWalls)
        cracked += w->hits > 0;
    const int pulses = int(kSeaFences) + int(kSeaGates) * int(kFenceLasers);
    const int glow = gb.lightParticleSystem->particleCount;
    if (gSeaQueued != pulses || glow == 0 || cracked < kSeaWarmFrames / 2) {
        fprintf(stderr,
                "props bench: %d pulses queued of %d, %d glow particles, %d walls cracked\n",
                gSeaQueued, pulses, glow, cracked);
        state.SkipWithError("the sea's set pieces' work is not what it should be");
        return;
    }
    for (auto _ : state)
        SeaFrame();
    state.counters["pulses"] = gSeaQueued;
    state.counters["props"] = double(gSeaProps.size());
}
BENCHMARK(BM_SeaSetPiecesFrame)->Unit(benchmark::kMicrosecond);

} // namespace

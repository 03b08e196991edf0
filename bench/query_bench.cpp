// The game's world questions over a level-sized collision mesh: a frame of 100 floor probes
// (ray and sphere) and a frame of 100 line-of-sight testers each taking its one step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/collision/collision.h"
#include "engine/core/filesys.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "game/physics/gametools.h"
#include "game/physics/lineofsight.h"
#include "tools/cgr/cgrwriter.h"

namespace {

// Builds a terrain mesh in memory, turns it into collision file bytes held here, and times floor
// probes and line-of-sight steps against it. TheWorld() does the set-up on first use: TerrainWorld
// writes the mesh, puts its own heap in place, installs ServeZone as the load handler and then
// initialises the collision manager by zone name. Both benchmarks share that one world and skip
// when its ok flag is false.
std::vector<u8> gZone;

// Answers a single file name, and only when the caller brings no buffer of its own; otherwise it
// returns null and leaves size untouched. The caller gets a fresh copy, so gZone stays intact.
void* ServeZone(const char* name, int* size, void* buffer, int, int*) {
    if (buffer || strcmp(name, "terrain_allb.cgr") != 0 || gZone.empty()) return nullptr;
    u8* block = ORN_NEW u8[gZone.size()];
    memcpy(block, gZone.data(), gZone.size());
    *size = int(gZone.size());
    return block;
}

// Rolling ground 6000 units square in 100 x 100 quads (20,000 triangles), a few walls
// standing on it.
float GroundHeight(float x, float z) {
    // The height stays within 80 units of zero (60 + 20). Terrain, Spot and the moving target
    // share this formula, so they agree about where the ground is.
    return 60.0f * std::sin(x * 0.002f) * std::cos(z * 0.0017f) + 20.0f * std::sin(z * 0.01f);
}

cgr::Mesh Terrain() {
    cgr::Mesh mesh;
    mesh.materialMasks = {0};
    const int n = 100;
    const float size = 6000.0f, step = size / n;
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++) {
            float x = -size / 2 + step * float(i), z = -size / 2 + step * float(j);
            mesh.vertices.push_back({x, GroundHeight(x, z), z, {255, 255, 255, 255}});
        }
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            // Each row holds n + 1 = 101 vertices, so the quad at i = 0, j = 0 has corners a = 0,
            // b = 1, c = 102, d = 101. Both triangles are wound so that their right-hand normal
            // points up.
            u32 a = u32(j * (n + 1) + i), b = a + 1, c = a + u32(n + 1) + 1, d = a + u32(n + 1);
            mesh.triangles.push_back({{a, c, b}, 0, 0});
            mesh.triangles.push_back({{a, d, c}, 0, 0});
        }
    for (int w = 0; w < 12; w++) {
        float x = -2500.0f + 420.0f * float(w), z0 = -600.0f + 50.0f * float(w % 5);
        u32 base = u32(mesh.vertices.size());
        // The foot at -200 lies below the lowest possible ground (-80), which leaves no gap under
        // a wall.
        mesh.vertices.push_back({x, -200, z0, {255, 255, 255, 255}});
        mesh.vertices.push_back({x, -200, z0 + 400, {255, 255, 255, 255}});
        mesh.vertices.push_back({x, 300, z0 + 400, {255, 255, 255, 255}});
        mesh.vertices.push_back({x, 300, z0, {255, 255, 255, 255}});
        mesh.triangles.push_back({{base, base + 1, base + 2}, 0, 0});
        mesh.triangles.push_back({{base, base + 2, base + 3}, 0, 0});
        // The same two triangles with their winding reversed, so the wall has a face on either
        // side.
        mesh.triangles.push_back({{base + 2, base + 1, base}, 0, 0});
        mesh.triangles.push_back({{base + 3, base + 2, base}, 0, 0});
    }
    return mesh;
}

struct TerrainWorld {
    std::vector<u8> memory;
    OrnHeap heap;
    OrnCollisionManager manager;
    bool ok = false;

    TerrainWorld() {
        std::string error;
        cgr::Options options;
        options.cellSize = 150.0f; // a few quads a cell, as a level's file is cut
        if (!cgr::Write(Terrain(), options, &gZone, &error)) {
            fprintf(stderr, "terrain: %s\n", error.c_str());
            return;
        }
        OrnHeap::InitModule();
        memory.assign(size_t(64) << 20, 0);
        // Rounds up to a 32-byte boundary, which skips at most 31 bytes; the 64 taken off the
        // heap's size keep its end inside the vector.
        u8* aligned = (u8*)((uintptr_t(memory.data()) + 31) & ~uintptr_t(31));
        heap.Init(int(memory.size()) - 64, 8, "Bench", aligned);
        heap.Push();
        // The handler has to be in place before manager.Init asks for the zone, since the mesh
        // exists only in gZone.
        FileSys_SetLoadInterceptHandler(ServeZone);
        char* names[] = {const_cast<char*>("terrain")};
        manager.Init(names, -1, 64, nullptr, 1);
        OrnCollision_Init();
        OrnCollision_AddManager(&manager);
        ok = true;
    }
};

TerrainWorld& TheWorld() {
    // Constructed on the first call, so a failed set-up is not tried again.
    static TerrainWorld world;
    return world;
}

OrnVector3 Spot(int i) {
    // Every point lies inside the mesh's ±3000: x ends at 2773.7 and z at 2370. Spot(13) gives x =
    // -2068.1, z = -1766.
    float x = -2800.0f + 56.3f * float(i % 100), z = -2800.0f + 517.0f * float(i % 11);
    return OrnVector3(x, GroundHeight(x, z) + 120.0f, z);
}

// A frame of 100 probes: ray probes (0) or sphere probes (1), 400 units deep.
void BM_FloorProbes(benchmark::State& state) {
    if (!TheWorld().ok) {
        state.SkipWithError("the terrain did not load");
        return;
    }
    const bool sphere = state.range(0) == 1;
    int found = 0;
    for (auto _ : state) {
        // Reset each frame, so the counter reports one frame's hits and not a running total.
        found = 0;
        for (int i = 0; i < 100; i++) {
            float h = 0;
            OrnVector3 p = Spot(i);
            int r = sphere ? Tools_SweepSphereFloor(p, 400, 30, &h, ORN_COLLISION_ALL, false)
                           : Tools_GetFloor(p, 400, &h, ORN_COLLISION_ALL, false);
            found += r != kFloorNone;
            benchmark::DoNotOptimize(h);
        }
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_FloorProbes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A frame of 100 enemies' testers, each stepping once, in both modes, towards a target
// moving about the level.
void BM_LineOfSightFrame(benchmark::State& state) {
    if (!TheWorld().ok) {
        state.SkipWithError("the terrain did not load");
        return;
    }
    const int count = 100;
    LineOfSightDescriptor desc;
    desc.Init();
    std::vector<LineOfSight> testers(count);
    // Sized once, so the addresses handed to TestLOS stay put while the testers run.
    std::vector<OrnVector3> owners(count);
    OrnVector3 target(0, 0, 0);
    // The time step is a global, so it is put back after the loop for whatever runs next.
    const float savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 30.0f;
    for (int i = 0; i < count; i++) {
        // Since 7 and 100 share no factor, the 100 owners fall in 100 different columns; the next
        // line drops them to the ground.
        owners[size_t(i)] = Spot(i * 7);
        owners[size_t(i)].y -= 120.0f;
        testers[size_t(i)].Init(&desc);
        testers[size_t(i)].TestLOS(&owners[size_t(i)], &target, kLosMovement | kLosRanged);
    }
    int frame = 0;
    for (auto _ : state) {
        float a = 0.01f * float(frame++);
        // The target circles at radius 1500, one lap in about 628 frames.
        target = OrnVector3(1500.0f * std::sin(a), 0, 1500.0f * std::cos(a));
        target.y = GroundHeight(target.x, target.z);
        for (LineOfSight& los : testers)
            los.Update();
    }
    gUpdateTimeDelta = savedDt;
    int movement = 0, ranged = 0;
    for (LineOfSight& los : testers) {
        // Counts the answers standing after the last frame only.
        movement += los.HasMovementLOS();
        ranged += los.HasRangedLOS();
    }
    state.counters["testers"] = count;
    state.counters["movementLOS"] = movement;
    state.counters["rangedLOS"] = ranged;
}
BENCHMARK(BM_LineOfSightFrame)->Unit(benchmark::kMicrosecond);

} // namespace

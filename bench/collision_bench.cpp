// Collision queries against a level-sized world: four zone files of 25,088 triangles each
// (100,352 in all), a rolling height field over 4000 x 4000 units.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/collision/collision.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "tools/cgr/cgrwriter.h"

namespace {

// Builds a world in memory once, then times four kinds of query against it. Zone makes the bytes
// of each file, this map keeps them under the file's name, and ServeFile hands out copies of them
// on request. The benchmarks share the one world and take their positions from Spot.
std::map<std::string, std::vector<u8>> gFiles;

// The zone files, served to FileSys_Load from memory.
void* ServeFile(const char* name, int* size, void* buffer, int, int*) {
    auto it = gFiles.find(name);
    // A caller that brings its own buffer is turned down, as is an unknown name, and size is then
    // left untouched.
    if (buffer || it == gFiles.end()) return nullptr;
    u8* block = ORN_NEW u8[it->second.size()];
    memcpy(block, it->second.data(), it->second.size());
    *size = int(it->second.size());
    return block;
}

// Zone and Spot both use this function, so query positions lie on the ground to within the error
// of the flat triangles.
float Height(float x, float z) {
    return 60.0f * std::sin(x * 0.004f) * std::cos(z * 0.005f) + 0.02f * x;
}

std::vector<u8> Zone(float x0, float z0) {
    const int n = 112; // quads per side: 2 x 112 x 112 = 25,088 triangles
    const float step = 2000.0f / n;
    cgr::Mesh m;
    for (int i = 0; i <= n; i++)
        for (int j = 0; j <= n; j++) {
            float x = x0 + i * step, z = z0 + j * step;
            m.vertices.push_back({x, Height(x, z), z, {u8(i * 2), u8(j * 2), 128, 255}});
        }
    m.materialMasks = {1, 2};
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            // Vertices run along z first, 113 to a row, so quad i = 1, j = 2 has a = 115, b = 228,
            // c = 229 and d = 116.
            u32 a = u32(i * (n + 1) + j), b = a + u32(n + 1), c = b + 1, d = a + 1;
            m.triangles.push_back({{a, b, c}, u32((i + j) & 1), 0});
            m.triangles.push_back({{a, c, d}, 0, 0});
        }
    std::vector<u8> out;
    std::string error;
    cgr::Options options;
    options.cellSize = 100.0f; // about 60 triangles a cell
    if (!cgr::Write(m, options, &out, &error)) fprintf(stderr, "%s\n", error.c_str());
    return out;
}

struct World {
    std::vector<u8> memory;
    OrnHeap heap;
    OrnCollisionManager manager;

    World() {
        OrnHeap::InitModule();
        memory.assign(size_t(128) << 20, 0);
        // Rounding up to 32 bytes skips at most 31, and the 64 taken off the size below keep the
        // heap's end inside the block.
        u8* aligned = (u8*)((uintptr_t(memory.data()) + 31) & ~uintptr_t(31));
        heap.Init(int(memory.size()) - 64, 8, "Bench", aligned);
        heap.Push();
        const char* names[4] = {"zone_a", "zone_b", "zone_c", "zone_d"};
        // The low bit of k picks the x half and the high bit the z half, so k = 2 starts at (0,
        // 2000).
        for (int k = 0; k < 4; k++)
            gFiles[std::string(names[k]) + "_allb.cgr"] =
                Zone(2000.0f * (k & 1), 2000.0f * (k >> 1));
        FileSys_SetLoadInterceptHandler(ServeFile);
        manager.Init(const_cast<char**>(names), -1, 1024, nullptr, 4);
        OrnCollision_Init();
        OrnCollision_AddManager(&manager);
    }
};

World& TheWorld() {
    static World world;
    return world;
}

// A fixed walk of query positions over the world.
OrnVector3 Spot(int i) {
    // For i = 1 the remainders are 119 and 3329, which gives x = 156.31 and z = 3382.17.
    float x = 37.31f + float((i * 7919) % 3900), z = 53.17f + float((i * 104729) % 3900);
    return OrnVector3(x, Height(x, z), z);
}

void BM_RayDown(benchmark::State& state) {
    TheWorld();
    int i = 0, hits = 0;
    for (auto _ : state) {
        OrnVector3 p = Spot(i++);
        OrnCollisionResult r;
        r.Init();
        hits += OrnCollision_RayCollide(p + OrnVector3(0, 300, 0), p - OrnVector3(0, 100, 0), &r,
                                        ORN_COLLISION_ALL, 0);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit%"] = 100.0 * hits / double(state.iterations());
}
BENCHMARK(BM_RayDown);

void BM_RayLong(benchmark::State& state) {
    TheWorld();
    int i = 0;
    for (auto _ : state) {
        // Each ray uses up two spots; the first runs from spot 0 to spot 1, some 3330 units across
        // the field.
        OrnVector3 a = Spot(i++), b = Spot(i++);
        OrnCollisionResult r;
        r.Init();
        benchmark::DoNotOptimize(OrnCollision_RayCollide(
            a + OrnVector3(0, 40, 0), b + OrnVector3(0, 40, 0), &r, ORN_COLLISION_ALL, 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RayLong);

void BM_SweepSphere(benchmark::State& state) {
    TheWorld();
    int i = 0;
    for (auto _ : state) {
        // The sphere starts 5 units clear of level ground (35 up, radius 30) and would end only 15
        // up, so the sweep has ground to meet.
        OrnVector3 p = Spot(i++) + OrnVector3(0, 35, 0);
        OrnCollisionResult r;
        r.Init();
        benchmark::DoNotOptimize(OrnCollision_SweepSphereCollide(p, p + OrnVector3(60, -20, 30),
                                                                 30.0f, &r, ORN_COLLISION_ALL, 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SweepSphere);

void BM_SphereContacts(benchmark::State& state) {
    TheWorld();
    int i = 0;
    OrnCollisionResult out[16];
    for (auto _ : state) {
        // With its centre 20 up and a radius of 40, the sphere cuts level ground in a disc of
        // radius about 35, wider than a quad's 17.9 units, so several triangles are in reach.
        OrnVector3 p = Spot(i++) + OrnVector3(0, 20, 0);
        benchmark::DoNotOptimize(
            OrnCollision_SphereCollide(p, 40.0f, out, 16, ORN_COLLISION_ALL, 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SphereContacts);

} // namespace

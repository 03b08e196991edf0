/*
 * Follows collision geometry from source text to a file the engine can query. The parser fills a
 * mesh and its options, the writer turns them into big-endian bytes, and the collision model is
 * created from those bytes and answers rays. The parser tests stop at the mesh, the refusal test
 * hands the writer meshes built in code, and the last test runs the whole chain. That last test
 * also pushes a heap of its own, which it has to pop before the heap and its backing memory go
 * away.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/collision/colmodel.h"
#include "engine/core/endian.h"
#include "engine/core/heap.h"
#include "tools/cgr/cgrwriter.h"

namespace {

TEST(CgrSource, ParsesVerticesFacesFlagsAndCellSize) {
    cgr::Mesh mesh;
    cgr::Options options;
    std::string error;
    const char* text = "# a ramp\n"
                       "cellsize 250\n"
                       "v 0 0 0\n"
                       "v 100 0 0 10 20 30 40\n"
                       "v 0 50 100\n"
                       "f 1 2 3 0x40000000\n"
                       "f -1 -2 -3   # no flags\n"
                       "f 1 3 2 0x40000000\n";
    ASSERT_TRUE(cgr::ParseSource(text, &mesh, &options, &error)) << error;
    EXPECT_EQ(options.cellSize, 250.0f);
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.vertices[1].rgba[3], 40);
    // A vertex given without a colour gets 255.
    EXPECT_EQ(mesh.vertices[0].rgba[0], 255);
    ASSERT_EQ(mesh.triangles.size(), 3u);
    // Negative numbers count back from the newest vertex: with three read, -1 is index 2.
    EXPECT_EQ(mesh.triangles[1].v[0], 2u);
    // Equal flags share one mask: the third face reuses entry 0, and the face without flags adds a
    // mask of 0.
    EXPECT_EQ(mesh.materialMasks, std::vector<u32>({0x40000000, 0}));
    EXPECT_EQ(mesh.triangles[2].material, 0u);
}

TEST(CgrSource, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* expect;
    } cases[] = {
        {"v 0 0\n", "line 1"},
        {"v 0 0 0\nf 1 2 3\n", "line 2: no such vertex"},
        {"v 0 0 0\nv 1 0 0\nv 0 0 1\nf 1 2 0\n", "line 4: bad vertex number"},
        {"v 0 0 0 300 0 0 0\n", "bad colour byte"},
        {"\n\nbox 1 2 3\n", "line 3: unknown statement"},
        {"v 0 0 nan\n", "bad coordinate"},
        {"cellsize -4\n", "bad cell size"},
    };
    for (const Case& c : cases) {
        cgr::Mesh mesh;
        cgr::Options options;
        std::string error;
        EXPECT_FALSE(cgr::ParseSource(c.text, &mesh, &options, &error)) << c.text;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
}

TEST(CgrWriter, RefusesWhatTheFormatCannotHold) {
    cgr::Mesh mesh;
    mesh.vertices.assign(3, cgr::Vertex{0, 0, 0, {0, 0, 0, 0}});
    mesh.vertices[1].x = 1;
    mesh.vertices[2].z = 1;
    mesh.materialMasks = {0};
    mesh.triangles.push_back({{0, 1, 2}, 0, 0});
    std::vector<u8> out;
    std::string error;
    // The base mesh has to pass first, or the refusals below could come from a fault they all
    // share.
    ASSERT_TRUE(cgr::Write(mesh, {}, &out, &error)) << error;
    cgr::Mesh big = mesh;
    // One vertex more than a 16-bit index can reach (0 to 65535).
    big.vertices.resize(65537, mesh.vertices[0]);
    EXPECT_FALSE(cgr::Write(big, {}, &out, &error));
    cgr::Mesh many = mesh;
    many.materialMasks.assign(33, 0);
    EXPECT_FALSE(cgr::Write(many, {}, &out, &error));
    cgr::Mesh dangling = mesh;
    // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
    dangling.triangles[0].v[2] = 3;
    EXPECT_FALSE(cgr::Write(dangling, {}, &out, &error));
    // One cell holding 70,000 records: the runs cannot be addressed.
    cgr::Mesh crowded = mesh;
    crowded.triangles.assign(70000, mesh.triangles[0]);
    EXPECT_FALSE(cgr::Write(crowded, {}, &out, &error));
}

// The writer's files load in the engine, with their runs sorted by high Y and every box
// byte conservative, so that the engine finds what the exact tests would.
TEST(CgrWriter, RoundTripThroughTheEngine) {
    std::vector<u8> memory(size_t(16) << 20);
    OrnHeap::InitModule();
    OrnHeap heap;
    u8* aligned = (u8*)((uintptr_t(memory.data()) + 31) & ~uintptr_t(31));
    // Aligning can move the start up by as much as 31 bytes; giving away 64 keeps the heap's end
    // inside the vector.
    heap.Init(int(memory.size()) - 64, 4, "Tools", aligned);
    heap.Push();
    cgr::Mesh mesh;
    cgr::Options options;
    std::string error;
    const char* text = "cellsize 100\n"
                       "v 0 0 0\nv 1000 0 0\nv 1000 0 1000\nv 0 0 1000\n"
                       "f 1 2 3 1\nf 1 3 4 1\n"
                       "v 200 0 200\nv 600 300 200\nv 600 300 600\nv 200 0 600\n" // a ramp
                       "f 5 6 7 2\nf 5 7 8 2\n";
    ASSERT_TRUE(cgr::ParseSource(text, &mesh, &options, &error)) << error;
    std::vector<u8> bytes;
    ASSERT_TRUE(cgr::Write(mesh, options, &bytes, &error)) << error;
    // Runs sorted by high Y, highest first.
    const u32 cells = ReadBE32(&bytes[4]) * ReadBE32(&bytes[8]) * ReadBE32(&bytes[12]);
    // The offset stored at 0xc8 counts from the end of the 0xd0-byte header, where the cell table
    // starts.
    const u32 tri = 0xd0 + ReadBE32(&bytes[0xc8]);
    for (u32 c = 0; c < cells; c++) {
        // A cell is two 16-bit values, its first record and its record count. With first 2 and
        // count 3, records 2 and 3 are compared, then 3 and 4; empty and single-record runs have
        // nothing to compare.
        u32 first = ReadBE16(&bytes[0xd0 + 4 * c]), count = ReadBE16(&bytes[0xd0 + 4 * c + 2]);
        for (u32 k = 1; k < count; k++)
            EXPECT_GE(bytes[tri + (first + k - 1) * 14 + 4], bytes[tri + (first + k) * 14 + 4]);
    }
    u8* image = ORN_NEW u8[bytes.size()];
    memcpy(image, bytes.data(), bytes.size());
    OrnCollisionModel* model = OrnCollisionModel::Create(image, int(bytes.size()));
    ASSERT_NE(model, nullptr);
    // A grid of vertical rays: each hits the ramp where it lies over it, else the floor.
    for (float x = 10.3f; x < 1000; x += 37.1f)
        for (float z = 10.7f; z < 1000; z += 41.3f) {
            OrnCollisionRay ray;
            // The ray starts above the ramp's top at 300 and ends below the floor. The floor
            // continues under the ramp, so there the test also proves that the nearer hit wins.
            ray.Init(OrnVector3(x, 400, z), OrnVector3(x, -10, z), 0, 0);
            OrnCollisionResult r;
            r.Init();
            ASSERT_TRUE(model->RayTest(ray, &r)) << x << " " << z;
            bool onRamp = x > 200 && x < 600 && z > 200 && z < 600;
            // The ramp climbs 300 over 400 units of x, hence 0.75: at x = 232.9 the hit is
            // expected at about 24.68. The grid's steps never land on the ramp's edges, where
            // either surface could answer.
            float y = onRamp ? (x - 200) * 0.75f : 0.0f;
            EXPECT_NEAR(r.point.y, y, 1e-2f) << x << " " << z;
            EXPECT_EQ(r.flags, onRamp ? 2u : 1u);
        }
    // The model is torn down while its heap is still current and alive; the heap is popped and
    // closed only afterwards.
    model->Deinit();
    Orn_Delete(model);
    OrnHeap::Pop();
    heap.DeInit();
}

} // namespace

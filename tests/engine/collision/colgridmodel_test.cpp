/*
 * Builds small meshes in memory, turns them into collision file bytes, loads those into a grid
 * model and checks its answers to rays, sphere sweeps, sphere contacts and triangle lookups. Some
 * tests overwrite or cut the bytes between writing and loading, and a file that is refused shows
 * as a null model. A result record is initialised before it goes into a query, and the hit is then
 * read from its t, point, normal, flags and tri. The base fixture provides the heap and resets the
 * collision services around each test, so a material service set in one does not reach the next.
 */
#include <cfloat>

#include "colfixture.h"
#include "engine/core/endian.h"

using namespace coltest;

namespace {

struct GridModel : CollisionTest {
    // A radius of 0 is for plain ray tests; the sweeps and sphere tests pass their sphere radius.
    // For SphereTest the start and end are the same point. Materials that share a bit with skip
    // are passed through.
    OrnCollisionRay Ray(OrnVector3 s, OrnVector3 e, float r = 0.0f, u32 skip = 0) {
        OrnCollisionRay ray;
        ray.Init(s, e, r, skip);
        return ray;
    }
    // A 1000 x 1000 floor at y = 0 with a 10-unit step up at y = 100 over part of it.
    std::vector<u8> Level() {
        MeshBuilder b;
        b.Floor(0, 0, 1000, 1000, 0);
        // Covers 200 to 400 on both x and z. A ray at x 310, z 290 therefore meets this upper
        // surface first, while one at x 620, z 580 sees only the floor at 0.
        b.Floor(200, 200, 400, 400, 100);
        return b.Bytes();
    }
};

TEST_F(GridModel, LoadsAndHitsTheNearestSurface) {
    OrnCollisionGridModel* m = Load(Level());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetBounds().min.x, 0.0f);
    EXPECT_EQ(m->GetBounds().max.y, 100.0f);
    OrnCollisionResult r = Fresh();
    ASSERT_TRUE(m->RayTest(Ray(V(310, 500, 290), V(310, -500, 290)), &r));
    EXPECT_NEAR(r.point.y, 100.0f, 1e-3f);
    // t is the fraction of the segment covered: from y 500 down to 100 is 400 of 1000 units.
    EXPECT_NEAR(r.t, 0.4f, 1e-5f);
    EXPECT_GT(r.normal.y, 0.0f);
    r = Fresh();
    ASSERT_TRUE(m->SweepSphereTest(Ray(V(620, 500, 580), V(620, -500, 580), 10), &r));
    // The sphere touches when its centre is one radius above the floor: (500 - 10) / 1000 = 0.49.
    EXPECT_NEAR(r.t, 0.49f, 1e-4f);
    m->Deinit();
    EXPECT_FALSE(m->IsLoaded());
}

TEST_F(GridModel, QueryBoxOutsideTheGridVisitsNothing) {
    OrnCollisionGridModel* m = Load(Level());
    ASSERT_NE(m, nullptr);
    OrnCollisionResult r = Fresh();
    r.t = 0.25f; // the walk hands back its initial record on a miss
    EXPECT_FALSE(m->RayTest(Ray(V(-500, 50, -500), V(-400, -50, -500)), &r));
    // A miss overwrites the caller's record as well, so a t put in beforehand neither survives nor
    // serves as a limit.
    EXPECT_EQ(r.t, FLT_MAX);
    EXPECT_FALSE(r.hit);
    OrnCollisionResult contacts[4] = {Fresh(), Fresh(), Fresh(), Fresh()};
    EXPECT_EQ(m->SphereTest(Ray(V(-500, 0, -500), V(-500, 0, -500), 10), contacts, 4), 0);
}

TEST_F(GridModel, QueryBoxReachingPastTheGridIsClamped) {
    OrnCollisionGridModel* m = Load(Level());
    ASSERT_NE(m, nullptr);
    OrnCollisionResult r = Fresh();
    // Starts far outside the grid on x and comes down inside it.
    ASSERT_TRUE(m->RayTest(Ray(V(-2000, 300, 900), V(1000, -100, 900)), &r));
    // The ray reaches y = 0 at t = 0.75, where x is -2000 + 0.75 * 3000 = 250. At z = 900 that is
    // on the floor and clear of the raised part.
    EXPECT_NEAR(r.point.y, 0.0f, 1e-3f);
}

TEST_F(GridModel, EqualTIsWonByTheLaterRecord) {
    // Two coincident triangles with different vertex colours: the second record is reported.
    MeshBuilder b;
    u32 a0 = b.Vertex(0, 0, 0, 10), a1 = b.Vertex(0, 0, 100, 10), a2 = b.Vertex(100, 0, 0, 10);
    u32 c0 = b.Vertex(0, 0, 0, 20), c1 = b.Vertex(0, 0, 100, 20), c2 = b.Vertex(100, 0, 0, 20);
    // The order of these two calls is the order of the records, and the red values 10 and 20 are
    // the only way to tell the triangles apart.
    b.Tri(a0, a1, a2);
    b.Tri(c0, c1, c2);
    b.Floor(0, 0, 100, 100, -50); // gives the grid some height
    OrnCollisionGridModel* m = Load(b.Bytes());
    ASSERT_NE(m, nullptr);
    OrnCollisionResult r = Fresh();
    ASSERT_TRUE(m->RayTest(Ray(V(20, 10, 20), V(20, -10, 20)), &r));
    OrnVector3 verts[3];
    ASSERT_TRUE(m->GetVerts(r.tri, verts));
    u8 red;
    // The w of a returned vertex carries its colour bytes, red first, so they are copied out as
    // bytes and not converted as a number.
    memcpy(&red, &verts[0].w, 1);
    EXPECT_EQ(red, 20);
}

TEST_F(GridModel, SkipMaskPassesThroughMaskedMaterials) {
    MeshBuilder b;
    b.Floor(0, 0, 100, 100, 50, 0x10); // water, say
    b.Floor(0, 0, 100, 100, 0, 0x01);
    OrnCollisionGridModel* m = Load(b.Bytes());
    ASSERT_NE(m, nullptr);
    OrnCollisionResult r = Fresh();
    ASSERT_TRUE(m->RayTest(Ray(V(30, 100, 40), V(30, -100, 40), 0, 0), &r));
    EXPECT_EQ(r.flags, 0x10u);
    EXPECT_NEAR(r.point.y, 50.0f, 1e-3f);
    r = Fresh();
    // One common bit is enough: 0x30 shares 0x10 with the upper floor, so the ray goes on to the
    // lower one, whose 0x01 it does not contain. With 0x11 below, both floors are passed and
    // nothing is hit.
    ASSERT_TRUE(m->RayTest(Ray(V(30, 100, 40), V(30, -100, 40), 0, 0x30), &r));
    EXPECT_EQ(r.flags, 0x01u);
    EXPECT_NEAR(r.point.y, 0.0f, 1e-3f);
    r = Fresh();
    EXPECT_FALSE(m->RayTest(Ray(V(30, 100, 40), V(30, -100, 40), 0, 0x11), &r));
}

TEST_F(GridModel, Version2MaterialNamesResolveThroughTheMaterialService) {
    MeshBuilder b;
    b.Floor(0, 0, 100, 100, 50);
    b.Floor(0, 0, 100, 100, 0);
    // Each Floor adds two triangles, and both floors share material 0 because their masks are
    // equal. Triangles 2 and 3 are the lower floor, moved here to the second name.
    b.mesh.triangles[2].material = b.mesh.triangles[3].material = 1;
    b.mesh.materialMasks.clear();
    b.mesh.materialNames = {"Water", "NoSuchMaterial"};
    std::vector<u8> bytes = b.Bytes();
    OrnCollisionServices s{};
    s.materialIdMask = [](const char* name) -> u32 {
        return Str_CompareIgnoreCase(name, "water") == 0 ? 0x20u : 0u;
    };
    OrnCollision_SetServices(s);
    OrnCollisionGridModel* m = Load(bytes);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->MaterialWord(0), 0x20u);
    EXPECT_EQ(m->MaterialWord(1), 0u);
    // An unknown material has mask 0: no skip mask passes through it.
    OrnCollisionResult r = Fresh();
    ASSERT_TRUE(m->RayTest(Ray(V(30, 100, 40), V(30, -100, 40), 0, 0xFFFFFFFF), &r));
    EXPECT_NEAR(r.point.y, 0.0f, 1e-3f);
    EXPECT_EQ(r.flags, 0u);
}

TEST_F(GridModel, GetVertsChecksTheTriangleIndex) {
    OrnCollisionGridModel* m = Load(Level());
    ASSERT_NE(m, nullptr);
    u32 n = m->TriangleCount();
    ASSERT_GT(n, 0u);
    OrnVector3 verts[3];
    EXPECT_TRUE(m->GetVerts(n - 1, verts));
    EXPECT_FALSE(m->GetVerts(n, verts));
    // 0x80000000 * 14 is 7 * 2^32, which is 0 in 32 bits, so a test on the byte offset alone would
    // accept it as triangle 0.
    EXPECT_FALSE(m->GetVerts(0x80000000u, verts)); // would wrap when multiplied by 14
    EXPECT_FALSE(m->GetVerts(0xFFFFFFFFu, verts));
}

TEST_F(GridModel, SphereTestCapsCandidatesPerCellAndStopsAtMax) {
    MeshBuilder b;
    // A cell far larger than the mesh puts all 300 coincident triangles into one cell, which is
    // what brings the per-cell limit into play.
    b.options.cellSize = 10000;
    for (int i = 0; i < 300; i++)
        b.Tri(V(-10, 0, -10), V(-10, 0, 10), V(10, 0, -10));
    // Gives the mesh height but lies far outside the sphere's reach, so it adds no contact to the
    // count.
    b.Floor(-50, -50, 50, 50, -500);
    OrnCollisionGridModel* m = Load(b.Bytes());
    ASSERT_NE(m, nullptr);
    std::vector<OrnCollisionResult> out(400);
    for (auto& r : out)
        r.Init();
    OrnCollisionRay ray = Ray(V(-5, 2, -5), V(-5, 2, -5), 5);
    // The output has room for 400 and 300 triangles touch, so the 256 comes from the limit per
    // cell and not from the caller's maximum.
    EXPECT_EQ(m->SphereTest(ray, out.data(), 400), 256);
    // The centre is 2 above the triangles and the radius is 5, so the depth is 3.
    EXPECT_NEAR(out[0].t, 3.0f, 1e-4f); // depth: radius less the distance
    for (auto& r : out)
        r.Init();
    EXPECT_EQ(m->SphereTest(ray, out.data(), 1), 1);
}

TEST_F(GridModel, FlatGridAxisWithZeroCellSizeStillAnswers) {
    std::vector<u8> bytes = Level();
    // Patched after writing. A cell size of zero is accepted, unlike the negative, infinite and
    // NaN sizes in the table of damaged files, and queries have to cope with it.
    WriteBEF32(&bytes[0x14], 0.0f); // cell size along y
    OrnCollisionGridModel* m = Load(bytes);
    ASSERT_NE(m, nullptr);
    OrnCollisionResult r = Fresh();
    EXPECT_TRUE(m->RayTest(Ray(V(620, 500, 580), V(620, -500, 580)), &r));
}

TEST_F(GridModel, VersionsWithoutAModelTypeAreRefused) {
    for (u32 version : {1u, 3u, 0xFFFFFFFFu}) {
        std::vector<u8> bytes = Level();
        // The version is the first word of the file, stored big-endian like the other fields.
        WriteBE32(&bytes[0], version);
        EXPECT_EQ(Load(bytes), nullptr) << version;
    }
}

// Every count, offset and index of the file is checked against its size.
TEST_F(GridModel, DamagedFilesAreRefused) {
    const std::vector<u8> good = Level();
    // The unpatched file has to load first; otherwise the refusals below would prove nothing.
    ASSERT_NE(Load(good), nullptr);
    // The words at 0xc8 and 0xcc are not counted from the start of the file: the triangles start
    // that far behind the cell table at 0xd0, and the vertices that far behind the triangles.
    const u32 cellTable = 0xd0, triStart = 0xd0 + ReadBE32(&good[0xc8]);
    const u32 vertStart = triStart + ReadBE32(&good[0xcc]);
    struct Case {
        const char* what;
        u32 offset;
        u32 value;
        int width; // 4 word, 2 half, 1 byte, -1 float
    } cases[] = {
        {"cell count x huge", 0x04, 0x10000000, 4},
        {"cell counts overflowing together", 0x08, 0x00100000, 4},
        {"cell size NaN", 0x10, 0x7fc00000, 4},
        {"cell size negative", 0x18, 0xbf800000, 4},
        {"cell size infinite", 0x14, 0x7f800000, 4},
        {"bounds NaN", 0x24, 0x7fc00000, 4},
        {"33 materials", 0x40, 33, 4},
        {"triangle offset past the end", 0xc8, 0x7ffffff0, 4},
        {"triangle offset inside the cell table", 0xc8, 0, 4},
        {"vertex offset past the end", 0xcc, 0xfffffff0, 4},
        {"cell run past the triangles", cellTable + 2, 0xffff, 2},
        {"cell run starting past the triangles", cellTable, 0xfff0, 2},
        {"vertex index past the vertices", triStart + 6, 0xfff0, 2},
        {"material index past the materials", triStart + 12, 5, 1},
    };
    for (const Case& c : cases) {
        // Every case patches a new copy, so each file carries a single fault.
        std::vector<u8> bytes = good;
        if (c.width == 4) WriteBE32(&bytes[c.offset], c.value);
        if (c.width == 2) WriteBE16(&bytes[c.offset], u16(c.value));
        if (c.width == 1) bytes[c.offset] = u8(c.value);
        EXPECT_EQ(Load(bytes), nullptr) << c.what;
    }
    // The cuts end in different parts: an empty file, only the version, one byte short of the cell
    // table, then inside the first cell entry, the first triangle and the first vertex, and
    // finally one byte short of the full size.
    for (size_t size : {size_t(0), size_t(4), size_t(0xcf), size_t(cellTable + 3),
                        size_t(triStart + 7), size_t(vertStart + 15), good.size() - 1}) {
        std::vector<u8> bytes(good.begin(), good.begin() + long(size));
        EXPECT_EQ(Load(bytes), nullptr) << "cut to " << size;
    }
}

TEST_F(GridModel, Version2NamesMustLieInsideTheFile) {
    MeshBuilder b;
    b.Floor(0, 0, 100, 100, 0);
    b.Floor(0, 0, 100, 100, -10);
    b.mesh.materialMasks.clear();
    b.mesh.materialNames = {"Stone"};
    const std::vector<u8> good = b.Bytes();
    ASSERT_NE(Load(good), nullptr);
    std::vector<u8> bytes = good;
    WriteBE32(&bytes[0x44], 0x7fffffff);
    EXPECT_EQ(Load(bytes), nullptr) << "name offset past the end";
    // Goes back to the good bytes, so the bad offset from the step before cannot be what causes
    // the refusal.
    bytes = good;
    bytes.pop_back(); // the terminating zero of the last name
    EXPECT_EQ(Load(bytes), nullptr) << "name without its terminating zero";
}

} // namespace

// The demo zone's floor: a 2000 x 2000 square of two triangles, with a wall at its north side.
// A ray straight down its shared diagonal must land on the floor, not fall between the two
// triangles; a short sweep far from the wall must not meet the wall ahead.
TEST_F(GridModel, RayDownTheSharedDiagonalLandsOnTheFloor) {
    MeshBuilder b;
    b.Floor(-1000, -1000, 1000, 1000, 0);
    u32 w0 = b.Vertex(-1000, 0, -1000), w1 = b.Vertex(-1000, 300, -1000),
        w2 = b.Vertex(1000, 300, -1000), w3 = b.Vertex(1000, 0, -1000);
    b.Tri(w0, w1, w2, 0x40000002);
    b.Tri(w0, w2, w3, 0x40000002);
    OrnCollisionGridModel* m = Load(b.Bytes());
    ASSERT_NE(m, nullptr);
    // With x equal to z, every ray lies on the edge from (-1000, -1000) to (1000, 1000) that the
    // floor's two triangles share. The height is compared exactly, with no tolerance.
    for (float x : {-999.0f, -250.0f, 0.0f, 1.0f, 333.0f, 640.0f}) {
        OrnCollisionResult r = Fresh();
        EXPECT_TRUE(m->RayTest(Ray(V(x, 55, x), V(x, -90, x)), &r)) << x;
        EXPECT_EQ(r.point.y, 0.0f) << x;
        EXPECT_GT(r.normal.y, 0.0f) << x;
    }
    // 1000 units from the wall, stepping 10 towards it.
    OrnCollisionResult r = Fresh();
    // At y 55 a radius of 45 leaves 10 units of air above the floor, so only the wall could be
    // hit.
    EXPECT_FALSE(m->SweepSphereTest(Ray(V(0, 55, 0), V(0, 55, -10), 45), &r));
    // Within reach of it, the same step meets it.
    r = Fresh();
    ASSERT_TRUE(m->SweepSphereTest(Ray(V(0, 55, -940), V(0, 55, -960), 45), &r));
    // The centre starts 60 units from the wall and touches at 45, after 15 of its 20 units: 0.75.
    EXPECT_NEAR(r.t, 0.75f, 1e-3f);
    m->Deinit();
}

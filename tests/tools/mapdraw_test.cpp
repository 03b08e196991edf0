// The radar map's drawing on a hand-made zone of a few faces: which texels each floor, rim,
// step and wall covers, and the faults that name their source or the map.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/map/mapdraw.h"

namespace {

// Ten world units a texel: x 0..160 across, z 0 down to -160.
const mapdraw::Bounds kMapBounds{0, 0, 160, -160};
const int kMapSide = 16;

void AddVertex(cgr::Mesh* m, float x, float y, float z) {
    m->vertices.push_back(cgr::Vertex{x, y, z, {255, 255, 255, 255}});
}

// A level square from (x0, z0) to (x1, z1), z0 < z1, wound as the zones' floors are (facing
// up); `down` winds it the other way, a ceiling.
void AddSquare(cgr::Mesh* m, float x0, float z0, float x1, float z1, float y, bool down = false) {
    const u32 b = u32(m->vertices.size());
    AddVertex(m, x0, y, z0);
    AddVertex(m, x1, y, z0);
    AddVertex(m, x1, y, z1);
    AddVertex(m, x0, y, z1);
    if (down) {
        m->triangles.push_back(cgr::Triangle{{b, b + 2, b + 1}, 0, 0});
        m->triangles.push_back(cgr::Triangle{{b, b + 3, b + 2}, 0, 0});
    } else {
        m->triangles.push_back(cgr::Triangle{{b, b + 1, b + 2}, 0, 0});
        m->triangles.push_back(cgr::Triangle{{b, b + 2, b + 3}, 0, 0});
    }
}

// A wall standing along x from z0 to z1, 100 high.
void AddWall(cgr::Mesh* m, float x, float z0, float z1) {
    const u32 b = u32(m->vertices.size());
    AddVertex(m, x, 0, z0);
    AddVertex(m, x, 0, z1);
    AddVertex(m, x, 100, z1);
    AddVertex(m, x, 100, z0);
    m->triangles.push_back(cgr::Triangle{{b, b + 1, b + 2}, 0, 0});
    m->triangles.push_back(cgr::Triangle{{b, b + 2, b + 3}, 0, 0});
}

// The yard: a floor at 0 over texels 4..11, a block 100 high on it over texels 6..9, a
// ceiling at 200 over the whole floor, a wall at x 145 (texel column 14) over rows 2..13, and
// a sliver of floor smaller than a texel in texel (14, 0).
mapdraw::Source Yard() {
    mapdraw::Source s{"yard_allb.cgr.txt", {}};
    AddSquare(&s.mesh, 40, -120, 120, -40, 0);
    AddSquare(&s.mesh, 60, -100, 100, -60, 100);
    AddSquare(&s.mesh, 40, -120, 120, -40, 200, true);
    AddWall(&s.mesh, 145, -139, -21);
    const u32 b = u32(s.mesh.vertices.size());
    AddVertex(&s.mesh, 141, 0, -2);
    AddVertex(&s.mesh, 143, 0, -2);
    AddVertex(&s.mesh, 143, 0, -1);
    s.mesh.triangles.push_back(cgr::Triangle{{b, b + 1, b + 2}, 0, 0});
    return s;
}

std::vector<u8> Texel(const std::vector<u8>& rgba, int i, int j) {
    const size_t k = 4 * (size_t(j) * size_t(kMapSide) + size_t(i));
    return std::vector<u8>(rgba.begin() + long(k), rgba.begin() + long(k) + 4);
}

std::vector<u8> Colour(const u8 c[4]) {
    return std::vector<u8>(c, c + 4);
}

TEST(MapDraw, FloorsRimsStepsAndWallsFromAbove) {
    std::vector<u8> rgba;
    mapdraw::Stats stats;
    std::string error;
    ASSERT_TRUE(
        mapdraw::Draw({Yard()}, "fx_mapyard", kMapBounds, kMapSide, nullptr, &rgba, &stats, &error))
        << error;
    ASSERT_EQ(rgba.size(), size_t(kMapSide * kMapSide * 4));
    // Two floor faces, two of the block and the sliver; the ceiling is no floor.
    EXPECT_EQ(stats.floorTriangles, 5);
    EXPECT_EQ(stats.floorTexels, 8 * 8 + 1);
    EXPECT_FLOAT_EQ(stats.lowest, 0.0f);
    EXPECT_FLOAT_EQ(stats.highest, 100.0f);
    struct Case {
        int i, j;
        const u8* colour;
        const char* what;
    };
    const Case cases[] = {
        {2, 2, mapdraw::kBackground, "beside the floor"},
        {0, 5, mapdraw::kGrid, "a grid line"},
        {3, 7, mapdraw::kBackground, "just west of the floor"},
        {4, 7, mapdraw::kEdge, "the floor's west rim"},
        {11, 7, mapdraw::kEdge, "the floor's east rim"},
        {7, 4, mapdraw::kEdge, "the floor's north rim"},
        {7, 11, mapdraw::kEdge, "the floor's south rim"},
        {5, 5, mapdraw::kFloorLow, "the floor"},
        {10, 10, mapdraw::kFloorLow, "the floor"},
        {5, 7, mapdraw::kFloorLow, "the floor at the foot of the block"},
        {6, 7, mapdraw::kEdge, "the block's rim over the drop"},
        {9, 8, mapdraw::kEdge, "the block's rim over the drop"},
        {7, 7, mapdraw::kFloorHigh, "the block's top"},
        {8, 8, mapdraw::kFloorHigh, "the block's top"},
        {14, 2, mapdraw::kEdge, "the wall's north end"},
        {14, 8, mapdraw::kEdge, "the wall"},
        {14, 13, mapdraw::kEdge, "the wall's south end"},
        {14, 14, mapdraw::kBackground, "past the wall"},
        {13, 8, mapdraw::kBackground, "beside the wall"},
        {14, 0, mapdraw::kEdge, "the sliver, a floor texel on its own"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texel(rgba, c.i, c.j), Colour(c.colour))
            << c.what << " at " << c.i << ", " << c.j;
}

// A two-floor level's map keeps the floors of its own height: the block's top is not drawn
// on the lower map, and the floor round it has no step to show.
TEST(MapDraw, TheHeightFilterChoosesTheFloors) {
    std::vector<u8> rgba;
    mapdraw::Stats stats;
    std::string error;
    ASSERT_TRUE(mapdraw::Draw(
        {Yard()}, "fx_mapyard", kMapBounds, kMapSide, [](float y) { return y < 50.0f; }, &rgba,
        &stats, &error))
        << error;
    EXPECT_EQ(stats.floorTriangles, 3);
    EXPECT_FLOAT_EQ(stats.highest, 0.0f);
    for (int i : {6, 7, 8, 9})
        EXPECT_EQ(Texel(rgba, i, 7), Colour(mapdraw::kFloorLow)) << i;
}

// A race or chase map is sampled repeating: every floor lands on the texel its place falls on
// modulo the rectangle, so a rectangle moved by whole rectangles draws the same picture and one
// moved by half of one splits the yard across its edges.
TEST(MapDraw, ARepeatingMapDrawsFloorsBeyondItsRectangleWhereTheSamplerShowsThem) {
    std::vector<u8> plain, whole, half;
    mapdraw::Stats stats;
    std::string error;
    ASSERT_TRUE(mapdraw::Draw({Yard()}, "fx_mapyard", kMapBounds, kMapSide, nullptr, &plain, &stats,
                              &error))
        << error;
    const mapdraw::Bounds far{1600, 320, 1760, 160, true};
    ASSERT_TRUE(
        mapdraw::Draw({Yard()}, "fx_mapyard", far, kMapSide, nullptr, &whole, &stats, &error))
        << error;
    EXPECT_EQ(whole, plain);
    EXPECT_EQ(stats.floorTexels, 8 * 8 + 1);
    const mapdraw::Bounds west{-80, 0, 80, -160, true};
    ASSERT_TRUE(
        mapdraw::Draw({Yard()}, "fx_mapyard", west, kMapSide, nullptr, &half, &stats, &error))
        << error;
    struct Case {
        int i, j;
        const u8* colour;
        const char* what;
    };
    const Case cases[] = {
        {12, 7, mapdraw::kEdge, "the floor's west rim"},
        {13, 7, mapdraw::kFloorLow, "the floor, east of its rim"},
        {3, 7, mapdraw::kEdge, "the floor's east rim, across the picture's edge"},
        {2, 10, mapdraw::kFloorLow, "the floor across the edge"},
        {15, 7, mapdraw::kFloorHigh, "the block's top"},
        {1, 8, mapdraw::kEdge, "the block's rim over the drop, across the edge"},
        {6, 8, mapdraw::kEdge, "the wall"},
        {6, 0, mapdraw::kEdge, "the sliver"},
        {8, 8, mapdraw::kBackground, "where the plain picture's west edge was"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texel(half, c.i, c.j), Colour(c.colour))
            << c.what << " at " << c.i << ", " << c.j;
}

// Geometry that cannot make a map is named: the source for its own faults, the map for the
// rest.
TEST(MapDraw, UnusableGeometryIsNamed) {
    struct Case {
        const char* what;
        void (*spoil)(mapdraw::Source*, mapdraw::Bounds*, int*);
        const char* message;
    };
    const Case cases[] = {
        {"a vertex not a number",
         [](mapdraw::Source* s, mapdraw::Bounds*, int*) { s->mesh.vertices[2].y = std::nanf(""); },
         "yard_allb.cgr.txt is unusable: vertex 3 is not a finite number"},
        {"a face past the vertices",
         [](mapdraw::Source* s, mapdraw::Bounds*, int*) { s->mesh.triangles[0].v[1] = 99; },
         "yard_allb.cgr.txt is unusable: a face names vertex 100 of 19"},
        {"floors outside the rectangle",
         [](mapdraw::Source*, mapdraw::Bounds* b, int*) {
             *b = {1000, 0, 1160, -160};
         },
         "fx_mapyard is unusable: no floor lies inside the map's rectangle (x 1000 to 1160, z 0 "
         "to -160)"},
        {"no floor at all on a repeating map",
         [](mapdraw::Source* s, mapdraw::Bounds* b, int*) {
             // The ceiling and the wall are left: neither is a floor.
             auto& t = s->mesh.triangles;
             t = {t[4], t[5], t[6], t[7]};
             b->wrap = true;
         },
         "fx_mapyard is unusable: no floor to draw"},
        {"a rectangle without depth",
         [](mapdraw::Source*, mapdraw::Bounds* b, int*) { b->bz = b->az; },
         "fx_mapyard is unusable: the map's rectangle has no width or depth"},
        {"a side too small", [](mapdraw::Source*, mapdraw::Bounds*, int* side) { *side = 4; },
         "fx_mapyard is unusable: a map's side must be 8 to 1024 texels, not 4"},
    };
    for (const Case& c : cases) {
        mapdraw::Source s = Yard();
        mapdraw::Bounds b = kMapBounds;
        int side = kMapSide;
        c.spoil(&s, &b, &side);
        std::vector<u8> rgba;
        mapdraw::Stats stats;
        std::string error;
        EXPECT_FALSE(mapdraw::Draw({s}, "fx_mapyard", b, side, nullptr, &rgba, &stats, &error))
            << c.what;
        EXPECT_EQ(error, c.message) << c.what;
    }
}

} // namespace

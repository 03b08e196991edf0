// Water surfaces: the display lists built from a ".qsm" file, the pieces' types by name,
// the height queries and handles, and the files and surfaces that are refused.
#include "console/gx/gxstate.h"
#include "engine/core/endian.h"
#include "tests/engine/fx/waterfixture.h"

namespace {

// Runs the water code end to end: each test queues files with Add, starts the modules with Start,
// builds a surface with OrnWater::Create, then reads the built data directly or asks for it
// through the global height and handle functions. The order matters, because Start hands the
// queued files over and a file added later is not in them. The surfaces and the table of types are
// global state, so the tests also watch each type's loadCount to see that Create and
// OrnWater_Deinit keep it in step.
const char kTypes[] = "[default]\n[river]\ncolor 0 0 1 1\n[lake]\n";

TEST_F(WaterTest, OneStripBecomesAPaddedDisplayListInVertexFormat4) {
    Add("water_types.ini", kTypes);
    qsm::Piece p = WaterPiece("lake", 0, 0, 10, 10, 5);
    qsm::Strip& s = p.groups[0].strips[0];
    // The bytes sit around the limit of 128: 64 x 255 / 128 = 127.5 is cut to 127, 127 gives 253,
    // and 129 would give 256.99 and is held at 255.
    const u8 colours[4][4] = {
        {128, 64, 0, 128}, {127, 1, 129, 255}, {0, 0, 0, 0}, {128, 128, 128, 128}};
    // Scaled by 4096, 8.0 becomes 32768, one more than an s16 holds, and -9.0 becomes -36864, so
    // both are limited. -0.00001 becomes -0.04, which must truncate to 0; rounding down would give
    // -1.
    const float uvs[4][2] = {{0.5f, -0.25f}, {8.0f, -9.0f}, {0.0f, 1.0f}, {-0.00001f, 2.5f}};
    for (int i = 0; i < 4; i++) {
        memcpy(s.vertices[i].rgba, colours[i], 4);
        s.vertices[i].u = uvs[i][0];
        s.vertices[i].v = uvs[i][1];
    }
    Add("pond.qsm", QsmFile({p}));
    Start();
    OrnWater* w = OrnWater::Create("pond");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->data->subObjectCount, 1);
    const WaterMaterialGroup& g = w->data->subObjects[0].groups[0];
    EXPECT_EQ(g.vertexCount, 4);
    EXPECT_EQ(g.stripCount, 1);
    EXPECT_EQ(g.displayListSize, 96); // 4 + 4 x 20 = 84, padded to 32
    const u8* d = g.displayList;
    // A GX no-operation byte comes first, then the triangle strip command 0x98 with vertex format
    // 4 in its low bits, then the vertex count as a big-endian u16. The leading byte makes the
    // header 4 bytes long, so the floats that follow stay on 4-byte offsets.
    EXPECT_EQ(d[0], 0x00);
    EXPECT_EQ(d[1], 0x9C);
    EXPECT_EQ(d[2], 0x00);
    EXPECT_EQ(d[3], 0x04);
    // The strip points into the display list, just past the header, and so is only valid as long
    // as the list is.
    EXPECT_EQ(g.strips[0].vertices, d + 4);
    EXPECT_EQ(g.strips[0].quadCount, 1);
    // Positions big-endian; colours b x 255 / 128 with bytes above 128 limited to 255; u and
    // v with 12 fraction bits, truncated and limited to 16 bits.
    const float positions[4][3] = {{0, 5, 0}, {10, 5, 0}, {0, 5, 10}, {10, 5, 10}};
    const u8 widened[4][4] = {
        {255, 127, 0, 255}, {253, 1, 255, 255}, {0, 0, 0, 0}, {255, 255, 255, 255}};
    const s16 fixed[4][2] = {{2048, -1024}, {32767, -32768}, {0, 4096}, {0, 10240}};
    // Each vertex takes 20 bytes: three floats at 0, four colour bytes at 12, u at 16 and v at 18.
    for (int i = 0; i < 4; i++) {
        const u8* v = d + 4 + 20 * i;
        for (int k = 0; k < 3; k++)
            EXPECT_FLOAT_EQ(ReadBEF32(v + 4 * k), positions[i][k]) << i;
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(v[12 + k], widened[i][k]) << i << " " << k;
        EXPECT_EQ(ReadBES16(v + 16), fixed[i][0]) << i;
        EXPECT_EQ(ReadBES16(v + 18), fixed[i][1]) << i;
    }
    // The padding has to be zero because the graphics processor reads the whole padded size, and
    // zero bytes are no-operations to it.
    for (int i = 84; i < 96; i++)
        EXPECT_EQ(d[i], 0) << i;
    // The piece's box and sphere as the writer computed them.
    const WaterSurfaceSubObject& piece = w->data->subObjects[0];
    EXPECT_FLOAT_EQ(piece.bounds.min[1], 5.0f);
    EXPECT_FLOAT_EQ(piece.bounds.size[0], 10.0f);
    // The piece is flat, so the sphere's centre is (5, 5, 5) and its radius is half the diagonal
    // of the 10 x 10 rectangle, the root of 25 + 25.
    EXPECT_FLOAT_EQ(piece.sphere[0], 5.0f);
    EXPECT_FLOAT_EQ(piece.sphere[3], std::sqrt(50.0f));
}

TEST_F(WaterTest, PiecesTakeTheTypeOfTheirNameWithoutAFinalNumber) {
    Add("water_types.ini", kTypes);
    Add("names.qsm",
        QsmFile({WaterPiece("river_03", 0, 0, 1, 1, 0), WaterPiece("river_b", 2, 0, 3, 1, 0),
                 WaterPiece("lake_2", 4, 0, 5, 1, 0), WaterPiece("Lake", 6, 0, 7, 1, 0),
                 WaterPiece("sea", 8, 0, 9, 1, 0)}));
    Start();
    OrnWater* w = OrnWater::Create("names");
    ASSERT_NE(w, nullptr);
    // Only an underscore followed by digits is cut off, so "river_b" keeps its whole name and
    // falls back to default. "Lake" keeps its capital in the stored name but still finds "lake",
    // as the type lookup ignores case.
    const struct {
        const char* name;
        const char* type;
    } expect[] = {{"river", "river"},
                  {"river_b", "default"},
                  {"lake", "lake"},
                  {"Lake", "lake"},
                  {"sea", "default"}};
    for (int i = 0; i < 5; i++) {
        const WaterSurfaceSubObject& p = w->data->subObjects[i];
        EXPECT_STREQ(p.name, expect[i].name);
        ASSERT_NE(p.type, nullptr) << i;
        EXPECT_STREQ(p.type->name, expect[i].type);
    }
    // The count goes up once per piece, not once per surface: "river_b" and "sea" both land on
    // default, "lake_2" and "Lake" on lake.
    EXPECT_EQ(OrnWater_GetWaterType(OrnWater_FindWaterType("default"))->loadCount, 2);
    EXPECT_EQ(OrnWater_GetWaterType(OrnWater_FindWaterType("lake"))->loadCount, 2);
    // Dropping the surfaces gives the counts back but leaves the types loaded, so they can still
    // be looked up afterwards.
    OrnWater_Deinit();
    EXPECT_EQ(OrnWater_GetWaterType(OrnWater_FindWaterType("lake"))->loadCount, 0);
}

TEST_F(WaterTest, APieceWithoutATypeStillAnswersHeights) {
    // With no [default] section, a name that matches no type has nothing to fall back on, and the
    // piece's type stays null.
    Add("water_types.ini", "[river]\n");
    Add("bare.qsm", QsmFile({WaterPiece("pond", 0, 0, 10, 10, 3)}));
    Start();
    OrnWater* w = OrnWater::Create("bare");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->data->subObjects[0].type, nullptr);
    float h = 0;
    EXPECT_TRUE(OrnWater_GetHeight(OrnVector3(5, 3, 5), &h, 0, 0, nullptr));
    EXPECT_FLOAT_EQ(h, 3.0f);
    // A null type must be handled before the type is read: the piece is not selected, and the
    // passes below draw nothing for it.
    EXPECT_FALSE(Water_PieceSelected(w, 0, &view));
    GX_RecordedDraws().clear();
    OrnWater_RenderBase();
    OrnWater_RenderReflection();
    GX_FlushBatch();
    EXPECT_TRUE(GX_RecordedDraws().empty());
}

// Piece A: x 0..100, z 0..100 at y 100; piece B, later in the file: x 50..150 at y 50.
class WaterHeightTest : public WaterTest {
  protected:
    void SetUp() override {
        WaterTest::SetUp();
        Add("water_types.ini", kTypes);
        Add("two.qsm",
            QsmFile({WaterPiece("a", 0, 0, 100, 100, 100), WaterPiece("b", 50, 0, 150, 100, 50)}));
        Start();
        water = OrnWater::Create("two");
        ASSERT_NE(water, nullptr);
    }
    OrnWater* water = nullptr;
};

TEST_F(WaterHeightTest, BoxesAreInclusiveAndTheFirstPieceAnswers) {
    // The margins widen only the y test, from the piece's y - below to its y + above, and never x
    // or z. At (75, 60, 50) with margins of 100, piece a accepts y 0..200 and piece b y -50..150,
    // so the order in the file decides.
    const struct {
        float x, y, z, above, below;
        bool found;
        float height;
    } cases[] = {
        {0, 100, 0, 0, 0, true, 100},           // corner
        {100, 100, 100, 0, 0, true, 100},       // x = min.x + size.x, z likewise
        {-0.01f, 100, 50, 0, 0, false, 0},      // just outside x
        {50, 100, 100.01f, 0, 0, false, 0},     // just outside z
        {25, 99.999f, 50, 0, 0, false, 0},      // 0.001 under the minimum y
        {25, 99.999f, 50, 0, 0.01f, true, 100}, // within below
        {25, 100.5f, 50, 1, 0, true, 100},      // within above
        {75, 60, 50, 100, 100, true, 100},      // both pieces: the first in the file
        {125, 60, 50, 100, 100, true, 50},      // only b
        {125, 100, 50, 0, 0, false, 0},         // b's height window is 50
        {500, 50, 50, 1000, 1000, false, 0},    // outside the surface
    };
    for (const auto& c : cases) {
        float h = -1;
        BoundingVolume box;
        // Filled with junk so that a box the query failed to write cannot pass the check on
        // min[1].
        memset(&box, 0xAB, sizeof(box));
        bool found = OrnWater_GetHeight(OrnVector3(c.x, c.y, c.z), &h, c.above, c.below, &box);
        EXPECT_EQ(found, c.found) << c.x << " " << c.y << " " << c.z;
        if (found) {
            EXPECT_FLOAT_EQ(h, c.height) << c.x << " " << c.y << " " << c.z;
            EXPECT_FLOAT_EQ(box.min[1], c.height);
        } else {
            EXPECT_FLOAT_EQ(h, -1.0f); // nothing written
        }
        // Both queries must agree on whether a piece is found for the same point and margins.
        u64 handle = OrnWater_GetHandle(OrnVector3(c.x, c.y, c.z), c.above, c.below);
        EXPECT_EQ(handle != 0, c.found);
    }
}

TEST_F(WaterHeightTest, HandlesNameAPieceAndMoveIt) {
    // A handle holds the piece's index in its high 32 bits and the surface slot, counted from 1,
    // in its low 32 bits. Piece 1 of the first surface is 0x0000000100000001, and 0 is free to
    // mean no piece.
    u64 a = OrnWater_GetHandle(OrnVector3(25, 100, 50), 0, 0);
    u64 b = OrnWater_GetHandle(OrnVector3(125, 50, 50), 0, 0);
    EXPECT_EQ(a >> 32, 0u);
    EXPECT_EQ(b >> 32, 1u);
    EXPECT_EQ(u32(a), 1u); // the first surface slot
    EXPECT_EQ(OrnWater_GetHandle(OrnVector3(1000, 0, 0), 10, 10), 0u);

    // The argument is an absolute height; what is stored is its difference from the height in the
    // file, 120 - 100 = 20.
    OrnWater_SetHeight(a, 120);
    EXPECT_FLOAT_EQ(water->heightOffsets[0], 20.0f);
    float h = 0;
    ASSERT_TRUE(OrnWater_GetHeight(OrnVector3(25, 100, 50), &h, 0, 0, nullptr));
    EXPECT_FLOAT_EQ(h, 120.0f);
    // The window is the stored box: at its new height the piece answers only within above.
    EXPECT_FALSE(OrnWater_GetHeight(OrnVector3(25, 120, 50), &h, 0, 0, nullptr));
    // The handle form tests only x and z.
    BoundingVolume box;
    ASSERT_TRUE(OrnWater_GetHeight(a, OrnVector3(25, -5000, 50), &h, &box));
    EXPECT_FLOAT_EQ(h, 120.0f);
    // The box returned is the stored one and does not follow the move, so the current height has
    // to be taken from h.
    EXPECT_FLOAT_EQ(box.min[1], 100.0f);
    EXPECT_TRUE(OrnWater_GetHeight(a, OrnVector3(100, 0, 100), &h, nullptr));
    EXPECT_FALSE(OrnWater_GetHeight(a, OrnVector3(100.01f, 0, 50), &h, nullptr));

    // Handles that name nothing answer false and change nothing.
    const u64 stale[] = {0, (u64(2) << 32) | 1, (u64(0xFFFFFFFF) << 32) | 1, 2, 0xFFFFFFFF};
    for (u64 s : stale) {
        h = -7;
        EXPECT_FALSE(OrnWater_GetHeight(s, OrnVector3(25, 100, 50), &h, nullptr)) << s;
        // Height 999 would show up in heightOffsets if a stale handle got through; the offsets are
        // checked after the loop.
        OrnWater_SetHeight(s, 999);
        EXPECT_FLOAT_EQ(h, -7.0f);
    }
    EXPECT_FLOAT_EQ(water->heightOffsets[0], 20.0f);
    EXPECT_FLOAT_EQ(water->heightOffsets[1], 0.0f);

    // Once the surfaces are dropped, the old handle must fail like any stale one. From here on the
    // test no longer reads through water.
    OrnWater_Deinit();
    EXPECT_FALSE(OrnWater_GetHeight(a, OrnVector3(25, 100, 50), &h, nullptr));
    OrnWater_SetHeight(a, 5);
    EXPECT_FALSE(OrnWater_GetHeight(OrnVector3(25, 100, 50), &h, 0, 0, nullptr));
    EXPECT_EQ(OrnWater_GetHandle(OrnVector3(25, 100, 50), 0, 0), 0u);
}

TEST_F(WaterTest, SurfacesBeyondTheCapacityAreRefused) {
    Add("water_types.ini", kTypes);
    Add("one.qsm", QsmFile({WaterPiece("a", 0, 0, 10, 10, 0)}));
    Start(32, 1);
    ASSERT_NE(OrnWater::Create("one"), nullptr);
    EXPECT_EQ(OrnWater::Create("one"), nullptr);
    EXPECT_EQ(OrnWater::Create("missing"), nullptr);
    // Only the one surface that was created counts; the refused calls must leave no count behind.
    EXPECT_EQ(OrnWater_GetWaterType(OrnWater_FindWaterType("default"))->loadCount, 1);
    // With a list of no slots, even a good file is refused.
    OrnWater_Init(0);
    EXPECT_EQ(OrnWater::Create("one"), nullptr);
}

// Offsets of fields in the file the writer makes for two pieces of one strip each: header
// 48, pieces at 48 (80 each), then per piece its group (16) and strips header (8) and strip
// record (84 + 16 + 152 = 252).
TEST_F(WaterTest, BadFilesAreRefusedWithNoWater) {
    Add("water_types.ini", kTypes);
    std::string good = QsmFile({WaterPiece("a", 0, 0, 10, 10, 0), WaterPiece("b", 0, 0, 5, 5, 1)});
    const size_t piece0 = 48, group0 = 208, strip0 = group0 + 16 + 8;
    // Each case changes a fresh copy of the good file, so the faults do not add up. The file's
    // fields are little-endian, unlike the display list built from them.
    auto patch32 = [&](size_t at, u32 v) {
        std::string s = good;
        WriteLE32(&s[at], v);
        return s;
    };
    auto patch16 = [&](size_t at, u16 v) {
        std::string s = good;
        WriteLE16(&s[at], v);
        return s;
    };
    // Counts are patched to negative values and offsets to places where the data would run past
    // the end: two pieces need 160 bytes, but "pieces outside" leaves 100. The file ends with the
    // zero of its last name, so replacing the final byte leaves that name open.
    std::vector<std::pair<std::string, std::string>> bad = {
        {"negative pieces", patch16(4, 0xFFFF)},
        {"pieces outside", patch32(8, u32(good.size()) - 100)},
        {"name outside", patch32(piece0 + 48, u32(good.size()))},
        {"last name without its end", good.substr(0, good.size() - 1) + "x"},
        {"negative groups", patch16(piece0 + 56, 0xFFFF)},
        {"groups outside", patch32(piece0 + 60, 0x7FFFFFF0)},
        {"material name outside", patch32(group0, 0xFFFFFFFF)},
        {"strips header outside", patch32(group0 + 4, u32(good.size()) - 4)},
        {"negative strips", patch16(group0 + 12, 0x8000)},
        {"more strips than the file", patch16(group0 + 12, 2)},
        {"negative n", patch32(strip0 + 4, 0xFFFFFFFC)},
        {"m not (n - 2) / 2", patch32(strip0 + 8, 2)},
        {"negative m", patch32(strip0 + 8, 0xFFFFFFFF)},
        {"n beyond 16 bits",
         [&] {
             // m is set to (70000 - 2) / 2 = 34999 to match, so that the rule tying m to n is not
             // what refuses the file.
             std::string s = patch32(strip0 + 4, 70000);
             WriteLE32(&s[strip0 + 8], 34999);
             return s;
         }()},
    };
    // Cut at every length.
    for (size_t n = 0; n < good.size(); n += (n < 300 ? 1 : 7))
        bad.push_back({"cut at " + std::to_string(n), good.substr(0, n)});
    for (size_t i = 0; i < bad.size(); i++)
        Add("bad" + std::to_string(i) + ".qsm", bad[i].second);
    Add("good.qsm", good);
    // There is only one slot, so the good file at the end can load only if every refused file has
    // left that slot free.
    Start(32, 1);
    for (size_t i = 0; i < bad.size(); i++) {
        EXPECT_EQ(OrnWater::Create(("bad" + std::to_string(i)).c_str()), nullptr) << bad[i].first;
        float h;
        // The point lies in both pieces and within the margins of their heights 0 and 1, so a
        // surface left half built would answer here.
        EXPECT_FALSE(OrnWater_GetHeight(OrnVector3(1, 0, 1), &h, 1, 1, nullptr));
    }
    EXPECT_EQ(OrnWater_GetWaterType(OrnWater_FindWaterType("default"))->loadCount, 0);
    EXPECT_NE(OrnWater::Create("good"), nullptr);
}

} // namespace

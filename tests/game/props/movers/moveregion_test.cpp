// The move region: the inside test (faces inclusive, rotated boxes), the clip of a move to
// its box, the grid's fade and its points on the ground, and the drawn strips.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/render/view.h"
#include "game/props/movers/moveregion.h"
#include "tests/game/hero/herofixture.h"
#include "tests/support/enginefixture.h"

namespace {

using herotest::MeshBuilder;

struct RegionTest : herotest::HeroTest {
    OrnIni ini{};
    bool parsed = false;
    void TearDown() override {
        if (parsed) ini.Deinit();
        HeroTest::TearDown();
    }
    // The region of the sub-lines, read as Create reads them, without the material.
    MoveRegion Read(const std::string& subLines, bool draw = false) {
        if (parsed) ini.Deinit();
        ini = OrnIni{};
        const std::string text = "[Block]\n{\nmoveRegion\n{\n" + subLines + "}\n}\n";
        ini.ParseData(text.c_str(), int(text.size()), kIniFlagNoEmptyLines);
        parsed = true;
        OrnIniLine* line = ini.GetSubLine(ini.lines);
        EXPECT_NE(line, nullptr);
        MoveRegion r{};
        r.drawGrid = draw;
        if (line) r.LoadSubLines(line);
        return r;
    }
};

TEST_F(RegionTest, InsideTestsTheBoxFacesIncluded) {
    MoveRegion r = Read("width = 200\nheight = 100\ndepth = 400\n");
    EXPECT_TRUE(r.hasSize);
    struct Case {
        OrnVector3 p;
        bool inside;
    } cases[] = {
        {{100, 50, 200}, true},   {{-100, -50, -200}, true}, {{0, 0, 0}, true},
        {{100.5f, 0, 0}, false},  {{0, 50.5f, 0}, false},    {{0, 0, -200.5f}, false},
        {{-100.5f, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.IsInRegion(c.p), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
    // Turned a quarter about y and moved: its width now runs along z.
    MoveRegion t = Read("yaw = 1.5707964\npos = 1000, 0, 0\nwidth = 200\nheight = 100\n"
                        "depth = 400\n");
    EXPECT_TRUE(t.IsInRegion(OrnVector3(1000 + 190, 0, 90)));
    EXPECT_FALSE(t.IsInRegion(OrnVector3(1000 + 90, 0, 190)));
    // Width 0 has no size; later lines overwrite earlier ones; case does not matter.
    EXPECT_FALSE(Read("height = 100\ndepth = 400\n").hasSize);
    EXPECT_FALSE(Read("WIDTH = 50\nwidth = 0\n").hasSize);
}

TEST_F(RegionTest, NegativeSizesAreTakenAsTheirSize) {
    testing::internal::CaptureStdout();
    MoveRegion r = Read("width = -200\nheight = -100\ndepth = 400\n");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Warning: MoveRegion: \"width\" -200 is negative"), std::string::npos)
        << printed;
    EXPECT_EQ(r.bounds.size[0], 200.0f);
    EXPECT_EQ(r.bounds.size[1], 100.0f);
    EXPECT_EQ(r.bounds.min[0], -100.0f);
    EXPECT_TRUE(r.IsInRegion(OrnVector3(100, 50, 0)));
}

TEST_F(RegionTest, ClipKeepsTheFootprintInsideEachCornerInTurn) {
    MoveRegion r = Read("width = 200\nheight = 100\ndepth = 400\n");
    BoundingVolume box{};
    box.min[0] = -20;
    box.min[1] = 0;
    box.min[2] = -20;
    box.size[0] = box.size[1] = box.size[2] = 40;
    struct Case {
        const char* what;
        OrnVector3 from, to, want;
    } cases[] = {
        {"inside stays", {0, 0, 0}, {10, 0, 10}, {10, 0, 10}},
        {"stopped at the +x face", {70, 0, 0}, {100, 0, 0}, {10, 0, 0}},
        {"stopped at the -z face", {0, 0, -170}, {0, 0, -300}, {0, 0, -10}},
        {"a corner 5 outside is pulled back on a zero move", {85, 0, 0}, {85, 0, 0}, {-5, 0, 0}},
        {"y passes unchanged", {0, 0, 0}, {0, 70, 0}, {0, 70, 0}},
        {"both axes at a corner", {70, 5, 170}, {90, 5, 190}, {10, 0, 10}},
    };
    for (const Case& c : cases) {
        const OrnVector3 d = r.ClipAgainstRegion(c.from, c.to, &Matrix::identity, &box);
        EXPECT_NEAR(d.x, c.want.x, 1e-3f) << c.what;
        EXPECT_NEAR(d.y, c.want.y, 1e-3f) << c.what;
        EXPECT_NEAR(d.z, c.want.z, 1e-3f) << c.what;
    }
    // A turned region clips in its own frame and gives the move back in the world's.
    MoveRegion t = Read("yaw = 1.5707964\nwidth = 200\nheight = 100\ndepth = 400\n");
    const OrnVector3 d =
        t.ClipAgainstRegion(OrnVector3(0, 0, 70), OrnVector3(0, 0, 100), &Matrix::identity, &box);
    EXPECT_NEAR(d.z, 10.0f, 1e-3f);
    EXPECT_NEAR(d.x, 0.0f, 1e-3f);
}

TEST_F(RegionTest, FadeGoesAtTwoPerSecondBetweenZeroAndOne) {
    MoveRegion r = Read("width = 200\n");
    r.fade = 0.0f;
    gUpdateTimeDelta = 0.25f;
    r.Update(true);
    EXPECT_FLOAT_EQ(r.fade, 0.5f);
    for (int i = 0; i < 3; i++)
        r.Update(true);
    EXPECT_EQ(r.fade, 1.0f);
    for (int i = 0; i < 3; i++)
        r.Update(false);
    EXPECT_EQ(r.fade, 0.0f);
}

TEST_F(RegionTest, GridLiesOnTheGroundOrTenAboveTheBottomFace) {
    MeshBuilder b;
    // A floor at 20 under the western half only.
    b.Floor(-1000, -1000, 0, 1000, 20.0f);
    World(b);
    MoveRegion r = Read("pos = 0, 50, 0\nwidth = 900\nheight = 200\ndepth = 900\n", true);
    // x index 0 lies at -450 (over the floor), index 9 at 450 (nothing under it).
    EXPECT_FLOAT_EQ(r.drawPoints[0][0].x, -450.0f);
    EXPECT_FLOAT_EQ(r.drawPoints[0][0].z, -450.0f);
    EXPECT_FLOAT_EQ(r.drawPoints[0][0].y, 30.0f);
    EXPECT_FLOAT_EQ(r.drawPoints[9][9].x, 450.0f);
    EXPECT_FLOAT_EQ(r.drawPoints[9][9].y, -50.0f + 10.0f);
}

TEST_F(RegionTest, DrawsFourLayersOfStripsAndTheCornerCellsTheOtherWay) {
    GX_SetBackend(GX_RecordingBackend());
    GX_ResetState(gGX);
    EngineFixture_SetUpDisplay();
    View view;
    view.Init();
    view.Use();
    MoveRegion r = Read("width = 900\nheight = 200\ndepth = 900\n", true);
    auto drawn = [&] {
        GX_RecordedDraws().clear();
        r.Draw();
        GX_FlushBatch();
        std::vector<GXVertex> out;
        for (auto& d : GX_RecordedDraws())
            out.insert(out.end(), d.vertices.begin(), d.vertices.end());
        GX_RecordedDraws().clear();
        return out;
    };
    r.fade = 0.0f;
    EXPECT_TRUE(drawn().empty()) << "nothing while faded out";
    r.fade = 0.5f;
    const std::vector<GXVertex> v = drawn();
    // Nine bands of four 20-vertex strips (18 triangles each), then eight cells of two.
    ASSERT_EQ(v.size(), size_t(3 * (9 * 4 * 18 + 8 * 2)));
    int border = 0, inner = 0;
    for (const GXVertex& x : v) {
        if (x.clr[0][3] == 0.0f)
            border++;
        else if (std::fabs(x.clr[0][1] - 0.6f * 0.5f) < 0.01f && x.clr[0][3] == 1.0f)
            inner++;
    }
    EXPECT_EQ(border + inner, int(v.size())) << "border points black, the rest faded green";
    EXPECT_GT(border, 0);
    EXPECT_GT(inner, 0);
    // The first strip of band 0 starts on a cell left out: its first triangle has no area.
    EXPECT_EQ(v[0].pos[0], v[1].pos[0]);
    EXPECT_EQ(v[0].pos[2], v[2].pos[2]);
    // The first corner cell, layer 1: pairs (index 1, index 0) at steps 0 and 1.
    const GXVertex* cell = &v[3 * 9 * 4 * 18];
    EXPECT_FLOAT_EQ(cell[0].pos[0], -350.0f);
    EXPECT_FLOAT_EQ(cell[0].pos[2], -450.0f);
    EXPECT_FLOAT_EQ(cell[1].pos[0], -450.0f);
    GX_SetBackend(nullptr);
}

} // namespace

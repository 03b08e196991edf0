// The move region's grid drawn headless at full fade and compared with a stored picture: a
// region turned a little about y over a floor that climbs along x, its far quarter hanging
// past the floor's end, so the grid follows the slope and steps down to 10 above the box's
// bottom where its rays find no ground.
#include <string>

#include "engine/collision/colmanager.h"
#include "engine/core/ini.h"
#include "game/props/movers/moveregion.h"
#include "tests/engine/collision/colfixture.h"
#include "tests/game/renderfixture.h"

namespace {

using coltest::MeshBuilder;

class MoveRegionRender : public DiscPictureTest {
  protected:
    void TearDown() override {
        MoveRegion::Destroy(region);
        if (parsed) ini.Deinit();
        if (live) mgr.Deinit();
        OrnCollision_Deinit();
        OrnCollision_ResetServices();
        FileSys_SetLoadInterceptHandler(nullptr);
        coltest::Files().clear();
        DiscPictureTest::TearDown();
    }
    // The ground: from x -700 (at 0) up to x 250 (at 190), z -700 to 700; nothing beyond.
    void Ground() {
        MeshBuilder b;
        const u32 a = b.Vertex(-700, 0, -700), c = b.Vertex(250, 190, -700),
                  d = b.Vertex(250, 190, 700), e = b.Vertex(-700, 0, 700);
        b.Tri(a, c, d);
        b.Tri(a, d, e);
        coltest::Files().clear();
        b.Save("slope_allb");
        FileSys_SetLoadInterceptHandler(coltest::ServeFile);
        char* names[] = {const_cast<char*>("slope")};
        mgr.Init(names, -1, 64, nullptr, 1);
        OrnCollision_Init();
        OrnCollision_AddManager(&mgr);
        live = true;
    }
    void Region(const std::string& subLines) {
        const std::string text = "[Block]\n{\nmoveRegion\n{\n" + subLines + "}\n}\n";
        ini.ParseData(text.c_str(), int(text.size()), kIniFlagNoEmptyLines);
        parsed = true;
        region = MoveRegion::Create(ini.GetSubLine(ini.lines), true);
    }

    OrnCollisionManager mgr{};
    bool live = false;
    OrnIni ini{};
    bool parsed = false;
    MoveRegion* region = nullptr;
};

TEST_F(MoveRegionRender, GridAtFullFadeOverASlope) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    View& view = Start(GXColor{20, 22, 30, 0});
    Ground();
    Region("yaw = 0.35\npos = 0, 60, 0\nwidth = 800\nheight = 400\ndepth = 700\n");
    ASSERT_NE(region, nullptr);
    // The grid follows the slope: its near-left point sits on the floor, 10 above it.
    const OrnVector4& p = region->drawPoints[0][0];
    EXPECT_NEAR(p.y, (p.x + 700.0f) * 0.2f + 10.0f, 0.5f);
    for (int i = 0; i < 40; i++)
        region->Update(true);
    ASSERT_EQ(region->fade, 1.0f);

    view.SetCameraLookAt(OrnVector3(0, 800, -250), OrnVector3(0, 50, 0));
    view.Use();
    region->Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_props_moveregion_grid");
}

} // namespace

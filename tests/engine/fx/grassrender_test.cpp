// Grass, a curtain and a cable tube drawn through OpenGL headless from their own fixed
// cameras, compared with stored pictures.
#include "engine/core/math/random.h"
#include "engine/fx/softbody.h"
#include "engine/fx/splinetube.h"
#include "engine/render/blitter.h"
#include "engine/render/renderstate.h"
#include "support/rendercompare.h"
#include "tests/engine/fx/grassfixture.h"
#include "tests/support/enginefixture.h"

namespace {

// GX needs its command buffer aligned to 32 bytes, and goes on using it after GXInit returns, so
// it cannot live on the stack of a test.
alignas(32) u8 gFifo[4096];

const char kMad[] = "[lawn]\neffect grass meadow\ntype prelit\n"
                    "[blade]\ntype prelit\n[cloth]\n[cable]\n";

class FxRenderTest : public GrassTest {
  protected:
    // Returns false before any GX state is touched when there is no context, so the caller can
    // skip. Otherwise it sets up GX and the display first and then puts the shared files on the
    // disc, which must be there before a test starts its modules.
    bool OpenGL() {
        if (!RenderTest_OpenGL()) return false;
        GX_SetBackend(nullptr);
        GXInit(gFifo, sizeof(gFifo));
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        GXSetCopyClear(GXColor{20, 30, 60, 0}, GX_MAX_Z24);
        // The clear colour only takes effect when a copy clears the frame buffer, so one picture
        // is captured and thrown away before anything is drawn.
        RenderTest_Capture();
        EngineFixture_SetUpDisplay();
        System_SetOrthoSize(640, 512);
        Add("global.mad", kMad);
        Add("cloth.tex", TexFile(16, 16, TexFormat::RGB5A3));
        Add("cable.tex", TexFile(16, 16, TexFormat::RGB5A3));
        return true;
    }
};

TEST_F(FxRenderTest, GrassPatchPartedByASphere) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    // The radii become 200 and 400. The farthest patch corner, (30, 0, 60), is about 114 from the
    // camera, so the whole patch has full density and no fade enters the picture.
    Add("grass_types.ini", "[meadow]\nmodel tuft\nseed 4\ndensity 1\nclumpSize 2\n"
                           "minScale 1\nmaxScale 1.5\nminColor 0.3 0.7 0.2\nmaxColor 0.6 1 0.4\n"
                           "highDetailRadius 2\nmaxVisibleRadius 4\n");
    AddModel("tuft", "o blade\nusemtl blade\nv -1 0 0 60 200 40 255\nv 1 0 0 60 200 40 255\n"
                     "v 0 4 0 200 255 120 255\nf 1 2 3\n");
    // A 60 x 60 patch of 6 x 6 squares, one strip per row.
    std::string patch = "o ground\nusemtl lawn\n";
    for (int row = 0; row < 6; row++) {
        // Each row has 7 pairs of vertices of its own, 14 in all, and indices count from 1: row 0
        // starts at 1, row 1 at 15.
        int first = row * 14 + 1;
        for (int k = 0; k <= 6; k++) {
            char v[128];
            snprintf(v, sizeof(v), "v %d 0 %d 90 70 40 255\nv %d 0 %d 90 70 40 255\n", k * 10 - 30,
                     row * 10, k * 10 - 30, row * 10 + 10);
            patch += v;
        }
        // Row 0 becomes 2 1 4 3 and so on up to 14 13.
        patch += "strip";
        // Far, then near, along the row: the front faces up.
        for (int k = 0; k <= 6; k++)
            patch.append(" ")
                .append(std::to_string(first + 2 * k + 1))
                .append(" ")
                .append(std::to_string(first + 2 * k));
        patch += "\n";
    }
    AddModel("patch", patch);
    StartGrass();
    gOrnGrassBlobDraw = saved; // drawn, not caught
    Model* m = Model::Create("patch", nullptr);
    ASSERT_NE(m, nullptr);
    // Seeded directly before LevelInit so that random numbers used earlier cannot change the
    // phases. The type's own seed does not cover them.
    OrnRand_SetSeed(1234); // the sway phases come from the global generator
    OrnGrass_LevelInit();
    OrnGrass_SetPushAwaySphere(OrnVector4(0, 0, 30, 15), 0);
    view.Init();
    view.SetCameraLookAt(OrnVector3(0, 70, -25), OrnVector3(0, 0, 28));
    view.Use();
    GXSetCullMode(GX_CULL_NONE);
    m->Draw(nullptr);
    RenderTest_Compare(RenderTest_Capture(), "engine_grass_patch");
}

TEST_F(FxRenderTest, FoldedCurtainOverASphere) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    // The grass module is not started here, yet the fixture's TearDown still shuts it down, so
    // that call has to work without a start.
    StartModules(files);
    gUpdateTimeDelta = 1.0f / 30.0f;
    OrnCurtain curtain;
    curtain.Init(12, 10, true);
    OrnVector3 start(-30, 40, 0), end(30, 40, 0);
    curtain.Create(&start, &end, 50.0f, 4.0f, 4);
    // The number of forces, and below of spheres, is set before any is filled in; with a count of
    // 1, index 0 is the only one.
    curtain.CreateForces(1);
    curtain.SetForce(0, OrnVector3(0, -10, 0));
    curtain.CreateCollisionSpheres(1);
    OrnVector4 ball(0, 0, -2, 12);
    curtain.SetCollisionSphere(0, &ball);
    // Thirty steps of 1/30 s let the cloth move for one second before the picture is taken.
    for (int i = 0; i < 30; i++)
        curtain.Update();
    view.Init();
    view.SetCameraLookAt(OrnVector3(20, 25, -80), OrnVector3(0, 15, 0));
    view.Use();
    GXSetCullMode(GX_CULL_NONE);
    Material* cloth = Material::Create("cloth");
    ASSERT_NE(cloth, nullptr);
    // The curtain's Draw is given no material, so the cloth must be in use beforehand.
    cloth->Use();
    view.SetLocalToWorldMatrix(nullptr);
    curtain.Draw();
    RenderTest_Compare(RenderTest_Capture(), "engine_curtain");
    curtain.Deinit();
}

TEST_F(FxRenderTest, SaggingCableTube) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    StartModules(files);
    OrnSplineTube_InitModule(3000.0f, 20.0f, 1.5f);
    Material* cable = Material::Create("cable");
    ASSERT_NE(cable, nullptr);
    OrnSplineTube tube;
    tube.Init(cable, 2, 10, 3.0f, 1.0f);
    OrnSplineTube::Node a = {OrnVector3(-60, 30, 0), OrnVector3(1, 1, 1), OrnVector4(1, 1, 1, 1)};
    OrnSplineTube::Node b = {OrnVector3(0, 0, 10), OrnVector3(1, 1, 1),
                             OrnVector4(1, 0.6f, 0.3f, 1)};
    OrnSplineTube::Node c = {OrnVector3(60, 20, 0), OrnVector3(1, 1, 1),
                             OrnVector4(0.3f, 0.6f, 1, 1)};
    tube.numSegments = 0;
    tube.AddStartNode(a);
    // A segment names only its end node and begins where the last one stopped, so the order of the
    // calls makes the chain a, b, c. The vector (60, 0, 0) that ends this segment also starts the
    // next, which keeps the tube from kinking at b.
    tube.AddSegment(b, OrnVector3(40, -60, 0), OrnVector3(60, 0, 0), 5.0f);
    tube.AddSegment(c, OrnVector3(60, 0, 0), OrnVector3(40, 60, 0), 5.0f);
    view.Init();
    view.SetCameraLookAt(OrnVector3(0, 20, -120), OrnVector3(0, 10, 0));
    view.Use();
    GXSetCullMode(GX_CULL_NONE);
    tube.Draw();
    RenderTest_Compare(RenderTest_Capture(), "engine_spline_tube");
    tube.Deinit();
}

} // namespace

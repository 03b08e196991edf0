// The demo disc's models drawn headless: the statue (static, drawn as terrain is, prelit) and
// the skinned walker at two frames of its walk, lit by the view's lights and the demo's omni
// light, compared with stored pictures.
#include "console/gx/gx_state.h"
#include "engine/core/gp.h"
#include "engine/core/system.h"
#include "engine/render/animation.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "engine/render/renderstate.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "engine/scene/propswapper.h"
#include "game/framework/demomodels.h"
#include "support/render_compare.h"
#include "tests/engine/core/disc_fixture.h"

namespace {

alignas(32) u8 gFifo[4096];

using DemoModelsTest = DiscTest;

TEST_F(DemoModelsTest, StatueAndWalkerAtTwoFrames) {
    Host_Settings().discDir = std::string(DORVIN_BINARY_DIR) + "/disc";
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false)) << "the demo disc is not built";
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    GX_SetBackend(nullptr);
    GXInit(gFifo, sizeof(gFifo));
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetCopyClear(GXColor{20, 24, 40, 0}, GX_MAX_Z24);
    RenderTest_Capture();
    Orn_ResetVDMode();
    GP_SetDefaultGraphicsState();
    System_SetDisplayMode(1, 512, 448, 0, 24);
    System_SetOrthoSize(640, 512);
    memset(&gRenderState, 0, sizeof(gRenderState));
    gRenderState.destinationAlpha = -1;
    OrnPropSwapper::swapPropMode = 0;
    View view;
    view.Init();
    view.Use();
    Texture::InitModule();
    Material::InitModule();
    Model::InitModule();
    Animation::InitModule();
    OmniLight_InitModule();

    Model* statue = Model::Create("demo_statue", nullptr);
    ASSERT_NE(statue, nullptr);
    statue->SetRenderTypeOverride(3); // as terrain
    DemoModels_Create();
    Model* walker = DemoModels_Walker();
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(walker->animation, nullptr);
    ASSERT_NE(DemoModels_Light(), nullptr);

    const char* pictures[2] = {"game_demo_models_frame0", "game_demo_models_frame10"};
    for (int shot = 0; shot < 2; shot++) {
        view.Use();
        statue->Draw(nullptr);
        DemoModels_Draw();
        RenderTest_Compare(RenderTest_Capture(), pictures[shot]);
        // A third of a second of walking: frame 10 of the walk.
        gUpdateTimeDelta = 1.0f / 30.0f;
        for (int i = 0; i < 10; i++)
            DemoModels_Update();
    }
    DemoModels_Destroy();
    statue->Destroy();
    for (int i = 0; i < 3; i++)
        Model::Purge();
    EXPECT_EQ(Model::InstanceCount(), 0);
}

} // namespace

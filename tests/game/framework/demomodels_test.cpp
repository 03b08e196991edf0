// The demo disc's models drawn headless: the statue (static, drawn as terrain is, prelit) and
// the skinned walker at two frames of its walk (played by its animation script), lit by the view's
// lights and the demo's omni light, compared with stored pictures.
#include "engine/core/swapload.h"
#include "engine/anim/animation.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/render/omnilight.h"
#include "game/framework/demomodels.h"
#include "tests/engine/core/discfixture.h"
#include "tests/game/framework/demorender.h"

namespace {

using DemoModelsTest = DiscTest;

TEST_F(DemoModelsTest, StatueAndWalkerAtTwoFrames) {
    Host_Settings().discDir = std::string(DORVIN_BINARY_DIR) + "/disc";
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false)) << "the demo disc is not built";
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    gSwapLoad.swapPropMode = 0;
    View& view = DemoRender_Start(GXColor{20, 24, 40, 0});
    // Beside the walker at the game's scale, with the statue far off beyond it.
    view.SetProjection(1.5707964f, 5.0f, 4000.0f);
    view.SetFogPlanes(2500.0f, 4000.0f);
    view.SetCameraLookAt(OrnVector3(70.0f, 120.0f, -640.0f), OrnVector3(-400.0f, 60.0f, -50.0f));
    Model::InitModule();
    Animation::InitModule();
    OmniLight_InitModule();
    OrnAnimScript_InitModule(); // the walker plays its script "demo_walker.bad"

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

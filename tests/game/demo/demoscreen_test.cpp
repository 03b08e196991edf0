// The demo screen drawn headless from the demo disc's own materials and textures, after a
// fixed number of animation steps, compared with a stored picture.
#include "game/demo/demoscreen.h"
#include "tests/game/renderfixture.h"

namespace {

// The screen's materials are released before the disc's material module goes, as the state
// that shows the screen releases them when it is left.
class DemoScreenRender : public DiscPictureTest {
  protected:
    void TearDown() override {
        DemoScreen_Destroy();
        DiscPictureTest::TearDown();
    }
};

TEST_F(DemoScreenRender, DrawsTheDemoMaterials) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    DemoRender_Start(GXColor{0, 0, 0, 0});
    DemoScreen_Update();
    for (const char* name : {"demo_opaque", "demo_masked", "demo_blended", "demo_additive",
                             "demo_scroll", "demo_pulse"}) {
        Material* m = Material::Find(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_NE(m->texture, nullptr) << name;
    }
    // Half a second of animation at 60 frames a second.
    gUpdateTimeDelta = 1.0f / 60.0f;
    for (int i = 0; i < 30; i++)
        Material::Update();
    DemoScreen_Draw();
    RenderTest_Compare(RenderTest_Capture(), "game_demo_materials");
}

} // namespace

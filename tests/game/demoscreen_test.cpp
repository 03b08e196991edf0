// The demo screen drawn headless from the demo disc's own materials and textures, after a
// fixed number of animation steps, compared with a stored picture.
#include "console/gx/gx_state.h"
#include "engine/core/gp.h"
#include "engine/core/system.h"
#include "engine/render/material.h"
#include "engine/render/renderstate.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "game/framework/demoscreen.h"
#include "support/render_compare.h"
#include "tests/engine/core/disc_fixture.h"

namespace {

// One test takes the demo screen through its whole life: archive, graphics state, view, texture
// and material modules, then the screen's update, animation and draw. The modules are started
// after the view is in use and before DemoScreen_Update. The named materials are looked up between
// that update and the draw, so a missing one is reported by name and not just as a differing
// picture.
alignas(32) u8 gFifo[4096];

using DemoScreenTest = DiscTest;

TEST_F(DemoScreenTest, DrawsTheDemoMaterials) {
    Host_Settings().discDir = std::string(DORVIN_BINARY_DIR) + "/disc";
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false)) << "the demo disc is not built";
    // A missing archive fails the test, while a machine without the OpenGL context just skips it.
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    GX_SetBackend(nullptr);
    GXInit(gFifo, sizeof(gFifo));
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetCopyClear(GXColor{0, 0, 0, 0}, GX_MAX_Z24);
    // The returned picture is dropped; the one compared is captured after the draw.
    RenderTest_Capture();
    Orn_ResetVDMode();
    GP_SetDefaultGraphicsState();
    System_SetDisplayMode(1, 512, 448, 0, 24);
    System_SetOrthoSize(640, 512);
    memset(&gRenderState, 0, sizeof(gRenderState));
    gRenderState.destinationAlpha = -1;
    View view;
    view.Init();
    view.Use();
    Texture::InitModule();
    Material::InitModule();
    DemoScreen_Update();
    for (const char* name : {"demo_opaque", "demo_masked", "demo_blended", "demo_additive",
                             "demo_scroll", "demo_pulse"}) {
        Material* m = Material::Find(name);
        // Asserted, not expected, because the next line reads through the pointer.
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

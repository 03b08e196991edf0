// The water drawn through OpenGL headless over a known backdrop, compared with stored
// pictures: the base colour with the mirrored reflection, then the screen warp over it.
#include "engine/fx/screenwarp.h"
#include "engine/render/blitter.h"
#include "engine/render/renderstate.h"
#include "support/rendercompare.h"
#include "tests/engine/fx/waterfixture.h"
#include "tests/support/enginefixture.h"

namespace {

alignas(32) u8 gWaterFifo[4096];

class WaterRenderTest : public WaterTest {
  protected:
    // Vertical stripes above the horizon and a dark floor below, then the water.
    void DrawFrame(bool warp) {
        view.Use();
        OrnScreenWarp_GenerateMap();
        Water_Update();
        const u32 colours[4] = {0x800000C0u, 0x8000C0C0u, 0x80C00000u, 0x8000C000u};
        for (int i = 0; i < 4; i++) {
            Blitter_UntexturedImage band = {
                float(i) * 160.0f, 0.0f, float(i + 1) * 160.0f, 512.0f, 0.0f, colours[i]};
            band.Draw(1);
        }
        Blitter_UntexturedImage floor = {0.0f, 256.0f, 640.0f, 512.0f, 0.0f, 0x80202020u};
        floor.Draw(1);
        Material::UseNone(-1);
        view.ClearZBuffer();
        OrnWater_Draw();
        if (warp) {
            OrnScreenWarp_CaptureMaterial->CaptureDrawBuffer(0, 0, 640, 512);
            OrnScreenWarp_Draw();
        }
    }
};

TEST_F(WaterRenderTest, PoolWithReflectionAndScreenWarp) {
    if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
    GX_SetBackend(nullptr);
    GXInit(gWaterFifo, sizeof(gWaterFifo));
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetCopyClear(GXColor{0, 0, 0, 0}, GX_MAX_Z24);
    RenderTest_Capture();
    EngineFixture_SetUpDisplay();
    System_SetOrthoSize(640, 512);
    Add("water_types.ini", "[default]\ncolor 0.3 0.5 0.9 1\nreflectionColor 1 1 1 0.8\n");
    Add("pool.qsm", QsmFile({WaterPiece("pool", -60, 5, 60, 150, 0)}));
    Start();
    Water_InitModule();
    OrnScreenWarp_InitModule();
    ASSERT_NE(OrnWater::Create("pool"), nullptr);
    view.Init();
    view.SetCameraLookAt(OrnVector3(0, 12, -10), OrnVector3(0, 4, 60));
    GXSetCullMode(GX_CULL_NONE);
    for (int i = 0; i < 3; i++) // the warp texture moves on over a few frames
        DrawFrame(false);
    RenderTest_Compare(RenderTest_Capture(), "engine_water_pool");
    DrawFrame(true);
    RenderTest_Compare(RenderTest_Capture(), "engine_water_warp");

    // Water off: the map is cleared, and the capture comes back undisplaced only where its
    // alpha is 65 (the left half, drawn with destination alpha 0x40).
    gbEnableWater = false;
    memset(warpTexData, 0x55, sizeof(warpTexData));
    view.Use();
    OrnScreenWarp_GenerateMap();
    DCInvalidateRange(warpTexData, sizeof(warpTexData)); // the CPU reads the copy back
    int nonZero = 0;
    for (u8 b : warpTexData)
        nonZero += b != 0;
    EXPECT_EQ(nonZero, 0);
    for (int i = 0; i < 8; i++) {
        gRenderState.destinationAlpha = i < 4 ? 0x40 : 0xFF;
        Blitter_UntexturedImage band = {
            float(i) * 80.0f, 0.0f, float(i + 1) * 80.0f,
            512.0f,           0.0f, i % 2 ? 0x80008000u : 0x80000080u}; // green, red
        band.Draw(1);
    }
    gRenderState.destinationAlpha = -1;
    Material::UseNone(-1);
    OrnScreenWarp_CaptureMaterial->CaptureDrawBuffer(0, 0, 640, 512);
    view.ClearBuffer(0, 0, 0, 0);
    OrnScreenWarp_Draw();
    GX_FlushBatch();
    // Band centres in the 512-wide frame: 32 + 64 i.
    for (int i = 0; i < 8; i++) {
        u32 argb = 0;
        GXPeekARGB(u16(32 + 64 * i), 200, &argb);
        int r = int(argb >> 16) & 255, g = int(argb >> 8) & 255, b = int(argb) & 255;
        if (i < 4)
            EXPECT_GT(i % 2 ? g : r, 100) << i; // the capture, undisplaced
        else
            EXPECT_LT(r + g + b, 10) << i; // alpha not 65: left as cleared
    }
}

} // namespace

/*
 * Checks the engine's television modes, display set-up, end-of-frame wait, visibility-box maths,
 * vertex descriptors and logo drawing against fixed numbers. The code under test works on globals
 * (gDisplay, gOrnDefaults, gGX, the host settings), so tests put back the settings they change.
 * Tests that inspect pipe state install the recording back end first and remove it last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "console/gx/gx.h"
#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "console/vi/vi.h"
#include "engine/render/gp.h"
#include "engine/system/system.h"
#include "host/host.h"

namespace {

TEST(GraphicsPipe, RenderModesPerTelevision) {
    GXRenderModeObj m;
    ASSERT_TRUE(GP_DefaultRenderMode(VI_PAL, &m));
    // PAL shows 542 lines from a 448-line EFB, so the picture is stretched vertically on the way
    // to the XFB; NTSC keeps 448 for both.
    EXPECT_EQ(m.xfbHeight, 542);
    EXPECT_EQ(m.viHeight, 542);
    EXPECT_EQ(m.efbHeight, 448);
    EXPECT_EQ(m.viWidth, 660);
    EXPECT_EQ(m.viXOrigin, 30);
    ASSERT_TRUE(GP_DefaultRenderMode(VI_NTSC, &m));
    EXPECT_EQ(m.xfbHeight, 448);
    EXPECT_FALSE(GP_DefaultRenderMode(7, &m));
}

// The engine's display set-up takes its refresh rate from the television's format.
TEST(GraphicsPipe, PalDisplayData) {
    int old = Host_Settings().tvFormat;
    Host_Settings().tvFormat = VI_PAL;
    System_SetUpDisplay();
    EXPECT_FLOAT_EQ(gDisplay.refreshRate, 50.0f);
    EXPECT_FLOAT_EQ(gDisplay.frameTime, 0.02f);
    Host_Settings().tvFormat = old;
    // Restoring the setting alone leaves gDisplay at 50 Hz; it has to be derived again. The values
    // below need the saved format to be a 60 Hz one.
    System_SetUpDisplay();
    EXPECT_FLOAT_EQ(gDisplay.refreshRate, 60.0f);
    EXPECT_EQ(gDisplay.renderWidth, 512);
    EXPECT_EQ(gDisplay.renderHeight, 448);
    EXPECT_EQ(gDisplay.logicalHeight, 512);
}

TEST(GraphicsPipe, ExtraRetraceWhenNoRetracePassed) {
    GX_SetBackend(GX_RecordingBackend());
    bool fixed = Host_Settings().fixedStep;
    Host_Settings().fixedStep = true;
    u8 flag = gOrnDefaults[kOrnDefExtraRetrace].b[0];
    // Sets the baseline: no retrace lies between this copy and the next call.
    GPDoneRender(); // a copy right after a retrace
    gOrnDefaults[kOrnDefExtraRetrace].b[0] = 1;
    u32 before = VIGetRetraceCount();
    GPDoneRender();
    EXPECT_EQ(VIGetRetraceCount() - before, 2u);
    VI_WaitOneRetrace(); // a long frame: a retrace passed since the copy
    // Read after the wait, so the long frame's own retrace is not counted.
    before = VIGetRetraceCount();
    GPDoneRender();
    EXPECT_EQ(VIGetRetraceCount() - before, 1u);
    gOrnDefaults[kOrnDefExtraRetrace].b[0] = 0;
    before = VIGetRetraceCount();
    GPDoneRender();
    EXPECT_EQ(VIGetRetraceCount() - before, 1u);
    gOrnDefaults[kOrnDefExtraRetrace].b[0] = flag;
    Host_Settings().fixedStep = fixed;
    GX_SetBackend(nullptr);
}

TEST(GraphicsPipe, VisibilityRequestMaths) {
    int x, y;
    // 520 EFB pixels is 650 logical: wholly outside.
    EXPECT_FALSE(System_ZRequestBox(650.0f, 100.0f, &x, &y));
    ASSERT_TRUE(System_ZRequestBox(3.0f, 3.0f, &x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // Logical 640 x 512 maps to 512 x 448 pixels: 320 x 0.8 = 256 and 256 x 0.875 = 224, each less
    // 8 to centre the box.
    ASSERT_TRUE(System_ZRequestBox(320.0f, 256.0f, &x, &y));
    EXPECT_EQ(x, 248);
    EXPECT_EQ(y, 216);
    // 637 x 0.8 - 8 would be about 501; the corner is held at 512 - 16 = 496, and likewise 448 -
    // 16 = 432.
    ASSERT_TRUE(System_ZRequestBox(637.0f, 509.0f, &x, &y));
    EXPECT_EQ(x, 496);
    EXPECT_EQ(y, 432);
    ASSERT_TRUE(System_ZRequestBox(101.0f, 101.0f, &x, &y));
    EXPECT_EQ(x % 2, 0); // rounded up to even
    std::vector<u8> capture(256, 0);
    for (int i = 0; i < 50; i++)
        capture[i] = 0x1C;
    EXPECT_FLOAT_EQ(System_ZRequestResult(capture.data(), 2), 0.5f);
    // Same bytes, half the second argument: the fraction doubles.
    EXPECT_FLOAT_EQ(System_ZRequestResult(capture.data(), 1), 1.0f);
    capture.assign(256, 0x1D);
    EXPECT_FLOAT_EQ(System_ZRequestResult(capture.data(), 1), 0.0f);
}

TEST(GraphicsPipe, VertexDescriptorModes) {
    GX_SetBackend(GX_RecordingBackend());
    GX_ResetState(gGX);
    // Forgets the remembered mode, which would otherwise let the next call skip its writes to the
    // freshly reset state.
    Orn_ResetVDMode();
    Orn_SetVDMode(kOrnVDStored);
    EXPECT_EQ(gGX.vcd[GX_VA_TEX1], GX_INDEX16);
    EXPECT_EQ(gGX.vcd[GX_VA_TEX2], GX_INDEX8);
    EXPECT_EQ(gGX.vcd[GX_VA_NRM], GX_DIRECT);
    // The same mode again changes nothing, even what was changed behind its back.
    GXSetVtxDesc(GX_VA_CLR1, GX_DIRECT);
    Orn_SetVDMode(kOrnVDStored);
    EXPECT_EQ(gGX.vcd[GX_VA_CLR1], GX_DIRECT);
    // A different mode does rewrite the descriptors, clearing the CLR1 entry set by hand.
    Orn_SetVDMode(9);
    EXPECT_EQ(gGX.vcd[GX_VA_CLR1], GX_NONE);
    EXPECT_EQ(gGX.vcd[GX_VA_CLR0], GX_NONE);
    EXPECT_EQ(gGX.vcd[GX_VA_POS], GX_DIRECT);
    GX_SetBackend(nullptr);
}

TEST(GraphicsPipe, DefaultStateAndLogoPlacement) {
    GX_SetBackend(GX_RecordingBackend());
    GX_ResetState(gGX);
    GP_SetDefaultGraphicsState();
    EXPECT_EQ(gGX.vat[GX_VTXFMT3][GX_VA_NRM].type, GX_S8);
    // With 12 fraction bits, a stored 4096 is coordinate 1.0.
    EXPECT_EQ(gGX.vat[GX_VTXFMT0][GX_VA_TEX0].frac, 12);
    EXPECT_EQ(gGX.dstAlpha, 0x7F);
    EXPECT_EQ(gGX.cullMode, GX_CULL_NONE);
    EXPECT_FLOAT_EQ(gGX.mtxMem[GX_PNMTX1][0], 1.0f);
    std::vector<u8> logo(kGPLogoImageSize);
    GP_MakeLogoImage(logo.data());
    EXPECT_EQ(logo[0], 'B');
    GP_DrawLogo(logo.data(), u32(logo.size()));
    // The bottom BMP row lands at y 288, the top one at y 161; outside stays untouched.
    u32 c;
    // Rows run upwards from 288: 288 - 127 = 161 for a 128-row picture. Columns 192 to 319 centre
    // it on 512.
    GXPeekARGB(192, 288, &c);
    EXPECT_EQ(c >> 24, 0xFFu);
    GXPeekARGB(319, 161, &c);
    EXPECT_EQ(c >> 24, 0xFFu);
    GXPeekARGB(191, 200, &c);
    EXPECT_EQ(c, 0u);
    GXPeekARGB(250, 160, &c);
    EXPECT_EQ(c, 0u);
    GX_SetBackend(nullptr);
}

} // namespace

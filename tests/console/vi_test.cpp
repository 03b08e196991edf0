#include <gtest/gtest.h>

#include <vector>

#include "console/gx/gx.h"
#include "console/gx/gxhost.h"
#include "console/os/os.h"
#include "console/vi/vi.h"
#include "console/vi/xfb.h"
#include "host/host.h"

TEST(ViFrameBuffer, YuvToRgb) {
    const struct {
        u8 y, cb, cr;
        u8 r, g, b;
    } cases[] = {{16, 128, 128, 0, 0, 0},        {235, 128, 128, 255, 255, 255},
                 {180, 128, 128, 191, 191, 191}, {65, 100, 212, 191, 0, 0}, // the colour-bar red
                 {0, 0, 255, 184, 0, 0},                                    // clamped below
                 {255, 255, 255, 255, 125, 255}};                           // and above
    for (const auto& c : cases) {
        u8 rgb[3];
        VI_YCbCrToRGB(c.y, c.cb, c.cr, rgb);
        EXPECT_NEAR(rgb[0], c.r, 2) << int(c.y);
        EXPECT_NEAR(rgb[1], c.g, 2) << int(c.y);
        EXPECT_NEAR(rgb[2], c.b, 2) << int(c.y);
    }
    // Pixel pairs share their chroma; the pan window picks the shown part.
    std::vector<u8> xfb = {16, 128, 235, 128, 100, 90, 120, 240};
    u16 pan[4] = {1, 0, 2, 1};
    u8 rgba[2 * 4];
    VI_XfbToRGBA(xfb.data(), 4, 1, pan, rgba, 2, 1);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[3], 255);
    u8 expect[3];
    VI_YCbCrToRGB(100, 90, 240, expect);
    EXPECT_EQ(rgba[4], expect[0]);
    EXPECT_EQ(rgba[6], expect[2]);
}

// What the CPU writes into the frame buffer and flushes is shown at the next retrace; a
// display copy after it covers it again.
TEST(ViFrameBuffer, CpuWritesAreShownUntilTheNextCopy) {
    Host_Settings().fixedStep = true;
    OSInit();
    VIInit();
    GX_SetBackend(GX_RecordingBackend());
    GXRenderModeObj mode = GXNtsc480IntDf;
    mode.fbWidth = 640;
    mode.xfbHeight = 448;
    VIConfigure(&mode);
    VIConfigurePan(0, 0, 512, 448);
    static std::vector<u8> xfb(640 * 448 * 2);
    for (size_t i = 0; i < xfb.size(); i += 2) {
        xfb[i] = 16;
        xfb[i + 1] = 128;
    }
    VISetNextFrameBuffer(xfb.data());
    GXCopyDisp(xfb.data(), GX_TRUE);
    std::vector<u8> rgba(512 * 448 * 4);
    VI_WaitOneRetrace();
    EXPECT_FALSE(GX_ReadDisplay(0, rgba.data())); // nothing written: the copy stays
    // A white pixel pair at (10, 5).
    xfb[(5 * 640 + 10) * 2] = 235;
    xfb[(5 * 640 + 11) * 2] = 235;
    DCFlushRange(xfb.data() + 5 * 1280, 1280);
    VI_WaitOneRetrace();
    ASSERT_TRUE(GX_ReadDisplay(0, rgba.data()));
    EXPECT_EQ(rgba[(5 * 512 + 10) * 4], 255);
    EXPECT_EQ(rgba[(5 * 512 + 12) * 4], 0);
    // A flush elsewhere is not a write into the frame buffer.
    static u8 other[64];
    GXCopyDisp(xfb.data(), GX_TRUE);
    DCFlushRange(other, sizeof(other));
    VI_WaitOneRetrace();
    EXPECT_FALSE(GX_ReadDisplay(0, rgba.data()));
    // Written, then covered by a copy before the retrace: the copy is shown.
    DCFlushRange(xfb.data(), 64);
    GXCopyDisp(xfb.data(), GX_TRUE);
    VI_WaitOneRetrace();
    EXPECT_FALSE(GX_ReadDisplay(0, rgba.data()));
    VISetNextFrameBuffer(nullptr);
    GX_SetBackend(nullptr);
}

// Under --draw-shots-only a frame fills its pixels when a screenshot is due at it or within
// the lead after it; frame 0's shot is the picture shown when frame 1 replaces it.
TEST(ViFrameBuffer, FramesFilledLeadUpToEachScreenshot) {
    const std::vector<HostScreenshot> shots = {{0, "a.png"}, {20, "b.png"}, {21, "c.png"}};
    const struct {
        u32 frame;
        bool filled;
    } cases[] = {{1, true},  {2, false}, {17, false}, {18, true},
                 {20, true}, {21, true}, {22, false}, {100, false}};
    static_assert(kShotLeadFrames == 2, "the cases count on a lead of two frames");
    for (const auto& c : cases)
        EXPECT_EQ(VI_FrameFilled(c.frame, shots), c.filled) << c.frame;
    EXPECT_FALSE(VI_FrameFilled(1, {}));
}

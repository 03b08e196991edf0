// The window's opening size for the display's usable area.
#include <gtest/gtest.h>

#include "host/video.h"

namespace {

TEST(WindowSize, LargestFourByThreeThatFitsTheUsableArea) {
    const struct {
        int usableW, usableH, w, h;
    } cases[] = {
        {1280, 720 - 32, 916, 687},    // a 720-line display less a panel: the height decides
        {1280, 720, 960, 720},         // the whole 720-line display
        {1920, 1080 - 48, 1376, 1032}, // a full-HD display less a panel
        {1024, 1200, 1024, 768},       // a tall display: the width decides
        {800, 600, 800, 600},          // exactly 4:3
        {640, 400, 640, 480},          // too small: the smallest window
        {320, 240, 640, 480},          // far too small: the smallest window too
        {7680, 4320, 5760, 4320},      // a very large display
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        Host_WindowSizeFor(c.usableW, c.usableH, &w, &h);
        EXPECT_EQ(w, c.w) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(h, c.h) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(w * 3, h * 4);
        EXPECT_TRUE(w <= c.usableW || w == 640);
        EXPECT_TRUE(h <= c.usableH || h == 480);
    }
}

} // namespace

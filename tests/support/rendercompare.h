// Headless render tests: the picture of the EFB compared with a stored PNG under
// tests/data/ with a small per-pixel tolerance. With DORVIN_UPDATE_PICTURES=1 in the
// environment the stored picture is (re)written instead.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/gx/gx.h"
#include "console/gx/gxhost.h"
#include "host/host.h"
#include "host/png.h"

// Checks the process for leaks before its first OpenGL context, after which the check at
// exit is off (sanitizerhooks.cpp).
void SanitizerHooks_BeforeOpenGL();

// Opens the GL back end headless; false when no context can be made at all. A whole-program
// run gives the suites that open OpenGL a process of their own, by name: after the first
// context the process cannot be checked for leaks any more (sanitizerhooks.cpp), so such a
// suite is named "...Render..." and the other tests keep their check to the end.
inline bool RenderTest_OpenGL() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test && !std::strstr(test->test_suite_name(), "Render"))
        ADD_FAILURE() << test->test_suite_name()
                      << " opens OpenGL: a suite that does is named \"...Render...\"";
    Host_Settings().headless = true;
    SanitizerHooks_BeforeOpenGL();
    return GX_OpenDefaultBackend();
}

// Copies the EFB (no filter, clearing it) and reads the picture.
inline std::vector<u8> RenderTest_Capture() {
    alignas(32) static u8 xfb[640 * 448 * 2];
    GXSetCopyFilter(GX_FALSE, nullptr, GX_FALSE, nullptr);
    GXSetDispCopySrc(0, 0, 512, 448);
    GXCopyDisp(xfb, GX_TRUE);
    std::vector<u8> rgba(512 * 448 * 4);
    EXPECT_TRUE(GX_ReadDisplay(0, rgba.data()));
    return rgba;
}

inline void RenderTest_Compare(const std::vector<u8>& rgba, const char* name, int tolerance = 6) {
    std::string path = std::string(DORVIN_SOURCE_DIR) + "/tests/data/" + name + ".png";
    const char* update = std::getenv("DORVIN_UPDATE_PICTURES");
    int w = 0, h = 0;
    std::vector<u8> ref;
    if ((update && *update == '1') || !Host_ReadPng(path, &w, &h, &ref)) {
        ASSERT_TRUE(Host_WritePng(path, 512, 448, rgba.data()));
        if (!(update && *update == '1')) ADD_FAILURE() << "no stored picture; wrote " << path;
        return;
    }
    ASSERT_EQ(w, 512);
    ASSERT_EQ(h, 448);
    int bad = 0, worst = 0;
    for (size_t i = 0; i < rgba.size(); i++) {
        int d = std::abs(int(rgba[i]) - int(ref[i]));
        if (d > worst) worst = d;
        if (d > tolerance) bad++;
    }
    if (bad) {
        Host_WritePng(std::string(DORVIN_BINARY_DIR) + "/" + name + ".actual.png", 512, 448,
                      rgba.data());
        ADD_FAILURE() << name << ": " << bad << " channel values differ by more than " << tolerance
                      << " (worst " << worst << ")";
    }
}

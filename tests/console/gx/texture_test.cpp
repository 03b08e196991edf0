// Invalidating the texture cache: it reaches the back end in use, and never opens one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "console/gx/backend.h"
#include "console/gx/gx.h"
#include "console/gx/gxhost.h"
#include "console/gx/gxinternal.h"

namespace {

class CountingBackend : public GXNullBackend {
  public:
    void InvalidateTextures() override { invalidations++; }
    int invalidations = 0;
};

TEST(TextureInvalidation, ReachesTheInstalledBackEnd) {
    CountingBackend backend;
    GX_SetBackend(&backend);
    GXInvalidateTexAll();
    GXInvalidateTexAll();
    EXPECT_EQ(backend.invalidations, 2);
    GX_SetBackend(nullptr);
}

// Before anything has drawn there is no back end, and invalidating must not open the default
// one (a GL context in a program that never draws). Checked in a process of its own, where
// no other test has opened it yet.
TEST(TextureInvalidation, OpensNoBackEndBeforeTheFirstDraw) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GX_SetBackend(nullptr);
            if (GX_OpenedBackend()) std::exit(2); // opened before the test: nothing to show
            GXInvalidateTexAll();
            std::exit(GX_OpenedBackend() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

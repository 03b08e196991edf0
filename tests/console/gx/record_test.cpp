// The recording back end keeps a bounded list of the newest draws, in order.
#include <gtest/gtest.h>

#include "console/gx/backend.h"
#include "console/gx/gxhost.h"

namespace {

// Numbers each draw through its x position, so the draws left in the shared list show which ones
// were dropped.
TEST(GXRecorder, KeepsTheNewestDrawsInOrderWithinItsLimit) {
    GXBackend* recorder = GX_RecordingBackend();
    std::vector<GXRecordedDraw>& draws = GX_RecordedDraws();
    draws.clear();
    static GXState state;
    const int kDraws = 5000;
    for (int i = 0; i < kDraws; i++) {
        GXVertex v{};
        v.pos[0] = float(i);
        recorder->Draw(state, GX_DRAW_POINTS, &v, 1);
    }
    // Stops here on an empty list, since back() below needs an element.
    ASSERT_FALSE(draws.empty());
    EXPECT_LE(draws.size(), 1024u);
    EXPECT_GE(draws.size(), 512u);
    EXPECT_EQ(draws.back().vertices[0].pos[0], float(kDraws - 1));
    // With the last x known to be 4999, steps of exactly one prove an unbroken tail: 1000 kept
    // draws would run from 4000 to 4999.
    for (size_t i = 1; i < draws.size(); i++)
        ASSERT_EQ(draws[i].vertices[0].pos[0], draws[i - 1].vertices[0].pos[0] + 1.0f) << i;
    draws.clear();
}

} // namespace

// The electric-fence bands: a queue of at most 100 pulses a frame, drawn and emptied by Draw
// (white curtains 20 deep in three mirrored sections, or on the underwater level coloured
// curtains 430 tall), kept by Reset; drawn through the recording back end.
#include "game/effects/electricfence.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "game/framework/gameglobals.h"
#include "tests/game/effects/particlefixture.h"
#include "tests/support/enginefixture.h"
#include "tests/support/vectors.h"

namespace {

// One vertex as the strip set it: position, texture coordinates, colour (0..255).
struct Vert {
    float x, y, z, u, v;
    int r, a;
};

// Every test gets its own fence, recording back end and current view. Level number and back end
// are global, so TearDown puts the saved level back for tests that run later.
class FenceTest : public ParticleSystemsTest {
  protected:
    void SetUp() override {
        ParticleSystemsTest::SetUp();
        savedLevel = gb.levelNumber;
        // Any level but the underwater one gives white curtains here; the underwater test
        // overwrites this with 8 before it calls Draw.
        gb.levelNumber = 3;
        GX_SetBackend(GX_RecordingBackend());
        GX_ResetState(gGX);
        EngineFixture_SetUpDisplay();
        view.Init();
        View::pCurrentView = &view;
        view.Use();
        // Drops whatever the display and view setup may have recorded, so the first Draws() of a
        // test holds fence output alone.
        GX_RecordedDraws().clear();
        fence = MakeAs<ElectricFenceEffect>("CLS_ElectricFenceEffect");
    }
    void TearDown() override {
        GX_SetBackend(nullptr);
        gb.levelNumber = savedLevel;
        ParticleSystemsTest::TearDown();
    }
    // The strips drawn, as their triangles reach the back end.
    std::vector<GXRecordedDraw> Draws() {
        // Strips can still be waiting in the batch. Without the flush the last ones would be
        // missing from the copy and turn up in the next call. Clearing afterwards makes each call
        // return just what was drawn since the previous one.
        GX_FlushBatch();
        std::vector<GXRecordedDraw> out = GX_RecordedDraws();
        GX_RecordedDraws().clear();
        return out;
    }
    // Sums over all draws, so the expected counts hold however the strips are grouped into draws.
    static size_t Vertices(const std::vector<GXRecordedDraw>& draws) {
        size_t n = 0;
        for (const GXRecordedDraw& d : draws)
            n += d.vertices.size();
        return n;
    }
    // Positions may differ by under 0.001 on each axis, but texture coordinates must match
    // exactly. One match is enough, so this proves that a corner exists, not how often it was
    // drawn.
    static bool Has(const std::vector<GXRecordedDraw>& draws, const OrnVector3& p, float u,
                    float v) {
        for (const GXRecordedDraw& d : draws)
            for (const GXVertex& x : d.vertices)
                if (fabsf(x.pos[0] - p.x) < 1e-3f && fabsf(x.pos[1] - p.y) < 1e-3f &&
                    fabsf(x.pos[2] - p.z) < 1e-3f && x.tex[0][0] == u && x.tex[0][1] == v)
                    return true;
        return false;
    }

    ElectricFenceEffect* fence = nullptr;
    View view;
    int savedLevel = 0;
};

TEST_F(FenceTest, QueueHoldsAHundredAFrameResetKeepsItAndDrawEmptiesIt) {
    ASSERT_NE(fence->start, nullptr);
    // The queue fills downwards: top equals end when empty, moves towards start with each Add, and
    // equals start when full.
    EXPECT_EQ(fence->top, fence->end);
    EXPECT_EQ(fence->material, nullptr) << "no prop_elec_pulse on this disc";
    fence->Draw();
    EXPECT_TRUE(Draws().empty()) << "an empty queue sets no vertices";
    // The loop adds x = 0 to 100. The hundredth pulse, x = 99, lands in the start slot, and x =
    // 100 finds no room.
    for (int i = 0; i < 101; i++)
        fence->Add(V(float(i), 0, 0), V(float(i), 0, 300), OrnVector4(1, 0, 0, 1));
    EXPECT_EQ(fence->Queued(), 100);
    EXPECT_EQ(fence->top, fence->start);
    EXPECT_EQ(fence->start->from.x, 99.0f) << "the 101st is dropped";
    fence->Reset();
    EXPECT_EQ(fence->Queued(), 100);
    fence->Draw();
    EXPECT_EQ(fence->Queued(), 0);
    // Each strip of 8 reaches the back end as its 6 triangles.
    EXPECT_EQ(Vertices(Draws()), 100u * 18u);
    // A second Draw with nothing added shows that the first one really emptied the queue and does
    // not repeat its strips.
    fence->Draw();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(FenceTest, WhiteCurtainsHangTwentyDeepInThreeMirroredSections) {
    // The span of 300 splits into sections at x = 0, 100, 200 and 300. The pulse is red and half
    // transparent, so the opaque white checked below cannot have come from it.
    fence->Add(V(0, 100, 0), V(300, 100, 0), OrnVector4(1, 0, 0, 0.5f));
    fence->Draw();
    std::vector<GXRecordedDraw> draws = Draws();
    EXPECT_EQ(Vertices(draws), 18u);
    const float xs[4] = {0, 100, 200, 300};
    for (int k = 0; k < 4; k++) {
        // The texture's u runs 0, 1, 0, 1 along the four edges, which mirrors each section against
        // its neighbour. v is 0 at the top edge, y = 100, and 1 at the bottom, y = 80.
        const float c = (k & 1) ? 1.0f : 0.0f;
        EXPECT_TRUE(Has(draws, V(xs[k], 100, 0), c, 0.0f)) << k;
        EXPECT_TRUE(Has(draws, V(xs[k], 80, 0), c, 1.0f)) << k;
    }
    for (const GXRecordedDraw& d : draws)
        for (const GXVertex& x : d.vertices) {
            EXPECT_EQ(x.clr[0][1], 1.0f) << "white, not the pulse's colour";
            EXPECT_EQ(x.clr[0][3], 1.0f);
        }
}

TEST_F(FenceTest, CoincidingEndsDrawADegenerateStripAtOnePlace) {
    // With zero length the strip still has its 18 vertices, all at x = 5, and only the two heights
    // 60 and 60 - 20 = 40. A division by the length would show up here as a wrong position.
    fence->Add(V(5, 60, 7), V(5, 60, 7), OrnVector4(1, 1, 1, 1));
    fence->Draw();
    std::vector<GXRecordedDraw> draws = Draws();
    EXPECT_EQ(Vertices(draws), 18u);
    for (const GXRecordedDraw& d : draws)
        for (const GXVertex& x : d.vertices) {
            EXPECT_EQ(x.pos[0], 5.0f);
            EXPECT_TRUE(x.pos[1] == 60.0f || x.pos[1] == 40.0f) << x.pos[1];
        }
}

TEST_F(FenceTest, UnderWaterCurtainsStandFourHundredThirtyTallInTheirColours) {
    // Level 8 selects the underwater path; TearDown undoes the change.
    gb.levelNumber = 8;
    fence->Add(V(0, 0, 0), V(0, 0, 200), OrnVector4(0, 1, 0, 1));
    fence->Add(V(50, 0, 0), V(50, 0, 200), OrnVector4(0, 0, 1, 1));
    fence->Draw();
    EXPECT_EQ(fence->Queued(), 0);
    std::vector<GXRecordedDraw> draws = Draws();
    // Each curtain is a single quad of two triangles, so two pulses give 2 x 6 vertices.
    EXPECT_EQ(Vertices(draws), 12u);
    // The pulse's line is the lower edge here and the curtain rises from it, while the white ones
    // hang down. u goes from 0 to 1 once over the whole length, without mirrored sections.
    EXPECT_TRUE(Has(draws, V(0, 0, 0), 0, 0));
    EXPECT_TRUE(Has(draws, V(0, 430, 0), 0, 1));
    EXPECT_TRUE(Has(draws, V(0, 0, 200), 1, 0));
    EXPECT_TRUE(Has(draws, V(0, 430, 200), 1, 1));
    // Colour is counted together with x, so swapped colours would fail: six green vertices belong
    // to the pulse at x = 0 and six blue ones to the pulse at x = 50.
    int green = 0, blue = 0;
    for (const GXRecordedDraw& d : draws)
        for (const GXVertex& x : d.vertices) {
            EXPECT_EQ(x.clr[0][0], 0.0f);
            green += x.clr[0][1] == 1.0f && x.pos[0] == 0.0f;
            blue += x.clr[0][2] == 1.0f && x.pos[0] == 50.0f;
        }
    EXPECT_EQ(green, 6);
    EXPECT_EQ(blue, 6);
}

} // namespace

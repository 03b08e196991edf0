/*
 * Draws immediate primitives and blitter shapes through a back end that records each draw instead
 * of rendering it, then checks the recorded vertices, draw kind and graphics state. A test starts
 * from a reset graphics state, with a view in use and an empty record. Geometry may still wait in
 * a batch after a draw call, so the tests read the record through a helper that flushes first. The
 * record, the graphics state and the render settings are global, so whatever a test changes there
 * can reach the next one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/render/gp.h"
#include "engine/render/blitter.h"
#include "engine/render/primitive.h"
#include "engine/render/renderstate.h"
#include "engine/render/view.h"
#include "tests/support/enginefixture.h"

namespace {

class DrawTest : public ::testing::Test {
  protected:
    // The record is cleared last, so nothing the earlier set-up steps may have drawn counts
    // towards a test's number of draws.
    void SetUp() override {
        GX_SetBackend(GX_RecordingBackend());
        GX_ResetState(gGX);
        EngineFixture_SetUpDisplay();
        System_SetOrthoSize(640, 512);
        view.Init();
        view.Use();
        GX_RecordedDraws().clear();
    }
    void TearDown() override { GX_SetBackend(nullptr); }
    // Returns the live record, not a copy: after Draws().clear() a reference to an element taken
    // earlier is no longer valid.
    std::vector<GXRecordedDraw>& Draws() {
        GX_FlushBatch();
        return GX_RecordedDraws();
    }
    View view;
};

// 0.5 gives 127 because 0.5 x 255 = 127.5 is truncated, not rounded. Inputs outside 0 to 1 stop at
// 0 or 255 instead of wrapping.
TEST_F(DrawTest, PrimitiveColoursAreLimitedBytes) {
    struct {
        float in;
        unsigned char out;
    } cases[] = {{1.0f, 255}, {0.5f, 127}, {2.0f, 255}, {-1.0f, 0}};
    for (auto c : cases) {
        OrnSetColour(c.in, c.in, c.in, c.in);
        EXPECT_EQ(OrnPrimitive_CurrentVertex().r, c.out) << c.in;
    }
}

TEST_F(DrawTest, PrimitiveDefaultsAndTypes) {
    // A dark colour left over from before, which OrnPrimitive has to replace with white.
    OrnSetColour(0.1f, 0.1f, 0.1f, 0.1f);
    OrnPrimitive(kOrnPrimStrip, 16); // a strip: bit 8 is ignored
    OrnBegin(3);
    OrnSetPosition(0, 0, 0);
    OrnSetPosition(1, 0, 0);
    // A position completes a vertex with the attributes current at that moment, so this coordinate
    // belongs to the third vertex, index 2.
    OrnSetTexCoord1(0.5f, 0.25f);
    OrnSetPosition(0, 1, 0);
    OrnEnd();
    auto& d = Draws();
    ASSERT_EQ(d.size(), 1u);
    const GXVertex& v = d[0].vertices[0];
    EXPECT_FLOAT_EQ(v.clr[0][0], 1.0f); // white after OrnPrimitive
    EXPECT_FLOAT_EQ(v.nrm[1], 1.0f);
    EXPECT_FLOAT_EQ(d[0].vertices[2].tex[0][0], 0.5f);
    EXPECT_EQ(d[0].state.vcd[GX_VA_NRM], GX_DIRECT);
    Draws().clear();
    // These types are accepted without a draw; the record is checked once, after the whole loop.
    for (int type : {0, 1, 3, 6, 7, 9}) {
        OrnPrimitive(type, 0);
        OrnBegin(3);
        for (int i = 0; i < 3; i++)
            OrnSetPosition(float(i), 0, 0);
        OrnEnd();
    }
    EXPECT_TRUE(Draws().empty());
    OrnPrimitive(kOrnPrimLineStrip, 0);
    OrnBegin(3);
    for (int i = 0; i < 3; i++)
        OrnSetPosition(float(i), 0, 0);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].kind, GX_DRAW_LINES);
}

TEST_F(DrawTest, ParticleCorners) {
    float uv[4][2];
    Blitter_RotatedCorners(0.0f, uv);
    EXPECT_FLOAT_EQ(uv[1][0], 1.0f);
    Blitter_RotatedCorners(3.14159265f, uv);
    // A half turn mirrors each corner through (0.5, 0.5): left-top becomes right-bottom.
    EXPECT_NEAR(uv[0][0], 1.0f, 1e-6);
    EXPECT_NEAR(uv[0][1], 1.0f, 1e-6);
    // Frame 3 at a frame width of 0.25 covers u from 3 x 0.25 = 0.75 to 1.0.
    Blitter_Particle p[2] = {};
    p[0].halfSize = 1;
    p[0].frame = 3;
    p[0].colour[3] = 1;
    p[1] = p[0];
    p[0].DrawFrames(1, 0.25f);
    auto& d = Draws();
    ASSERT_EQ(d.size(), 1u);
    float lo = 1, hi = 0;
    for (auto& v : d[0].vertices) {
        lo = std::fmin(lo, v.tex[0][0]);
        hi = std::fmax(hi, v.tex[0][0]);
    }
    EXPECT_FLOAT_EQ(lo, 0.75f);
    EXPECT_FLOAT_EQ(hi, 1.0f);
}

// The image spans 100 to 200 by 100 to 150, centre (150, 125). At scale 2 the half sizes 50 and 25
// become 100 and 50, giving x 50 to 250 and y 75 to 175.
TEST_F(DrawTest, ImagesScaleAboutTheirCentreIn2D) {
    Blitter_Image img = {100, 100, 200, 150, 0.5f, 0, 0, 1, 1, {1, 1, 1, 1}};
    img.Draw(1, 2.0f);
    auto& d = Draws();
    ASSERT_EQ(d.size(), 1u);
    float minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (auto& v : d[0].vertices) {
        minX = std::fmin(minX, v.pos[0]);
        maxX = std::fmax(maxX, v.pos[0]);
        minY = std::fmin(minY, v.pos[1]);
        maxY = std::fmax(maxY, v.pos[1]);
    }
    EXPECT_FLOAT_EQ(minX, 50);
    EXPECT_FLOAT_EQ(maxX, 250);
    EXPECT_FLOAT_EQ(minY, 75);
    EXPECT_FLOAT_EQ(maxY, 175);
    EXPECT_EQ(d[0].state.projection[0], float(GX_ORTHOGRAPHIC));
    EXPECT_FALSE(view.ortho); // the previous mode is back
}

// Alpha 0x80 already means opaque: 0x40 is 64 / 128 x 255 = 127.5, cut to 127. 0xFF would come to
// 508, which wraps to 252 in a byte unless limited.
TEST_F(DrawTest, UntexturedAlphaAndEmptyCounts) {
    EXPECT_EQ(Blitter_UntexturedAlpha(0x80000000u), 255);
    EXPECT_EQ(Blitter_UntexturedAlpha(0x40000000u), 127);
    EXPECT_EQ(Blitter_UntexturedAlpha(0xFF000000u), 255); // limited, not 252
    Blitter_UntexturedImage r = {0, 0, 10, 10, 0, 0x80FF0000u};
    r.Draw(0);
    Blitter_TriStrip s = {};
    s.Draw(0, 0);
    EXPECT_TRUE(Draws().empty());
    r.Draw(1);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_FLOAT_EQ(Draws()[0].vertices[0].clr[0][2], 1.0f); // blue from the third byte
    EXPECT_EQ(Draws()[0].state.vcd[GX_VA_TEX0], GX_NONE);
}

TEST_F(DrawTest, TriStripBecomesLinesInDrawMode3) {
    Blitter_TriStrip s[3] = {};
    gRenderState.drawMode = 3;
    s[0].Draw(3, 0);
    // Put back before the assertions, since a failing ASSERT returns at once and would leave the
    // mode set for later tests.
    gRenderState.drawMode = 0;
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].kind, GX_DRAW_LINES);
}

} // namespace

// Water drawing through the recording back end: the phase table, the warp texture's
// animation, the horizon and mirror factor, the reflection's alpha, the fade ramp, and the
// pieces each pass selects.
#include <cmath>

#include "console/gx/gxstate.h"
#include "tests/engine/fx/waterfixture.h"

namespace {

class WaterDrawTest : public WaterTest {
  protected:
    void SetUp() override {
        WaterTest::SetUp();
        Add("water_types.ini",
            "[default]\ncolor 0.5 0.25 1 1\nreflectionColor 1 0.5 0 0.5\n[off]\nenable 0\n");
        // In front of the camera at z 100 and 200; "off" is disabled; "deep" lies below the
        // view until it is raised.
        Add("pond.qsm", QsmFile({WaterPiece("near", -10, 90, 10, 110, -5),
                                 WaterPiece("off", -10, 190, 10, 210, -5),
                                 WaterPiece("deep", 20, 90, 40, 110, -500)}));
        Start();
        Water_InitModule();
        water = OrnWater::Create("pond");
        ASSERT_NE(water, nullptr);
    }
    std::vector<GXRecordedDraw> Drawn(void (*pass)()) {
        GX_FlushBatch();
        GX_RecordedDraws().clear();
        pass();
        GX_FlushBatch();
        return GX_RecordedDraws();
    }
    OrnWater* water = nullptr;
};

TEST_F(WaterDrawTest, ThePhaseTableIsFixed) {
    float first[16][16][2];
    memcpy(first, randomWaterValues, sizeof(first));
    Water_InitModule();
    EXPECT_EQ(memcmp(first, randomWaterValues, sizeof(first)), 0);
    int distinct = 0;
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < 16; c++)
            for (int k = 0; k < 2; k++) {
                float v = randomWaterValues[r][c][k];
                EXPECT_GE(v, 0.0f);
                EXPECT_LT(v, ORN_TWO_PI);
                distinct += v != randomWaterValues[0][0][0];
            }
    EXPECT_GT(distinct, 500);
}

TEST_F(WaterDrawTest, TheWarpTextureAdvancesOnlyAfterADisplacementPass) {
    // Each texel at column x, row y: alpha and blue from the table entry [x][y].
    auto expect = [](float angle, int x, int y, u8 out[4]) {
        out[0] = out[1] = 0;
        out[2] = u8(int(128.0f + 127.0f * std::sin(angle + randomWaterValues[x][y][1])));
        out[3] = u8(int(128.0f + 127.0f * std::sin(angle + randomWaterValues[x][y][0])));
    };
    Water_Update();
    const int texels[][2] = {{0, 0}, {3, 1}, {4, 0}, {15, 2}, {7, 12}};
    for (auto t : texels) {
        u8 got[4], want[4];
        Water_WarpTexel(t[0], t[1], got);
        expect(0.1f, t[0], t[1], want);
        EXPECT_EQ(memcmp(got, want, 4), 0) << t[0] << " " << t[1];
    }
    // Without a displacement pass the texture stands still.
    u8 before[sizeof(waterIndTexData)];
    memcpy(before, waterIndTexData, sizeof(before));
    Water_Update();
    EXPECT_EQ(memcmp(before, waterIndTexData, sizeof(before)), 0);
    OrnWater_RenderIndirect();
    EXPECT_TRUE(bWaterUpdate);
    Water_Update();
    for (auto t : texels) {
        u8 got[4], want[4];
        Water_WarpTexel(t[0], t[1], got);
        expect(0.2f, t[0], t[1], want);
        EXPECT_EQ(memcmp(got, want, 4), 0) << t[0] << " " << t[1];
    }
    // With water off the displacement pass does not run, so nothing advances.
    gbEnableWater = false;
    memcpy(before, waterIndTexData, sizeof(before));
    OrnWater_RenderIndirect();
    Water_Update();
    EXPECT_EQ(memcmp(before, waterIndTexData, sizeof(before)), 0);
}

TEST_F(WaterDrawTest, HorizonAndMirrorFactor) {
    float h = 7;
    ASSERT_TRUE(Water_Horizon(&view, &h));
    EXPECT_NEAR(h, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Water_MirrorFactor(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(Water_MirrorFactor(0.5f), 3.0f); // (1 + 0.5) / (1 - 0.5)
    EXPECT_FLOAT_EQ(Water_MirrorFactor(-0.5f), 1.0f / 3.0f);
    // Looking down 45 degrees puts the horizon at the top of a 90-degree view: limited to
    // -0.5.
    view.SetCameraLookAt(OrnVector3(0, 100, 0), OrnVector3(0, 0, 100));
    ASSERT_TRUE(Water_Horizon(&view, &h));
    EXPECT_FLOAT_EQ(h, -0.5f);
    // Looking straight down there is no horizon: the previous value stays.
    view.SetCameraLookAt(OrnVector3(0, 100, 0), OrnVector3(0, 0, 0));
    h = 0.25f;
    EXPECT_FALSE(Water_Horizon(&view, &h));
    EXPECT_FLOAT_EQ(h, 0.25f);
    EXPECT_NEAR(Water_ReflectionLookFactor(&view), 0.0f, 1e-6f);
}

TEST_F(WaterDrawTest, TheFadeRampFallsThroughItsSampleRows) {
    const int rows[][2] = {{0, 255}, {16, 198}, {32, 129}, {48, 107}, {64, 79},
                           {80, 54}, {96, 33},  {112, 13}, {124, 0},  {127, 0}};
    for (auto r : rows)
        EXPECT_EQ(Water_FadeRow(r[0]), r[1]) << r[0];
    for (int r = 1; r < 128; r++)
        EXPECT_LE(Water_FadeRow(r), Water_FadeRow(r - 1)) << r;
}

TEST_F(WaterDrawTest, PassesDrawTheSelectedPiecesAtTheirHeight) {
    EXPECT_TRUE(Water_PieceSelected(water, 0, &view));
    EXPECT_FALSE(Water_PieceSelected(water, 1, &view)); // disabled type
    EXPECT_FALSE(Water_PieceSelected(water, 2, &view)); // below the view
    std::vector<GXRecordedDraw> base = Drawn(OrnWater_RenderBase);
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(base[0].vertices.size(), 6u); // the strip of 4 as two triangles
    EXPECT_EQ(base[0].state.dstAlphaEnable, 1);
    EXPECT_EQ(base[0].state.dstAlpha, 0x40);
    EXPECT_EQ(OrnMaterial_MixedColor, kMaterialNeutralColour); // the pass ends neutral
    float y0 = base[0].state.mtxMem[1][3];

    // Raised by 20: drawn 20 higher.
    OrnWater_SetHeight(OrnWater_GetHandle(OrnVector3(0, -5, 100), 0, 0), 15);
    base = Drawn(OrnWater_RenderBase);
    ASSERT_EQ(base.size(), 1u);
    EXPECT_FLOAT_EQ(base[0].state.mtxMem[1][3] - y0, 20.0f);
    EXPECT_EQ(Drawn(OrnWater_RenderIndirect).size(), 1u);
    // A piece raised into the view is selected.
    OrnWater_SetHeight(OrnWater_GetHandle(OrnVector3(30, -500, 100), 0, 0), -5);
    EXPECT_TRUE(Water_PieceSelected(water, 2, &view));
    EXPECT_EQ(Drawn(OrnWater_RenderIndirect).size(), 2u);
    OrnWater_SetHeight(OrnWater_GetHandle(OrnVector3(30, -500, 100), 0, 0), -500);

    // The reflection's register 0: the reflection colour, its alpha times the look factor
    // (1 for a level camera).
    std::vector<GXRecordedDraw> refl = Drawn(OrnWater_RenderReflection);
    ASSERT_EQ(refl.size(), 1u);
    const GXState& s = refl[0].state;
    EXPECT_EQ(s.numTevStages, 5);
    EXPECT_EQ(s.numTexGens, 4);
    EXPECT_EQ(s.tevRegs[1].r, 255);
    EXPECT_EQ(s.tevRegs[1].g, 127);
    EXPECT_EQ(s.tevRegs[1].b, 0);
    EXPECT_EQ(s.tevRegs[1].a, 127);
    EXPECT_EQ(s.blendMode, GX_BM_BLEND);

    // Looking down the reflection's alpha is 0.
    view.SetCameraLookAt(OrnVector3(0, 100, 100), OrnVector3(0, 0, 100.001f));
    view.Use();
    refl = Drawn(OrnWater_RenderReflection);
    ASSERT_FALSE(refl.empty());
    for (const GXRecordedDraw& d : refl)
        EXPECT_EQ(d.state.tevRegs[1].a, 0);

    gbEnableWater = false;
    EXPECT_TRUE(Drawn(OrnWater_Draw).empty());
    EXPECT_TRUE(Drawn(OrnWater_RenderIndirect).empty());
}

} // namespace

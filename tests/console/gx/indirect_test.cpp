// The indirect unit's offsets, bump alpha and wraps on hand-picked texel components, and
// how they reach the pipeline key and the generated code.
#include <gtest/gtest.h>

#include "console/gx/gxfixture.h"
#include "console/gx/indirect.h"
#include "console/gx/shadergen.h"

namespace {

// An offset keeps the low 8, 5, 4 or 3 bits of each component, then adds the bias to the
// components the bias names. The bias is -128 for the 8-bit format, so 200 becomes 72 and 100
// becomes -28, and +1 for the shorter ones: 0xCD in 4 bits is 13, then 14. Results can be
// negative, hence the signed type.
TEST(Indirect, OffsetsByFormatAndBias) {
    struct Case {
        u8 format, bias;
        u8 raw[3];
        s32 want[3];
    } cases[] = {
        {GX_ITF_8, GX_ITB_NONE, {200, 100, 7}, {200, 100, 7}},
        {GX_ITF_8, GX_ITB_ST, {200, 100, 7}, {72, -28, 7}},
        {GX_ITF_8, GX_ITB_STU, {0, 255, 128}, {-128, 127, 0}},
        {GX_ITF_5, GX_ITB_NONE, {0xFF, 0x21, 0x1F}, {31, 1, 31}},
        {GX_ITF_5, GX_ITB_SU, {0xFF, 0x21, 0x1F}, {32, 1, 32}},
        {GX_ITF_4, GX_ITB_T, {0xAB, 0xCD, 0xEF}, {11, 14, 15}},
        {GX_ITF_3, GX_ITB_TU, {0xAB, 0xCD, 0xEF}, {3, 6, 8}},
    };
    for (const Case& c : cases) {
        s32 out[3];
        GX_IndirectOffset(c.format, c.bias, c.raw, out);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(out[i], c.want[i])
                << "format " << int(c.format) << " bias " << int(c.bias) << " component " << i;
    }
}

// The selected component keeps only its high bits, in place: the top 5 for the 8-bit and 3-bit
// formats, the top 3 for 5-bit and the top 4 for 4-bit. So 0xAB & 0xF8 is 0xA8 and 0xCD & 0xE0 is
// 0xC0. In the 8-bit format these bits also belong to the offset.
TEST(Indirect, BumpAlphaTakesTheBitsAboveTheOffset) {
    const u8 raw[3] = {0xAB, 0xCD, 0xEF};
    EXPECT_EQ(GX_IndirectBumpAlpha(GX_ITF_8, GX_ITBA_OFF, raw), 0);
    EXPECT_EQ(GX_IndirectBumpAlpha(GX_ITF_8, GX_ITBA_S, raw), 0xA8);
    EXPECT_EQ(GX_IndirectBumpAlpha(GX_ITF_5, GX_ITBA_T, raw), 0xC0);
    EXPECT_EQ(GX_IndirectBumpAlpha(GX_ITF_4, GX_ITBA_U, raw), 0xE0);
    EXPECT_EQ(GX_IndirectBumpAlpha(GX_ITF_3, GX_ITBA_S, raw), 0xA8);
}

// The wrap is a floored modulo that keeps the fraction: 300.5 - 256 = 44.5, and 44.5 - 32 = 12.5.
// A negative coordinate wraps upwards, so -3 becomes 13 where C's fmod would give -3.
TEST(Indirect, WrapsOfTheRegularCoordinate) {
    EXPECT_FLOAT_EQ(GX_IndirectWrap(GX_ITW_OFF, 300.5f), 300.5f);
    EXPECT_FLOAT_EQ(GX_IndirectWrap(GX_ITW_256, 300.5f), 44.5f);
    EXPECT_FLOAT_EQ(GX_IndirectWrap(GX_ITW_128, 300.5f), 44.5f);
    EXPECT_FLOAT_EQ(GX_IndirectWrap(GX_ITW_64, 300.5f), 44.5f);
    EXPECT_FLOAT_EQ(GX_IndirectWrap(GX_ITW_32, 300.5f), 12.5f);
    EXPECT_FLOAT_EQ(GX_IndirectWrap(GX_ITW_16, 300.5f), 12.5f);
    EXPECT_FLOAT_EQ(GX_IndirectWrap(GX_ITW_16, -3.0f), 13.0f);
    EXPECT_FLOAT_EQ(GX_IndirectWrap(GX_ITW_0, 300.5f), 0.0f);
}

TEST_F(GXRecordTest, IndirectFieldsReachTheKeyAndTheCode) {
    GXSetNumTevStages(2);
    GXSetNumIndStages(1);
    GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD0, GX_TEXMAP1);
    GXSetNumTexGens(1);
    GXSetTevIndirect(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_ITF_4, GX_ITB_S, GX_ITM_0, GX_ITW_32,
                     GX_ITW_0, GX_FALSE, GX_FALSE, GX_ITBA_T);
    // The second stage switches the matrix off but adds the previous stage's coordinate and takes
    // its level of detail from the unmodified one, which covers the code the first stage does not
    // need.
    GXSetTevIndirect(GX_TEVSTAGE1, GX_INDTEXSTAGE0, GX_ITF_8, GX_ITB_NONE, GX_ITM_OFF, GX_ITW_0,
                     GX_ITW_0, GX_TRUE, GX_TRUE, GX_ITBA_OFF);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_ALPHA_BUMPN);
    GXShaderKey k = GX_MakeShaderKey(gGX);
    EXPECT_FALSE(k.fallback);
    EXPECT_EQ(k.stage[0].indFormat, GX_ITF_4);
    EXPECT_EQ(k.stage[0].indWrapS, GX_ITW_32);
    EXPECT_EQ(k.stage[0].indAlpha, GX_ITBA_T);
    EXPECT_EQ(k.stage[1].indUtcLod, 1);
    std::string vs, fs;
    // The normalised bump alpha adds its own top bits back in, so the largest 5-bit value, 248,
    // becomes 248 + 7 = 255.
    GX_GenerateShader(k, &vs, &fs);
    for (const char* want :
         {"mod(raw, 16.0)", "iv.x += 1.0", "bump = floor(raw.y / 16.0)", "tc.x = mod(tc.x, 32.0)",
          "tc.y = 0.0", "tc += off + prevTc", "textureGrad(", "bump + floor(bump / 32.0)"})
        EXPECT_NE(fs.find(want), std::string::npos) << want;
    // A different wrap is a different shader.
    GXSetTevIndirect(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_ITF_4, GX_ITB_S, GX_ITM_0, GX_ITW_64,
                     GX_ITW_0, GX_FALSE, GX_FALSE, GX_ITBA_T);
    // Only the S wrap changed, from 32 to 64. A key that missed it would let two different states
    // share one shader.
    EXPECT_FALSE(GX_MakeShaderKey(gGX) == k);
    // Values out of range draw the magenta fallback.
    GXSetTevIndirect(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GXIndTexFormat(7), GX_ITB_S, GX_ITM_0,
                     GX_ITW_64, GX_ITW_0, GX_FALSE, GX_FALSE, GX_ITBA_T);
    // Only the format differs from the previous call, so the fallback is due to that value alone.
    EXPECT_TRUE(GX_MakeShaderKey(gGX).fallback);
}

} // namespace

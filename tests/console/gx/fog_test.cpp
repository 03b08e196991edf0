// Fog from frame-buffer depth: factors at chosen eye distances against values worked out
// by hand from the fog functions.
#include <gtest/gtest.h>

#include <cmath>

#include "console/gx/fog.h"
#include "console/gx/gxfixture.h"
#include "console/gx/shadergen.h"

namespace {

// Screen depth of eye distance d under a perspective projection from near to far.
f32 PerspDepth(f32 d, f32 nearZ, f32 farZ) {
    return farZ / (farZ - nearZ) - farZ * nearZ / (d * (farZ - nearZ));
}

TEST(Fog, PerspectiveFactorsAtChosenDistances) {
    // Fog from 10 to 50 under a projection from 1 to 100: fx = (d - 10) / 40.
    struct Case {
        u8 type;
        f32 d, want;
    } cases[] = {
        {GX_FOG_PERSP_LIN, 30, 0.5f},
        {GX_FOG_PERSP_EXP, 30, 0.9375f},
        {GX_FOG_PERSP_EXP2, 30, 0.75f},
        {GX_FOG_PERSP_REVEXP, 30, 0.0625f},
        {GX_FOG_PERSP_REVEXP2, 30, 0.25f},
        {GX_FOG_PERSP_LIN, 20, 0.25f},
        {GX_FOG_PERSP_LIN, 5, 0.0f},
        {GX_FOG_PERSP_EXP, 5, 0.0f},
        {GX_FOG_PERSP_REVEXP, 5, 1.0f / 256},
        {GX_FOG_PERSP_LIN, 80, 1.0f},
        {GX_FOG_PERSP_EXP, 80, 255.0f / 256},
        {GX_FOG_PERSP_REVEXP2, 80, 1.0f},
        {GX_FOG_NONE, 30, 0.0f},
    };
    for (const Case& c : cases) {
        GXFogParams p = GX_FogParams(c.type, 10, 50, 1, 100);
        EXPECT_NEAR(GX_FogFactor(c.type, p, PerspDepth(c.d, 1, 100)), c.want, 1e-4)
            << "type " << int(c.type) << " at " << c.d;
    }
    // The far plane itself and beyond it are fully fogged.
    GXFogParams p = GX_FogParams(GX_FOG_LIN, 10, 50, 1, 100);
    EXPECT_FLOAT_EQ(GX_FogFactor(GX_FOG_LIN, p, 1.0f), 1.0f);
}

TEST(Fog, OrthographicVariantsUseLinearDepth) {
    // Projection from 0 to 10, fog from 2 to 6: depth 0.4 is distance 4, halfway.
    struct Case {
        u8 type;
        f32 z, want;
    } cases[] = {
        {GX_FOG_ORTHO_LIN, 0.4f, 0.5f},      {GX_FOG_ORTHO_EXP, 0.4f, 0.9375f},
        {GX_FOG_ORTHO_EXP2, 0.4f, 0.75f},    {GX_FOG_ORTHO_REVEXP, 0.4f, 0.0625f},
        {GX_FOG_ORTHO_REVEXP2, 0.4f, 0.25f}, {GX_FOG_ORTHO_LIN, 0.1f, 0.0f},
        {GX_FOG_ORTHO_LIN, 0.9f, 1.0f},
    };
    for (const Case& c : cases) {
        GXFogParams p = GX_FogParams(c.type, 2, 6, 0, 10);
        EXPECT_NEAR(GX_FogFactor(c.type, p, c.z), c.want, 1e-4) << "type " << int(c.type);
    }
    // The same type read as perspective gives a different answer: the variant matters.
    GXFogParams persp = GX_FogParams(GX_FOG_PERSP_LIN, 2, 6, 0.5f, 10);
    EXPECT_GT(std::abs(GX_FogFactor(GX_FOG_PERSP_LIN, persp, 0.4f) - 0.5f), 0.1f);
}

TEST(Fog, DegenerateRangesLeaveThePixelUnfogged) {
    for (u8 type : {u8(GX_FOG_LIN), u8(GX_FOG_EXP), u8(GX_FOG_ORTHO_LIN)}) {
        GXFogParams same = GX_FogParams(type, 10, 10, 1, 100);
        GXFogParams flat = GX_FogParams(type, 10, 50, 5, 5);
        for (f32 z : {0.0f, 0.5f, 1.0f}) {
            EXPECT_EQ(GX_FogFactor(type, same, z), 0.0f);
            EXPECT_EQ(GX_FogFactor(type, flat, z), 0.0f);
        }
    }
}

TEST_F(GXRecordTest, FogReachesTheShaderAsDepthParameters) {
    GXSetFog(GX_FOG_ORTHO_EXP, 2, 6, 0, 10, GXColor{1, 2, 3, 255});
    GXUniforms u;
    GX_FillUniforms(gGX, &u);
    EXPECT_FLOAT_EQ(u.fog[0], 2.5f);
    EXPECT_FLOAT_EQ(u.fog[2], 0.5f);
    std::string vs, fs;
    GX_GenerateShader(GX_MakeShaderKey(gGX), &vs, &fs);
    EXPECT_NE(fs.find("fogP.x * z - fogP.z"), std::string::npos);
    EXPECT_NE(fs.find("1.0 - exp2(-8.0 * fx)"), std::string::npos);
    GXSetFog(GX_FOG_PERSP_REVEXP2, 2, 6, 1, 10, GXColor{});
    GX_GenerateShader(GX_MakeShaderKey(gGX), &vs, &fs);
    EXPECT_NE(fs.find("fogP.x / (fogP.y - z)"), std::string::npos);
    EXPECT_NE(fs.find("(1.0 - fx) * (1.0 - fx)"), std::string::npos);
}

} // namespace

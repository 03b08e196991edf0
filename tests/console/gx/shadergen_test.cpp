#include <cstring>

#include "console/gx/shadergen.h"
#include "gxfixture.h"

namespace {

TEST_F(GXRecordTest, KeyIgnoresUnusedStagesAndFollowsUsedOnes) {
    GXShaderKey base = GX_MakeShaderKey(gGX);
    GXSetTevOp(GX_TEVSTAGE5, GX_REPLACE);            // stage 5 is not in use
    GXSetTevKColor(GX_KCOLOR0, GXColor{1, 2, 3, 4}); // a uniform, not code
    EXPECT_TRUE(GX_MakeShaderKey(gGX) == base);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    GXShaderKey replaced = GX_MakeShaderKey(gGX);
    EXPECT_FALSE(replaced == base);
    GXSetNumTevStages(6);
    EXPECT_FALSE(GX_MakeShaderKey(gGX) == replaced);
    EXPECT_NE(GXShaderKeyHash()(replaced), GXShaderKeyHash()(GX_MakeShaderKey(gGX)));
    // A channel without lighting ignores its light settings.
    GXSetNumTevStages(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0x7, GX_DF_CLAMP, GX_AF_SPOT);
    GXShaderKey unlit = GX_MakeShaderKey(gGX);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    EXPECT_TRUE(GX_MakeShaderKey(gGX) == unlit);
}

TEST_F(GXRecordTest, BadEnumerationsMakeTheMagentaFallback) {
    EXPECT_EQ(GX_MakeShaderKey(gGX).fallback, 0);
    GXSetTevColorIn(GX_TEVSTAGE0, GXTevColorArg(16), GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
    GXShaderKey k = GX_MakeShaderKey(gGX);
    EXPECT_EQ(k.fallback, 1);
    std::string vs, fs;
    GX_GenerateShader(k, &vs, &fs);
    EXPECT_NE(fs.find("vec4(1.0, 0.0, 1.0, 1.0)"), std::string::npos);
}

TEST_F(GXRecordTest, GeneratedCodeFollowsTheKey) {
    // A movie-style stage: signed register, subtraction without clamping, scale 2.
    GXSetNumTevStages(2);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_C0);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_COMP_A8_GT, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE,
                    GX_TEVPREV);
    GXSetAlphaCompare(GX_EQUAL, 65, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetFog(GX_FOG_LIN, 10, 20, 1, 100, GXColor{});
    std::string vs, fs;
    GX_GenerateShader(GX_MakeShaderKey(gGX), &vs, &fs);
    EXPECT_NE(fs.find("clamp(res, -1024.0, 1023.0)"), std::string::npos);
    EXPECT_NE(fs.find("* 2.0"), std::string::npos);
    EXPECT_NE(fs.find("round(a) > round(b)"), std::string::npos);
    EXPECT_NE(fs.find("a == alphaRef.x"), std::string::npos);
    EXPECT_NE(fs.find("discard"), std::string::npos);
    EXPECT_NE(fs.find("fogColor"), std::string::npos);
    // The pipe's depth runs 0..1 from z/w + 1; the vertex shader hands GL 2z + w.
    EXPECT_NE(vs.find("2.0 * clip.z + clip.w"), std::string::npos);
    // Without an alpha test there is nothing to discard.
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GX_GenerateShader(GX_MakeShaderKey(gGX), &vs, &fs);
    EXPECT_EQ(fs.find("discard"), std::string::npos);
}

// The perspective projection puts the near plane at depth 0 and the far plane at depth 1
// once mapped to GL (z_gl / w from -1 to 1).
TEST_F(GXRecordTest, DepthMapping) {
    Mtx44 m;
    MTXFrustum(m, 1, -1, -1, 1, 2.0f, 50.0f);
    GXSetProjection(m, GX_PERSPECTIVE);
    float p[4][4];
    GX_ProjectionMatrix(gGX.projection, p);
    for (float eyeZ : {-2.0f, -50.0f, -10.0f}) {
        float z = p[2][2] * eyeZ + p[2][3];
        float w = p[3][2] * eyeZ + p[3][3];
        float ndc = GX_ClipZToGL(z, w) / w;
        float depth = (ndc + 1.0f) * 0.5f;
        float gx = z / w + 1.0f;
        EXPECT_NEAR(depth, gx, 1e-5);
        if (eyeZ == -2.0f) {
            EXPECT_NEAR(depth, 0.0f, 1e-5);
        }
        if (eyeZ == -50.0f) {
            EXPECT_NEAR(depth, 1.0f, 1e-5);
        }
    }
    // The clears' orthographic row (0, 0, 1, -1) at z 0.999999 gives depth 0.999999.
    float o[7] = {f32(GX_ORTHOGRAPHIC), 0.02f, -1.0f, -0.02f, 1.0f, 1.0f, -1.0f};
    GX_ProjectionMatrix(o, p);
    float z = p[2][2] * 0.999999f + p[2][3];
    EXPECT_NEAR((GX_ClipZToGL(z, 1.0f) + 1.0f) * 0.5f, 0.999999f, 1e-6);
}

TEST_F(GXRecordTest, UniformsCarryMatricesRegistersAndLights) {
    Mtx m;
    MTXTrans(m, 1, 2, 3);
    GXLoadPosMtxImm(m, GX_PNMTX2);
    GXSetCurrentMtx(GX_PNMTX2);
    GXSetTevColorS10(GX_TEVREG0, GXColorS10{-90, 0, -114, 135});
    GXLightObj l;
    memset(&l, 0, sizeof(l));
    GXInitLightDistAttn(&l, 25.0f, 0.5f, GX_DA_STEEP);
    GXLoadLightObjImm(&l, GX_LIGHT3);
    GXUniforms u;
    GX_FillUniforms(gGX, &u);
    EXPECT_FLOAT_EQ(u.posMtx[1][3], 2.0f);
    EXPECT_FLOAT_EQ(u.tevReg[1][0], -90.0f);
    EXPECT_FLOAT_EQ(u.tevReg[1][3], 135.0f);
    // Quadratic fall-off with half brightness at the reference distance: k2 = 1 / 25^2.
    EXPECT_FLOAT_EQ(u.lightDistAtt[3][0], 1.0f);
    EXPECT_FLOAT_EQ(u.lightDistAtt[3][2], 1.0f / 625.0f);
}

} // namespace

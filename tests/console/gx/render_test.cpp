// Known scenes drawn through OpenGL headless and compared with stored pictures.
#include <cstring>

#include "console/gx/texdecode.h"
#include "console/os/os.h"
#include "support/rendercompare.h"

namespace {

alignas(32) u8 gFifo[4096];

class GXRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!RenderTest_OpenGL()) GTEST_SKIP() << "no OpenGL 3.3 context can be created";
        GX_SetBackend(nullptr);
        GXInit(gFifo, sizeof(gFifo));
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        GXSetCopyClear(GXColor{0, 0, 0, 0}, GX_MAX_Z24);
        RenderTest_Capture(); // start from a cleared EFB
        GXSetViewport(0, 0, 512, 448, 0, 1);
        GXSetScissor(0, 0, 512, 448);
        GXSetCullMode(GX_CULL_NONE);
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        Mtx id;
        MTXIdentity(id);
        GXLoadPosMtxImm(id, GX_PNMTX0);
        GXLoadNrmMtxImm(id, GX_PNMTX0);
        GXSetCurrentMtx(GX_PNMTX0);
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    }
    void TearDown() override { GX_FlushBatch(); }

    // A screen-space orthographic projection: x 0..512, y 0..448 downwards, z 0 near.
    static void ScreenOrtho() {
        Mtx44 m;
        MTXOrtho(m, 0, 448, 0, 512, 0, 1);
        GXSetProjection(m, GX_ORTHOGRAPHIC);
    }

    static void Quad(float x0, float y0, float x1, float y1, float z, u32 rgba, float u0 = 0,
                     float v0 = 0, float u1 = 1, float v1 = 1) {
        GXBegin(GX_QUADS, GX_VTXFMT1, 4);
        const float pts[4][4] = {
            {x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
        for (const auto& p : pts) {
            GXPosition3f32(p[0], p[1], -z);
            GXNormal3f32(0, 0, 1);
            GXColor1u32(rgba);
            GXTexCoord2f32(p[2], p[3]);
        }
        GXEnd();
    }
};

// An 8x8 RGB5A3 checkerboard of two colours.
std::vector<u8> Checker(u16 a, u16 b) {
    std::vector<u8> t(GX_TexelBytes(GX_TF_RGB5A3, 8, 8));
    // Tiles of 4x4: texel (x, y) of tile (tx, ty) lies at ((ty * 2 + tx) * 16 + y * 4 + x) * 2.
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            u16 c = ((x / 2 + y / 2) & 1) ? b : a;
            size_t at = (size_t((y / 4) * 2 + x / 4) * 16 + (y % 4) * 4 + x % 4) * 2;
            t[at] = u8(c >> 8);
            t[at + 1] = u8(c);
        }
    return t;
}

TEST_F(GXRenderTest, LitFoggedTexturedTriangle) {
    static std::vector<u8> tex = Checker(0xFFFF, 0xFC00); // white / red
    GXTexObj obj;
    GXInitTexObj(&obj, tex.data(), 8, 8, GX_TF_RGB5A3, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    Mtx44 p;
    MTXPerspective(p, 60.0f, 512.0f / 448.0f, 1.0f, 100.0f);
    GXSetProjection(p, GX_PERSPECTIVE);
    // A light up and to the left as a far point light, lighting the vertex colour.
    GXLightObj light;
    memset(&light, 0, sizeof(light));
    GXInitLightPos(&light, -1e6f, 1e6f, 1e6f);
    GXInitLightColor(&light, GXColor{255, 255, 255, 255});
    GXInitLightAttn(&light, 1, 0, 0, 1, 0, 0);
    GXInitLightDir(&light, 0, 0, -1);
    GXLoadLightObjImm(&light, GX_LIGHT0);
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{40, 40, 40, 255});
    GXSetNumTexGens(1);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXSetFog(GX_FOG_LIN, 4.0f, 30.0f, 1.0f, 100.0f, GXColor{60, 90, 200, 255});
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXBegin(GX_TRIANGLES, GX_VTXFMT1, 3);
    const float v[3][5] = {{-3, -2, -3, 0, 4}, {3, -2, -3, 4, 4}, {0, 3, -35, 2, 0}};
    const float n[3][3] = {{-0.6f, 0.2f, 0.77f}, {0.6f, 0.2f, 0.77f}, {0, 0.9f, 0.43f}};
    for (int i = 0; i < 3; i++) {
        GXPosition3f32(v[i][0], v[i][1], v[i][2]);
        GXNormal3f32(n[i][0], n[i][1], n[i][2]);
        GXColor4u8(255, 220, 160, 255);
        GXTexCoord2f32(v[i][3], v[i][4]);
    }
    GXEnd();
    RenderTest_Compare(RenderTest_Capture(), "gx_lit_fog_texture");
}

TEST_F(GXRenderTest, TwoStageTevBlend) {
    static std::vector<u8> a = Checker(0x83E0, 0x801F); // green / blue, opaque
    static std::vector<u8> b = Checker(0xFFE0, 0xFFE0); // yellow
    GXTexObj ta, tb;
    GXInitTexObj(&ta, a.data(), 8, 8, GX_TF_RGB5A3, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&ta, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXInitTexObj(&tb, b.data(), 8, 8, GX_TF_RGB5A3, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXLoadTexObj(&ta, GX_TEXMAP0);
    GXLoadTexObj(&tb, GX_TEXMAP1);
    ScreenOrtho();
    GXSetNumTexGens(2);
    GXSetNumTevStages(2);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    // Stage 1: the second texture over the first by the vertex alpha, times the konst colour.
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR0A0);
    GXSetTevKColor(GX_KCOLOR0, GXColor{255, 128, 255, 255});
    GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K0);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_CPREV, GX_CC_TEXC, GX_CC_APREV, GX_CC_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG0);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetNumTevStages(3);
    GXSetTevOrder(GX_TEVSTAGE2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_C0, GX_CC_KONST, GX_CC_ZERO);
    GXSetTevKColorSel(GX_TEVSTAGE2, GX_TEV_KCSEL_K0);
    GXSetTevColorOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXSetTevAlphaOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 4);
    const float pts[4][2] = {{56, 64}, {56, 384}, {456, 64}, {456, 384}};
    for (int i = 0; i < 4; i++) {
        GXPosition3f32(pts[i][0], pts[i][1], 0);
        GXNormal3f32(0, 0, 1);
        GXColor4u8(255, 255, 255, i < 2 ? 0 : 255); // alpha from left to right
        GXTexCoord2f32(i < 2 ? 0.0f : 2.0f, (i & 1) ? 2.0f : 0.0f);
    }
    GXEnd();
    RenderTest_Compare(RenderTest_Capture(), "gx_tev_two_stage");
}

// An 8x8 C4 texture with four palette colours in quarters, drawn, then drawn again beside
// itself after a new palette is loaded into the same slot (no invalidation between).
TEST_F(GXRenderTest, PaletteTextureFollowsItsPalette) {
    static u8 tex[32];
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x += 2) {
            u8 i = u8((y / 4) * 2 + x / 4);
            tex[y * 4 + x / 2] = u8(i << 4 | i);
        }
    alignas(32) static u8 lutA[8] = {0xF8, 0x00, 0x07, 0xE0, 0x00, 0x1F, 0xFF, 0xFF};
    alignas(32) static u8 lutB[8] = {0xFF, 0xE0, 0x07, 0xFF, 0xF8, 0x1F, 0x00, 0x00};
    GXTlutObj tlut;
    GXInitTlutObj(&tlut, lutA, GX_TL_RGB565, 4);
    GXLoadTlut(&tlut, GX_TLUT3);
    GXTexObj obj;
    GXInitTexObjCI(&obj, tex, 8, 8, GX_CI_C4, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT3);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    ScreenOrtho();
    GXSetNumTexGens(1);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    Quad(32, 96, 240, 352, 0, 0xFFFFFFFF);
    GXInitTlutObj(&tlut, lutB, GX_TL_RGB565, 4);
    GXLoadTlut(&tlut, GX_TLUT3);
    Quad(272, 96, 480, 352, 0, 0xFFFFFFFF);
    u32 c;
    GXPeekARGB(60, 120, &c);
    EXPECT_EQ(c & 0xFFFFFF, 0xFF0000u); // red
    GXPeekARGB(300, 120, &c);
    EXPECT_EQ(c & 0xFFFFFF, 0xFFFF00u); // yellow from the new palette
    RenderTest_Compare(RenderTest_Capture(), "gx_palette_texture");
}

// A checkerboard warped by an indirect texture whose s offset grows by column (left), and
// the bump alpha of a four-bit indirect texture drawn as grey levels (right).
TEST_F(GXRenderTest, IndirectWarpAndBumpAlpha) {
    static std::vector<u8> checker = Checker(0xFFFF, 0x801F); // white / blue
    // 4x4 IA8 indirect texture: alpha (s) 128 + 32 per column, intensity (t) 128 + 16 * row.
    static u8 ind[32];
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) {
            ind[2 * (y * 4 + x)] = u8(128 + 32 * x);
            ind[2 * (y * 4 + x) + 1] = u8(128 + 16 * y);
        }
    GXTexObj base, warp;
    GXInitTexObj(&base, checker.data(), 8, 8, GX_TF_RGB5A3, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&base, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXInitTexObj(&warp, ind, 4, 4, GX_TF_IA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&warp, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&base, GX_TEXMAP0);
    GXLoadTexObj(&warp, GX_TEXMAP1);
    ScreenOrtho();
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetNumTexGens(1);
    GXSetNumTevStages(1);
    GXSetNumIndStages(1);
    GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD0, GX_TEXMAP1);
    GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_2, GX_ITS_2); // the warp repeats twice less
    const f32 m[2][3] = {{0.5f, 0.0f, 0.0f}, {0.0f, 0.25f, 0.0f}};
    GXSetIndTexMtx(GX_ITM_0, m, -3); // offsets of (s - 128) / 16 and (t - 128) / 32 texels
    GXSetTevIndirect(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_ITF_8, GX_ITB_ST, GX_ITM_0, GX_ITW_OFF,
                     GX_ITW_OFF, GX_FALSE, GX_FALSE, GX_ITBA_OFF);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    Quad(32, 96, 240, 352, 0, 0xFFFFFFFF, 0, 0, 4, 4);
    // Bump alpha of the s component in four-bit form: its top four bits, as grey.
    GXSetTevIndirect(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_ITF_4, GX_ITB_NONE, GX_ITM_OFF, GX_ITW_OFF,
                     GX_ITW_OFF, GX_FALSE, GX_FALSE, GX_ITBA_S);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_ALPHA_BUMP);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASA);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    Quad(272, 96, 480, 352, 0, 0xFFFFFFFF, 0, 0, 4, 4);
    u32 c;
    GXPeekARGB(272 + 4, 200, &c); // column 0 of the warp: s = 128 -> 0x80
    EXPECT_NEAR(double(c & 0xFF), 0x80, 4);
    GXPeekARGB(272 + 3 * 26 + 4, 200, &c); // column 3: s = 224 -> 0xE0
    EXPECT_NEAR(double(c & 0xFF), 0xE0, 4);
    RenderTest_Compare(RenderTest_Capture(), "gx_indirect_warp");
}

// A picture is copied to a texture (box-filtered to half size, with clear) and drawn again;
// the copy stays on the GPU until the CPU reads it, then its bytes follow the RGBA6 buffer.
TEST_F(GXRenderTest, EfbCopyDrawnAgainAndReadByTheCpu) {
    ScreenOrtho();
    GXSetNumTexGens(1);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetDstAlpha(GX_TRUE, 0x40);
    Quad(0, 0, 64, 64, 0, 0xFF0000FF);
    Quad(64, 0, 128, 64, 0, 0x00FF00FF);
    Quad(0, 64, 64, 128, 0, 0x0000FFFF);
    Quad(64, 64, 128, 128, 0, 0xFFFFFFFF);
    GXSetDstAlpha(GX_FALSE, 0);
    u32 peek;
    GXPeekARGB(10, 10, &peek);
    EXPECT_EQ(peek >> 24, 65u); // 0x40 stored in six bits reads 65
    alignas(32) static u8 texels[64 * 64 * 4];
    memset(texels, 0xAB, sizeof(texels));
    GXTexObj obj;
    GXInitTexObj(&obj, texels, 64, 64, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXSetTexCopySrc(0, 0, 128, 128);
    GXSetTexCopyDst(64, 64, GX_TF_RGBA8, GX_TRUE);
    GXCopyTex(texels, GX_TRUE);
    EXPECT_EQ(texels[0], 0xAB); // still on the GPU
    GXPeekARGB(10, 10, &peek);
    EXPECT_EQ(peek, 0u); // the copy cleared its source
    // Draw it back, four times larger, at the middle of the screen.
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    Quad(128, 96, 384, 352, 0, 0xFFFFFFFF);
    // The CPU reads the copy: RGBA8 tiles, alpha/red then green/blue.
    DCInvalidateRange(texels, sizeof(texels));
    EXPECT_EQ(texels[0], 65);  // alpha of the top-left texel
    EXPECT_EQ(texels[1], 255); // red
    EXPECT_EQ(texels[32], 0);  // green
    RenderTest_Compare(RenderTest_Capture(), "gx_efb_copy");
}

// Copy-only formats keep single channels: the bytes the CPU reads back after a copy to RA8
// and R4 (in an RGBA6 EFB, 0x80 and 0x40 read as 0x82 and 65). A copy widens six-bit values
// exactly as a peek does: 0xC0 reads 195 both ways.
TEST_F(GXRenderTest, ChannelCopiesReadBackInIntensityLayouts) {
    ScreenOrtho();
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetDstAlpha(GX_TRUE, 0x40);
    Quad(0, 0, 16, 16, 0, 0x804020FF);
    GXSetDstAlpha(GX_FALSE, 0);
    alignas(32) static u8 ra8[8 * 8 * 2];
    alignas(32) static u8 r4[8 * 8 / 2];
    GXSetTexCopySrc(0, 0, 8, 8);
    GXSetTexCopyDst(8, 8, GX_CTF_RA8, GX_FALSE);
    GXCopyTex(ra8, GX_FALSE);
    GXSetTexCopyDst(8, 8, GX_CTF_R4, GX_FALSE);
    GXCopyTex(r4, GX_FALSE);
    DCInvalidateRange(ra8, sizeof(ra8));
    DCInvalidateRange(r4, sizeof(r4));
    EXPECT_EQ(ra8[0], 65);   // alpha
    EXPECT_EQ(ra8[1], 0x82); // red as intensity
    EXPECT_EQ(r4[0], 0x88);  // two texels of red's top four bits
    EXPECT_EQ(r4[31], 0x88);

    GXSetDstAlpha(GX_TRUE, 0xC0);
    Quad(0, 0, 16, 16, 0, 0xC0C0C0FF);
    GXSetDstAlpha(GX_FALSE, 0);
    u32 peek;
    GXPeekARGB(4, 4, &peek);
    EXPECT_EQ(peek >> 24, 195u);
    GXSetTexCopyDst(8, 8, GX_CTF_RA8, GX_FALSE);
    GXCopyTex(ra8, GX_FALSE);
    DCInvalidateRange(ra8, sizeof(ra8));
    EXPECT_EQ(ra8[0], 195);
    EXPECT_EQ(ra8[1], 195);
}

// One primitive whose vertices name different position matrices: the two halves of a quad
// list land where their own matrices put them.
TEST_F(GXRenderTest, PerVertexPositionMatrices) {
    ScreenOrtho();
    Mtx left, right;
    MTXTrans(left, 20, 20, 0);
    MTXTrans(right, 300, 200, 0);
    GXLoadPosMtxImm(left, GX_PNMTX1);
    GXLoadPosMtxImm(right, GX_PNMTX2);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXBegin(GX_QUADS, GX_VTXFMT1, 8);
    const float pts[4][2] = {{0, 0}, {50, 0}, {50, 50}, {0, 50}};
    for (int q = 0; q < 2; q++)
        for (const auto& p : pts) {
            GXMatrixIndex1x8(q ? GX_PNMTX2 : GX_PNMTX1);
            GXPosition3f32(p[0], p[1], 0);
            GXColor1u32(q ? 0x00FF00FF : 0xFF0000FF);
        }
    GXEnd();
    u32 c;
    GXPeekARGB(45, 45, &c);
    EXPECT_EQ(c & 0xFFFFFF, 0xFF0000u);
    GXPeekARGB(325, 225, &c);
    EXPECT_EQ(c & 0xFFFFFF, 0x00FF00u);
    GXPeekARGB(10, 10, &c); // the untranslated place stays empty
    EXPECT_EQ(c & 0xFFFFFF, 0u);
}

// The back end sends GL only the state that changed between draws. An EFB copy between two
// draws changes GL's blending, scissor, viewport and program for its own pass; the draw after
// it must still blend and clip as set. Draws that change only one TEV register between them
// each show their own colour.
TEST_F(GXRenderTest, DrawStateHoldsAcrossCopiesAndRegisterChanges) {
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    ScreenOrtho();
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetScissor(0, 0, 256, 448);
    GXSetTevColor(GX_TEVREG0, GXColor{255, 0, 0, 255});
    Quad(0, 0, 100, 100, 0, 0xFFFFFFFF);
    GXSetTevColor(GX_TEVREG0, GXColor{0, 255, 0, 255});
    Quad(100, 0, 200, 100, 0, 0xFFFFFFFF);
    alignas(32) static u8 copy[32 * 32 * 4];
    GXSetTexCopySrc(0, 0, 32, 32);
    GXSetTexCopyDst(32, 32, GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(copy, GX_FALSE);
    // Half-transparent blue over red, green and the cleared black; cut at the scissor's edge.
    GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 255, 128});
    Quad(50, 0, 300, 100, 0, 0xFFFFFFFF);
    struct Case {
        u16 x;
        u32 rgb;
    } cases[] = {{25, 0xFF0000}, {75, 0x7F0080}, {150, 0x007F80}, {230, 0x000080}, {280, 0}};
    for (const Case& c : cases) {
        u32 got;
        GXPeekARGB(c.x, 50, &got);
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(double((got >> shift) & 0xFF), double((c.rgb >> shift) & 0xFF), 2.0)
                << "x " << c.x << ": 0x" << std::hex << (got & 0xFFFFFF);
    }
}

// Depth is tested in the pipe's range: a quad at depth 0.5 hides one behind it, and the
// peeked depth is the 24-bit value.
TEST_F(GXRenderTest, DepthAndPokes) {
    ScreenOrtho();
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    Quad(0, 0, 100, 100, 0.5f, 0xFF0000FF);
    Quad(0, 0, 100, 100, 0.75f, 0x00FF00FF);
    u32 c, z;
    GXPeekARGB(50, 50, &c);
    EXPECT_EQ(c & 0xFFFFFF, 0xFF0000u);
    GXPeekZ(50, 50, &z);
    EXPECT_NEAR(double(z), 0.5 * 0xFFFFFF, 2.0);
    GXPokeARGB(200, 100, 0xFF123456);
    GXPeekARGB(200, 100, &c);
    EXPECT_EQ(c & 0xFFFFFF, 0x103455u); // six bits per colour channel in RGBA6
}

// With pixel fill off, draws and copies still go through the back end but change no pixel:
// the EFB keeps its picture and a copy's target its texels; with fill on again both are
// drawn as ever. The CPU reads back what the GPU holds either way.
TEST_F(GXRenderTest, PixelFillOffLeavesTheFrameBufferAndCopiesAlone) {
    ScreenOrtho();
    GXSetNumTexGens(1);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    Quad(0, 0, 64, 64, 0, 0xFF0000FF);
    alignas(32) static u8 texels[16 * 16 * 4];
    GXSetTexCopySrc(0, 0, 16, 16);
    GXSetTexCopyDst(16, 16, GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(texels, GX_FALSE);
    DCInvalidateRange(texels, sizeof(texels));
    ASSERT_EQ(texels[1], 255); // red, in the alpha/red half of the first tile
    u32 c;
    GX_SetPixelFill(false);
    Quad(0, 0, 64, 64, 0, 0x00FF00FF);
    GXPeekARGB(10, 10, &c);
    EXPECT_EQ(c & 0xFFFFFF, 0xFF0000u) << "a draw without fill reached the frame buffer";
    GXSetCopyClear(GXColor{0, 0, 255, 255}, GX_MAX_Z24);
    GXCopyTex(texels, GX_FALSE);
    DCInvalidateRange(texels, sizeof(texels));
    EXPECT_EQ(texels[1], 255) << "a copy without fill changed its target";
    GX_SetPixelFill(true);
    Quad(0, 0, 64, 64, 0, 0x00FF00FF);
    GXPeekARGB(10, 10, &c);
    EXPECT_EQ(c & 0xFFFFFF, 0x00FF00u);
    GXCopyTex(texels, GX_FALSE);
    DCInvalidateRange(texels, sizeof(texels));
    EXPECT_EQ(texels[1], 0);    // red
    EXPECT_EQ(texels[32], 255); // green, in the green/blue half
}

} // namespace

// Strip copies into one texture are drawn together by the back end; each must still read
// the EFB as it was when it was asked for: a draw, a poke and a clear between them land
// after the copies made before them and before the ones after.
TEST_F(GXRenderTest, StripCopiesReadTheFrameBufferAsItWasWhenAsked) {
    ScreenOrtho();
    GXSetNumTexGens(1);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    alignas(32) static u8 texels[8 * 16 * 4];
    GXTexObj obj;
    GXInitTexObj(&obj, texels, 8, 16, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXSetTexCopyDst(8, 4, GX_TF_RGBA8, GX_FALSE);
    GXSetTexCopySrc(0, 0, 8, 4);
    const u32 kStrip = 8 * 4 * 4; // a row of two 4 x 4 RGBA8 tiles
    Quad(0, 0, 64, 64, 0, 0xFF0000FF);
    GXCopyTex(texels, GX_FALSE); // red
    GXCopyTex(texels + kStrip, GX_FALSE);
    Quad(0, 0, 64, 64, 0, 0x00FF00FF);
    GXCopyTex(texels + 2 * kStrip, GX_FALSE); // green
    GXPokeARGB(0, 0, 0xFF0000FF);
    GXCopyTex(texels + 3 * kStrip, GX_TRUE); // blue at the top-left texel, then cleared
    GXSetTexCopyDst(8, 4, GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(texels + kStrip, GX_FALSE); // the cleared frame: black, over the second red
    DCInvalidateRange(texels, sizeof(texels));
    // Red of the first texel of each strip (RGBA8 tiles: alpha/red pairs first), then green.
    EXPECT_EQ(texels[1], 255);
    EXPECT_EQ(texels[kStrip + 1], 0);
    EXPECT_EQ(texels[kStrip + 32], 0);
    EXPECT_EQ(texels[2 * kStrip + 1], 0);
    EXPECT_EQ(texels[2 * kStrip + 32], 255);
    EXPECT_EQ(texels[3 * kStrip + 1], 0);
    EXPECT_EQ(texels[3 * kStrip + 32], 0);
    EXPECT_EQ(texels[3 * kStrip + 33], 255); // the poke's blue
    EXPECT_EQ(texels[3 * kStrip + 34], 255); // the second texel is still green
    EXPECT_EQ(texels[3 * kStrip + 35], 0);
}

namespace {

// Copies of one listed quad, each turned, scaled and moved by its own matrix and tinted by
// its own constant colour; the texture coordinates come from the position through the
// copy's matrix without its translation (as an environment map's do) and through the copy's
// whole matrix, with lighting from the copy's normal matrix. Drawn one call per copy, then
// as one instanced call: the pictures must be the same to the bit.
class GXInstanceRenderTest : public GXRenderTest {
  protected:
    static void SetUpCopies(std::vector<u8>& texels, u8* list, u32* size) {
        texels = Checker(0xFFFF, 0x801F);
        static GXTexObj tex;
        GXInitTexObj(&tex, texels.data(), 8, 8, GX_TF_RGB5A3, GX_REPEAT, GX_REPEAT, GX_FALSE);
        GXInitTexObjLOD(&tex, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&tex, GX_TEXMAP0);
        ScreenOrtho();
        GXLightObj light;
        GXInitLightPos(&light, 0, 0, 1000);
        GXInitLightColor(&light, GXColor{255, 255, 255, 255});
        GXInitLightAttn(&light, 1, 0, 0, 1, 0, 0);
        GXLoadLightObjImm(&light, GX_LIGHT0);
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{60, 60, 60, 255});
        GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP,
                      GX_AF_NONE);
        GXSetNumTexGens(2);
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_POS, GX_PNMTX2, GX_FALSE, GX_PTTEXMTX0);
        GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_POS, GX_PNMTX0, GX_FALSE, GX_PTTEXMTX0);
        Mtx scale;
        MTXScale(scale, 1.0f / 16, 1.0f / 16, 1);
        GXLoadTexMtxImm(scale, GX_PTTEXMTX0, GX_MTX3x4);
        GXSetNumTevStages(2);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO);
        GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
        GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
        GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO);
        GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
        GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        GXBeginDisplayList(list, 256);
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 4);
        const float pts[4][2] = {{-20, -20}, {-20, 20}, {20, -20}, {20, 20}};
        for (int i = 0; i < 4; i++) {
            GXPosition3f32(pts[i][0], pts[i][1], 0);
            GXNormal3f32(0.3f * pts[i][0] / 20, 0, 1);
            GXColor4u8(255, 255, 255, 255);
            GXTexCoord2f32(0, 0);
        }
        GXEnd();
        *size = GXEndDisplayList();
    }

    static std::vector<GXInstance> Copies() {
        std::vector<GXInstance> copies;
        for (int i = 0; i < 40; i++) {
            Mtx turn, scale, move, turned;
            MTXRotRad(turn, 'z', 0.37f * float(i));
            MTXScale(scale, 0.6f + 0.03f * float(i), 0.8f, 1);
            MTXTrans(move, 40 + float(i % 8) * 60, 50 + float(i / 8) * 80, -0.01f * float(i));
            MTXConcat(turn, scale, turned);
            GXInstance c;
            MTXConcat(move, turned, c.mtx);
            c.kColor0 = GXColor{u8(90 + i * 4), u8(255 - i * 5), u8(i * 6), u8(140 + i * 2)};
            copies.push_back(c);
        }
        return copies;
    }
};

TEST_F(GXInstanceRenderTest, InstancedCopiesDrawTheSamePictureAsCallsOneByOne) {
    std::vector<u8> texels;
    alignas(32) static u8 list[256];
    u32 size = 0;
    SetUpCopies(texels, list, &size);
    ASSERT_GT(size, 0u);
    std::vector<GXInstance> copies = Copies();
    for (const GXInstance& c : copies) {
        GXLoadPosMtxImm(c.mtx, GX_PNMTX0);
        GXLoadNrmMtxImm(c.mtx, GX_PNMTX0);
        Mtx rot;
        memcpy(rot, c.mtx, sizeof(Mtx));
        rot[0][3] = rot[1][3] = rot[2][3] = 0.0f;
        GXLoadPosMtxImm(rot, GX_PNMTX2);
        GXLoadNrmMtxImm(rot, GX_PNMTX2);
        GXSetTevKColor(GX_KCOLOR0, c.kColor0);
        GXCallDisplayList(list, size);
    }
    std::vector<u8> oneByOne = RenderTest_Capture();
    u64 before = GX_DrawCount();
    GXCallDisplayListInstanced(list, size, copies.data(), u32(copies.size()), GX_PNMTX0, GX_PNMTX2);
    std::vector<u8> together = RenderTest_Capture();
    EXPECT_EQ(GX_DrawCount() - before, 1u);
    int lit = 0;
    for (size_t i = 0; i < oneByOne.size(); i += 4)
        lit += oneByOne[i] | oneByOne[i + 1] | oneByOne[i + 2] ? 1 : 0;
    EXPECT_GT(lit, 20000); // the copies are there
    int differ = 0;
    for (size_t i = 0; i < oneByOne.size(); i++)
        differ += oneByOne[i] != together[i];
    EXPECT_EQ(differ, 0);
}

} // namespace

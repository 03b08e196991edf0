// Vertices that carry their own matrix indices: decoded from bytes, sent one call at a
// time, replayed from display lists, and transformed by those matrices when drawn.
#include <cstring>

#include "console/gx/shadergen.h"
#include "console/gx/vtxdecode.h"
#include "gxfixture.h"

namespace {

void UseIndexedFormat() {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX1MTXIDX, GX_DIRECT);
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_POS, GX_POS_XYZ, GX_S8, 0);
}

TEST_F(GXRecordTest, MatrixIndicesDecodeFromVertexBytes) {
    UseIndexedFormat();
    EXPECT_EQ(GX_VertexSize(gGX, 2), 5);
    const u8 d[10] = {GX_PNMTX3, GX_TEXMTX2, 1, 2, 3, GX_PNMTX1, GX_IDENTITY, u8(-1), 0, 5};
    GXVertex v[2];
    ASSERT_EQ(GX_DecodeVertices(gGX, 2, d, sizeof(d), 2, v), 10);
    EXPECT_EQ(v[0].mtxIdx[0], GX_PNMTX3);
    EXPECT_EQ(v[0].mtxIdx[2], GX_TEXMTX2);
    EXPECT_FLOAT_EQ(v[0].pos[2], 3.0f);
    EXPECT_EQ(v[1].mtxIdx[0], GX_PNMTX1);
    EXPECT_EQ(v[1].mtxIdx[2], GX_IDENTITY);
    EXPECT_FLOAT_EQ(v[1].pos[0], -1.0f);
    EXPECT_EQ(v[1].mtxIdx[1], 0); // TEX0MTXIDX is not in the descriptor
}

TEST_F(GXRecordTest, ImmediateAndListedMatrixIndicesReachTheDraw) {
    UseIndexedFormat();
    static u8 list[256];
    GXBeginDisplayList(list, sizeof(list));
    GXBegin(GX_POINTS, GX_VTXFMT2, 2);
    GXMatrixIndex1x8(GX_PNMTX2);
    GXMatrixIndex1x8(GX_TEXMTX4);
    GXPosition3s8(1, 1, 1);
    GXMatrixIndex1x8(GX_PNMTX5);
    GXMatrixIndex1x8(GX_TEXMTX0);
    GXPosition3s8(2, 2, 2);
    GXEnd();
    u32 size = GXEndDisplayList();
    ASSERT_GT(size, 0u);
    GXCallDisplayList(list, size);
    auto& draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 2u);
    EXPECT_EQ(draws[0].vertices[0].mtxIdx[0], GX_PNMTX2);
    EXPECT_EQ(draws[0].vertices[0].mtxIdx[2], GX_TEXMTX4);
    EXPECT_EQ(draws[0].vertices[1].mtxIdx[0], GX_PNMTX5);
    EXPECT_EQ(draws[0].vertices[1].mtxIdx[2], GX_TEXMTX0);
}

TEST_F(GXRecordTest, MatrixIndicesSelectMatrixMemoryInTheShader) {
    UseIndexedFormat();
    GXSetNumTexGens(2);
    GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX3x4, GX_TG_POS, GX_TEXMTX1);
    Mtx m;
    MTXTrans(m, 5, 6, 7);
    GXLoadPosMtxImm(m, GX_PNMTX4);
    GXShaderKey k = GX_MakeShaderKey(gGX);
    EXPECT_EQ(k.mtxIdx, 1 | (2 << 1));
    std::string vs, fs;
    GX_GenerateShader(k, &vs, &fs);
    EXPECT_NE(vs.find("int pm = clamp(int(mIdx[0])"), std::string::npos);
    EXPECT_NE(vs.find("int tm = clamp(int(mIdx[2])"), std::string::npos);
    EXPECT_EQ(vs.find("int(mIdx[1])"), std::string::npos); // texcoord 0 uses its generator's
    GXUniforms u;
    GX_FillUniforms(gGX, &u);
    EXPECT_FLOAT_EQ(u.mtxMem[GX_PNMTX4][3], 5.0f);
    EXPECT_FLOAT_EQ(u.mtxMem[GX_PNMTX4 + 2][3], 7.0f);
    // GX_IDENTITY names the identity whatever the memory holds there.
    EXPECT_FLOAT_EQ(u.mtxMem[GX_IDENTITY][0], 1.0f);
    EXPECT_FLOAT_EQ(u.mtxMem[GX_IDENTITY + 1][1], 1.0f);
    EXPECT_FLOAT_EQ(u.mtxMem[GX_IDENTITY + 2][3], 0.0f);
    // Without indices in the descriptor the key and the code stay as before.
    GXClearVtxDesc();
    EXPECT_EQ(GX_MakeShaderKey(gGX).mtxIdx, 0);
}

} // namespace

// The pipeline key and the GLSL generated from it. The key holds everything that changes
// the shader's code (TEV stages, channels, texture coordinate generation, indirect stages,
// alpha compare, fog type); everything else is a uniform. Pure functions: the OpenGL back
// end compiles and caches the generated source per key.
#pragma once
#include <cstddef>
#include <string>

#include "console/gx/gxstate.h"

struct GXShaderKey {
    u8 numTexGens, numTevStages, numIndStages;
    u8 alphaComp0, alphaOp, alphaComp1;
    u8 fogType;
    u8 noDiscard; // depth pass of a draw whose depth is tested before texturing
    u8 fallback;  // state the generator cannot express: draw magenta
    // Instanced draws: each copy's matrix and constant colour 0 come as attributes. instTex[n]
    // is 1 when texcoord n's matrix is the copy's matrix, 2 when it is its rotation alone.
    u8 instanced;
    u8 instTex[GX_MAX_TEXCOORD];
    u16 mtxIdx; // bit 0: vertices carry a position matrix index; bit 1 + n: texcoord n's
    u8 swap[4][4];
    struct TexGen {
        u8 type, src, normalize;
    } texGen[GX_MAX_TEXCOORD];
    struct Chan {
        u8 enable, ambSrc, matSrc, lightMask, diffFn, attnFn;
    } chan[4];
    struct Stage {
        u8 cin[4], ain[4];
        u8 cop, cbias, cscale, cclamp, cout;
        u8 aop, abias, ascale, aclamp, aout;
        u8 texCoord, texMap, channel, kcsel, kasel, rasSwap, texSwap;
        u8 indStage, indFormat, indBias, indMtx, indWrapS, indWrapT, indAddPrev, indUtcLod,
            indAlpha;
    } stage[GX_MAX_TEVSTAGE];
    struct Ind {
        u8 texCoord, texMap;
    } ind[4];
};

bool operator==(const GXShaderKey& a, const GXShaderKey& b);
struct GXShaderKeyHash {
    size_t operator()(const GXShaderKey& k) const;
};

// The key of the state (unused stages, generators and channel fields are zeroed, so that
// states that draw alike share a key).
GXShaderKey GX_MakeShaderKey(const GXState& s);

// Vertex attribute locations of the generated vertex shader.
enum {
    GX_ATTR_POS = 0,
    GX_ATTR_NRM = 1,
    GX_ATTR_CLR0 = 2,
    GX_ATTR_CLR1 = 3,
    GX_ATTR_TEX0 = 4,
    GX_ATTR_MTXIDX = 12, // three groups of four matrix indices
    // Per copy of an instanced draw (which never carries matrix indices): the matrix's three
    // rows, then constant colour 0 in 0..255.
    GX_ATTR_INSTANCE = 12
};

// The uniform block "GXU" (std140: every member a vec4 or an array of vec4).
struct GXUniforms {
    f32 proj[4][4];
    f32 posMtx[3][4];
    f32 nrmMtx[3][4];
    f32 texMtx[GX_MAX_TEXCOORD * 3][4];
    f32 postMtx[GX_MAX_TEXCOORD * 3][4];
    f32 lightPos[8][4], lightDir[8][4], lightCol[8][4], lightCosAtt[8][4], lightDistAtt[8][4];
    f32 chanAmb[2][4], chanMat[2][4];
    f32 tevReg[4][4]; // PREV, REG0..2 in 0..255 units, signed
    f32 kColor[4][4]; // 0..255
    f32 alphaRef[4];
    f32 fog[4]; // a, b, c of GXFogParams
    f32 fogColor[4];
    f32 indMtx[6][4]; // two rows per matrix, scale folded in
    f32 indScale[4][4];
    f32 texSize[GX_MAX_TEXMAP][4];
    f32 misc[4]; // point size in pixels
    // Matrix memory for per-vertex indices: rows 60..62 hold the identity GX_IDENTITY names.
    f32 mtxMem[64][4];
    f32 nrmMem[32][4];
};

void GX_FillUniforms(const GXState& s, GXUniforms* u);

// The GX projection (7-float form) as a 4x4 matrix, rows first.
void GX_ProjectionMatrix(const f32* p7, f32 m[4][4]);
// Clip-space z of the pipe (depth = z/w + 1, in 0..1) turned into OpenGL's (-w..w).
inline f32 GX_ClipZToGL(f32 z, f32 w) {
    return 2.0f * z + w;
}

void GX_GenerateShader(const GXShaderKey& key, std::string* vertex, std::string* fragment);

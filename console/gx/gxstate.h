// The graphics library's recorded state, shared by the API files (which write it) and the
// back ends (which read it when drawing). Nothing outside console/ includes this header.
#pragma once
#include <cstring>

#include "console/gx/gx.h"

struct GXVtxAttrFmt {
    u8 cnt, type, frac;
};

struct GXTexGenState {
    u8 type, src, normalize;
    u32 mtx, postMtx;
};

struct GXChanState {
    u8 enable, ambSrc, matSrc, lightMask, diffFn, attnFn;
};

struct GXTevStageState {
    u8 colorIn[4], alphaIn[4];
    u8 colorOp, colorBias, colorScale, colorClamp, colorOut;
    u8 alphaOp, alphaBias, alphaScale, alphaClamp, alphaOut;
    u8 texCoord, texMap, channel;
    u8 kcsel, kasel;
    u8 rasSwap, texSwap;
    u8 indStage, indFormat, indBias, indMtx, indWrapS, indWrapT, indAddPrev, indUtcLod, indAlpha;
};

struct GXIndStageState {
    u8 texCoord, texMap, scaleS, scaleT;
};

struct GXState {
    // Vertex descriptor and attribute formats.
    u8 vcd[GX_VA_MAX_ATTR];
    GXVtxAttrFmt vat[GX_MAX_VTXFMT][GX_VA_MAX_ATTR];
    const u8* arrayBase[GX_VA_MAX_ATTR];
    u8 arrayStride[GX_VA_MAX_ATTR];

    // Matrix memory: rows of the position/texture matrices (index 0..63), the
    // post-transform matrices (index - 64), and the normal matrices (index = position index).
    f32 mtxMem[64][4];
    f32 postMem[64][4];
    f32 nrmMem[32][3];
    u32 currentMtx;
    f32 projection[7];
    f32 viewport[6];
    u32 scissor[4];
    s32 scissorOffset[2];
    u8 cullMode;
    u8 lineWidth, pointSize; // sixths of a pixel

    u8 numTexGens;
    GXTexGenState texGen[GX_MAX_TEXCOORD];

    u8 numChans;
    GXChanState chan[4]; // COLOR0, COLOR1, ALPHA0, ALPHA1
    GXColor ambColor[2], matColor[2];
    GXLightObj lights[8];

    GXTexObj texMaps[GX_MAX_TEXMAP];

    u8 numTevStages;
    GXTevStageState tev[GX_MAX_TEVSTAGE];
    GXColorS10 tevRegs[4];
    GXColor kColors[4];
    u8 swapTable[4][4];
    u8 alphaComp0, alphaRef0, alphaOp, alphaComp1, alphaRef1;

    u8 numIndStages;
    GXIndStageState ind[4];
    f32 indMtx[3][2][3];
    s8 indScaleExp[3];

    u8 fogType;
    f32 fogStart, fogEnd, fogNear, fogFar;
    GXColor fogColor;

    u8 blendMode, blendSrc, blendDst, logicOp;
    u8 zEnable, zFunc, zUpdate, zBeforeTex;
    u8 colorUpdate, alphaUpdate, dstAlphaEnable, dstAlpha, dither;

    u8 pixelFmt, zFmt;
    GXColor clearColor;
    u32 clearZ;
    u16 dispSrc[4];
    u16 dispDst[2];
    f32 dispYScale;
    u8 gamma;
    u16 texCopySrc[4];
    u16 texCopyDst[2];
    u32 texCopyFmt;
    u8 texCopyMip;
    u8 copyAA, copyVF;
    u8 copyVFilter[7];

    // Modes of direct frame-buffer writes.
    u8 pokeZEnable, pokeZFunc, pokeZUpdate;
    u8 pokeBlendMode, pokeBlendSrc, pokeBlendDst, pokeLogicOp;
    u8 pokeAlphaUpdate, pokeColorUpdate, pokeDstAlphaEnable, pokeDstAlpha;
};

// One decoded vertex, as the back ends receive it: colours in 0..1.
struct GXVertex {
    f32 pos[3];
    f32 nrm[3];
    f32 clr[2][4];
    f32 tex[GX_MAX_TEXCOORD][2];
    // Matrix indices the vertex carries (GX_VA_PNMTXIDX, then GX_VA_TEX0MTXIDX..7), read
    // only when the vertex descriptor has them; the rest pads to a multiple of four.
    u8 mtxIdx[12];
};

// What a draw reaches the back end as: every primitive is turned into a list of these.
enum GXDrawKind { GX_DRAW_TRIANGLES, GX_DRAW_LINES, GX_DRAW_POINTS };

// The one state record. Setters must call GX_Modify() first, so that draws batched under
// the old state are sent before it changes.
extern GXState gGX;
GXState& GX_Modify();
// Sends the batched draw to the back end.
void GX_FlushBatch();
// Sets one part of the state (compared byte for byte). A value already in place changes
// nothing and leaves the batch alone, so that draws under equal state stay together.
template <class T> inline void GX_Set(T& part, const T& value) {
    if (memcmp(&part, &value, sizeof(T)) == 0) return;
    GX_FlushBatch();
    memcpy(&part, &value, sizeof(T));
}
// Reports an unsupported value once per (what, value) pair.
void GX_ReportUnsupported(const char* what, u32 value);
// What copy `in` of an instanced draw loads: the matrix at posSlot (position and normal), its
// rotation at rotSlot, constant colour 0.
void GX_ApplyInstance(GXState& s, const GXInstance& in, u32 posSlot, u32 rotSlot);
// Resets the state to the library's start-up defaults (GXInit does this).
void GX_ResetState(GXState& s);

// Pixel state: fog, blending, depth, write masks, destination alpha, dither.
#include "console/gx/gxinternal.h"

void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color) {
    switch (type) {
    case GX_FOG_NONE:
    case GX_FOG_LIN:
    case GX_FOG_EXP:
    case GX_FOG_EXP2:
    case GX_FOG_REVEXP:
    case GX_FOG_REVEXP2:
    case GX_FOG_ORTHO_LIN:
    case GX_FOG_ORTHO_EXP:
    case GX_FOG_ORTHO_EXP2:
    case GX_FOG_ORTHO_REVEXP:
    case GX_FOG_ORTHO_REVEXP2:
        break;
    default:
        GX_ReportUnsupported("fog type", type);
        type = GX_FOG_LIN;
        break;
    }
    GXState& s = GX_Modify();
    s.fogType = u8(type);
    s.fogStart = startZ;
    s.fogEnd = endZ;
    s.fogNear = nearZ;
    s.fogFar = farZ;
    s.fogColor = color;
}

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
    if (unsigned(type) > GX_BM_SUBTRACT) {
        GX_ReportUnsupported("blend mode", type);
        type = GX_BM_NONE;
    }
    GXState& s = GX_Modify();
    s.blendMode = u8(type);
    s.blendSrc = u8(src & 7);
    s.blendDst = u8(dst & 7);
    s.logicOp = u8(op & 15);
}

void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable) {
    GXState& s = GX_Modify();
    s.zEnable = compareEnable != 0;
    s.zFunc = u8(func & 7);
    s.zUpdate = updateEnable != 0;
}

void GXSetZCompLoc(GXBool beforeTex) {
    GX_Modify().zBeforeTex = beforeTex != 0;
}
void GXSetColorUpdate(GXBool enable) {
    GX_Modify().colorUpdate = enable != 0;
}
void GXSetAlphaUpdate(GXBool enable) {
    GX_Modify().alphaUpdate = enable != 0;
}

void GXSetDstAlpha(GXBool enable, u8 alpha) {
    GXState& s = GX_Modify();
    s.dstAlphaEnable = enable != 0;
    s.dstAlpha = alpha;
}

void GXSetDither(GXBool enable) {
    GX_Modify().dither = enable != 0;
}

// Pixel state: fog, blending, depth, write masks, destination alpha, dither.
#include "console/gx/gxinternal.h"

// An unknown type is reported and then treated as linear fog, so the stored type is one of those
// listed.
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
    // The cast gives both arguments the field's own type; without it the template could not deduce
    // T. Each field is compared separately, so repeating the same fog keeps the batch.
    GX_Set(gGX.fogType, u8(type));
    GX_Set(gGX.fogStart, startZ);
    GX_Set(gGX.fogEnd, endZ);
    GX_Set(gGX.fogNear, nearZ);
    GX_Set(gGX.fogFar, farZ);
    GX_Set(gGX.fogColor, color);
}

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
    // The unsigned comparison also catches negative values, which turn into large ones.
    if (unsigned(type) > GX_BM_SUBTRACT) {
        GX_ReportUnsupported("blend mode", type);
        type = GX_BM_NONE;
    }
    GX_Set(gGX.blendMode, u8(type));
    // The masks keep the factors in 0..7 and the logic operation in 0..15.
    GX_Set(gGX.blendSrc, u8(src & 7));
    GX_Set(gGX.blendDst, u8(dst & 7));
    GX_Set(gGX.logicOp, u8(op & 15));
}

void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable) {
    // Any nonzero flag is stored as 1, so that two ways of saying true compare equal in GX_Set.
    GX_Set(gGX.zEnable, u8(compareEnable != 0));
    GX_Set(gGX.zFunc, u8(func & 7));
    GX_Set(gGX.zUpdate, u8(updateEnable != 0));
}

void GXSetZCompLoc(GXBool beforeTex) {
    GX_Set(gGX.zBeforeTex, u8(beforeTex != 0));
}
void GXSetColorUpdate(GXBool enable) {
    GX_Set(gGX.colorUpdate, u8(enable != 0));
}
void GXSetAlphaUpdate(GXBool enable) {
    GX_Modify().alphaUpdate = enable != 0;
}

void GXSetDstAlpha(GXBool enable, u8 alpha) {
    GX_Set(gGX.dstAlphaEnable, u8(enable != 0));
    GX_Set(gGX.dstAlpha, alpha);
}

void GXSetDither(GXBool enable) {
    GX_Modify().dither = enable != 0;
}

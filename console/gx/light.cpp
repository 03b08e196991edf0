// Colour channels and hardware lights.
#include <cmath>
#include <cstring>

#include "console/gx/gxinternal.h"

void GXSetNumChans(u8 n) {
    GX_Modify().numChans = n > 2 ? 2 : n;
}

void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc,
                   u32 lightMask, GXDiffuseFn diffFn, GXAttnFn attnFn) {
    // Six bytes without padding, so the byte comparison in GX_Set sees nothing but real settings.
    // The light mask keeps its low eight bits, one for each light.
    GXChanState c{u8(enable != 0), u8(ambSrc), u8(matSrc), u8(lightMask), u8(diffFn), u8(attnFn)};
    GXChanState* s = gGX.chan;
    switch (chan) {
    case GX_COLOR0:
        GX_Set(s[0], c);
        break;
    case GX_COLOR1:
        GX_Set(s[1], c);
        break;
    case GX_ALPHA0:
        GX_Set(s[2], c);
        break;
    case GX_ALPHA1:
        GX_Set(s[3], c);
        break;
    // Colour and alpha control live in separate slots, so the pair is written as two; each GX_Set
    // compares its own half, and equal halves leave the batch alone.
    case GX_COLOR0A0:
        GX_Set(s[0], c);
        GX_Set(s[2], c);
        break;
    case GX_COLOR1A1:
        GX_Set(s[1], c);
        GX_Set(s[3], c);
        break;
    default:
        GX_ReportUnsupported("channel", chan);
        break;
    }
}

// Writes into the ambient or material registers that the callers obtain through GX_Modify, so the
// batch is already sent. A colour id keeps the stored alpha and an alpha id keeps the stored r, g
// and b; the combined ids replace all four.
static void SetChanColor(GXColor* regs, GXChannelID chan, GXColor color) {
    switch (chan) {
    case GX_COLOR0:
        regs[0] = GXColor{color.r, color.g, color.b, regs[0].a};
        break;
    case GX_COLOR1:
        regs[1] = GXColor{color.r, color.g, color.b, regs[1].a};
        break;
    case GX_ALPHA0:
        regs[0].a = color.a;
        break;
    case GX_ALPHA1:
        regs[1].a = color.a;
        break;
    case GX_COLOR0A0:
        regs[0] = color;
        break;
    case GX_COLOR1A1:
        regs[1] = color;
        break;
    default:
        GX_ReportUnsupported("channel", chan);
        break;
    }
}

void GXSetChanAmbColor(GXChannelID chan, GXColor color) {
    SetChanColor(GX_Modify().ambColor, chan, color);
}
void GXSetChanMatColor(GXChannelID chan, GXColor color) {
    SetChanColor(GX_Modify().matColor, chan, color);
}

// The GXInitLight functions fill in the caller's object alone; the lighting state changes when
// GXLoadLightObjImm copies that object.
void GXInitLightPos(GXLightObj* lt, f32 x, f32 y, f32 z) {
    lt->pos[0] = x;
    lt->pos[1] = y;
    lt->pos[2] = z;
}
void GXInitLightDir(GXLightObj* lt, f32 x, f32 y, f32 z) {
    // The light shines along the given direction; it is kept pointing back at the light.
    lt->dir[0] = -x;
    lt->dir[1] = -y;
    lt->dir[2] = -z;
}
void GXInitLightColor(GXLightObj* lt, GXColor color) {
    lt->color = color;
}

void GXInitLightAttn(GXLightObj* lt, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2) {
    GXInitLightAttnA(lt, a0, a1, a2);
    GXInitLightAttnK(lt, k0, k1, k2);
}
void GXInitLightAttnA(GXLightObj* lt, f32 a0, f32 a1, f32 a2) {
    lt->cosAtt[0] = a0;
    lt->cosAtt[1] = a1;
    lt->cosAtt[2] = a2;
}
void GXInitLightAttnK(GXLightObj* lt, f32 k0, f32 k1, f32 k2) {
    lt->distAtt[0] = k0;
    lt->distAtt[1] = k1;
    lt->distAtt[2] = k2;
}

// Chooses a0 + a1 x + a2 x^2, where x is the cosine of the angle off the light's axis and c the
// cosine of the cutoff in degrees. With the spot off or the cutoff outside 0..90 the factor stays
// 1.
void GXInitLightSpot(GXLightObj* lt, f32 cutoff, GXSpotFn fn) {
    float a0 = 1, a1 = 0, a2 = 0;
    // A cutoff of 0 would make c equal 1, and most shapes below divide by 1 - c.
    if (cutoff > 0.0f && cutoff <= 90.0f && fn != GX_SP_OFF) {
        float c = std::cos(cutoff * 3.14159265f / 180.0f);
        switch (fn) {
        case GX_SP_FLAT:
            // 1000 (x - c): for a 60 degree cutoff c is 0.5, and x = 0.501 already gives 1, so the
            // edge is nearly hard.
            a0 = -1000.0f * c;
            a1 = 1000.0f;
            a2 = 0;
            break;
        case GX_SP_COS:
            // (x - c) / (1 - c) runs from 0 at the cutoff to 1 on the axis; with c = 0.5, x = 0.75
            // gives 0.5.
            a0 = -c / (1 - c);
            a1 = 1 / (1 - c);
            a2 = 0;
            break;
        case GX_SP_COS2:
            a0 = 0;
            a1 = -c / (1 - c);
            a2 = 1 / (1 - c);
            break;
        case GX_SP_SHARP: {
            // The three terms add up to 1 - (1 - x)^2 / (1 - c)^2, which rises quickly inside the
            // edge: c = 0.5 and x = 0.75 give 0.75.
            float d = (1 - c) * (1 - c);
            a0 = c * (c - 2) / d;
            a1 = 2 / d;
            a2 = -1 / d;
            break;
        }
        case GX_SP_RING1: {
            // 4 (x - c)(1 - x) / (1 - c)^2 is 0 on the axis and at the cutoff, and 1 halfway
            // between in cosine.
            float d = (1 - c) * (1 - c);
            a0 = -4 * c / d;
            a1 = 4 * (1 + c) / d;
            a2 = -4 / d;
            break;
        }
        case GX_SP_RING2: {
            float d = (1 - c) * (1 - c);
            a0 = 1 - 2 * c * c / d;
            a1 = 4 * c / d;
            a2 = -2 / d;
            break;
        }
        default:
            break;
        }
    }
    GXInitLightAttnA(lt, a0, a1, a2);
}

// Distance attenuation 1 / (k0 + k1 d + k2 d^2) chosen so that the brightness at the
// reference distance is the reference brightness: linear (gentle), half linear and half
// quadratic (medium) or quadratic (steep).
void GXInitLightDistAttn(GXLightObj* lt, f32 refDist, f32 refBr, GXDistAttnFn fn) {
    float k0 = 1, k1 = 0, k2 = 0;
    if (refDist > 0.0f && refBr > 0.0f && refBr < 1.0f) {
        // The amount the denominator must gain over k0 = 1 at the reference distance. Brightness
        // 0.25 at distance 10 gives 3: k1 = 0.3 when gentle, k1 = 0.15 with k2 = 0.015 when
        // medium, k2 = 0.03 when steep, and each makes the denominator 4.
        float excess = (1.0f - refBr) / refBr;
        switch (fn) {
        case GX_DA_GENTLE:
            k1 = excess / refDist;
            break;
        case GX_DA_MEDIUM:
            k1 = 0.5f * excess / refDist;
            k2 = 0.5f * excess / (refDist * refDist);
            break;
        case GX_DA_STEEP:
            k2 = excess / (refDist * refDist);
            break;
        default:
            break;
        }
    }
    GXInitLightAttnK(lt, k0, k1, k2);
}

// The id is a single bit, 1 << i for light i; zero or several bits match no light and are
// reported. The object is copied, so later edits to it need another load.
void GXLoadLightObjImm(const GXLightObj* lt, GXLightID light) {
    for (int i = 0; i < 8; i++) {
        if (u32(light) == (1u << i)) {
            GX_Modify().lights[i] = *lt;
            return;
        }
    }
    GX_ReportUnsupported("light id", light);
}

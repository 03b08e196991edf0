#include "console/gx/fog.h"

#include <cmath>

#include "console/gx/gxenum.h"

GXFogParams GX_FogParams(u8 type, f32 start, f32 end, f32 nearZ, f32 farZ) {
    GXFogParams p{0.0f, 2.0f, 0.0f, u8((type & 8) != 0)};
    if (end == start || farZ == nearZ) return p; // fx stays 0
    if (p.ortho) {
        // Screen depth runs linearly from near (0) to far (1).
        p.a = (farZ - nearZ) / (end - start);
        p.b = 0.0f;
        p.c = (start - nearZ) / (end - start);
    } else {
        // z = far / (far - near) - far * near / (d * (far - near)) for eye distance d.
        p.a = (farZ * nearZ) / ((farZ - nearZ) * (end - start));
        p.b = farZ / (farZ - nearZ);
        p.c = start / (end - start);
    }
    return p;
}

f32 GX_FogFactor(u8 type, const GXFogParams& p, f32 z) {
    if ((type & 7) < (GX_FOG_LIN & 7)) return 0.0f;
    f32 fx;
    if (p.ortho)
        fx = p.a * z - p.c;
    else
        fx = p.b - z > 0.0f ? p.a / (p.b - z) - p.c : 1.0f; // at or past the far plane
    fx = fx < 0.0f ? 0.0f : fx > 1.0f ? 1.0f : fx;
    switch (type & 7) {
    case GX_FOG_EXP & 7:
        return 1.0f - std::exp2(-8.0f * fx);
    case GX_FOG_EXP2 & 7:
        return 1.0f - std::exp2(-8.0f * fx * fx);
    case GX_FOG_REVEXP & 7:
        return std::exp2(-8.0f * (1.0f - fx));
    case GX_FOG_REVEXP2 & 7:
        return std::exp2(-8.0f * (1.0f - fx) * (1.0f - fx));
    default:
        return fx;
    }
}

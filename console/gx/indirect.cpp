/*
 * Does the indirect unit's arithmetic on the CPU with no state of its own; EmitIndirect writes the
 * same steps as shader text, so the two must change together.
 */
#include "console/gx/indirect.h"

#include <cmath>

#include "console/gx/gxenum.h"

static u32 OffsetMask(u8 format) {
    static const u8 kMask[4] = {0xFF, 0x1F, 0x0F, 0x07};
    return kMask[format & 3];
}

void GX_IndirectOffset(u8 format, u8 biasSel, const u8 raw[3], s32 out[3]) {
    s32 bias = (format & 3) == GX_ITF_8 ? -128 : 1;
    for (int i = 0; i < 3; i++) {
        out[i] = s32(raw[i] & OffsetMask(format));
        if (biasSel & (1 << i)) out[i] += bias;
    }
}

u8 GX_IndirectBumpAlpha(u8 format, u8 alphaSel, const u8 raw[3]) {
    if (alphaSel == GX_ITBA_OFF || alphaSel > GX_ITBA_U) return 0;
    static const u8 kAlphaMask[4] = {0xF8, 0xE0, 0xF0, 0xF8};
    return u8(raw[alphaSel - GX_ITBA_S] & kAlphaMask[format & 3]);
}

f32 GX_IndirectWrap(u8 wrap, f32 texel) {
    if (wrap == GX_ITW_OFF || wrap > GX_ITW_0) return texel;
    if (wrap == GX_ITW_0) return 0.0f;
    f32 size = f32(512 >> wrap); // 256, 128, 64, 32, 16
    // Rounding down keeps negative coordinates in range as well: with size 16, -3 becomes -3 + 16
    // = 13.
    return texel - size * std::floor(texel / size);
}

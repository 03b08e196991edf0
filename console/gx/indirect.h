// The indirect texture unit's arithmetic: the offset formed from the indirect texel's
// components (s, t, u) by format and bias, the "bump alpha" taken from the bits the format
// leaves over, and the wrap of the regular coordinate before the offset is added. Pure
// functions; the generated fragment shader evaluates the same expressions.
#pragma once
#include "console/types.h"

// Offsets of the raw components (0..255) under the format (GXIndTexFormat) and bias
// selection (GXIndTexBiasSel): the low 8, 5, 4 or 3 bits, plus -128 in eight-bit form
// or +1 in the shorter ones for each selected component.
void GX_IndirectOffset(u8 format, u8 biasSel, const u8 raw[3], s32 out[3]);

// The bump alpha of the selection (GXIndTexAlphaSel): the selected component's bits above
// the offset (the top five in eight- and three-bit form, three in five-bit, four in
// four-bit form); 0 when off.
u8 GX_IndirectBumpAlpha(u8 format, u8 alphaSel, const u8 raw[3]);

// The regular coordinate, in texels, wrapped as GXIndTexWrap says (off leaves it).
f32 GX_IndirectWrap(u8 wrap, f32 texel);

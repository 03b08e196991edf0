// The console's texture formats: texels in 4x4, 8x4 or 8x8 tiles (publicly documented
// layouts), decoded to RGBA8 (top row first) and encoded back from it. Pure functions.
#pragma once
#include "console/types.h"

// Bytes of one mip level of the format (tiles rounded up), or 0 for an unknown format.
u32 GX_TexelBytes(u32 format, u32 width, u32 height);
// Tile size of the format in texels.
void GX_TileSize(u32 format, u32* tileW, u32* tileH);

// Decodes one level (width x height) from src (size bytes) into rgba (4 x w x h bytes).
// Returns false, filling magenta, when the format is unknown or src is too short.
bool GX_DecodeTexture(u32 format, const u8* src, u32 size, u32 width, u32 height, u8* rgba);

// Encodes rgba into the format's tiled layout (the formats EFB copies produce: RGBA8,
// RGB565, RGB5A3, I8, A8). Returns false for a format it does not write.
bool GX_EncodeTexture(u32 format, const u8* rgba, u32 width, u32 height, u8* dst);

// The six-bit expansion of a value stored in an RGBA6 frame buffer: 0x40 reads 65.
inline u8 GX_Expand6(u8 v) {
    u8 six = v >> 2;
    return u8((six << 2) | (six >> 4));
}

// The console's texture formats: texels in 4x4, 8x4 or 8x8 tiles (publicly documented
// layouts), decoded to RGBA8 (top row first) and encoded back from it. Pure functions.
#pragma once
#include "console/types.h"

// Bytes of one mip level of the format (tiles rounded up), or 0 for an unknown format.
u32 GX_TexelBytes(u32 format, u32 width, u32 height);
// Tile size of the format in texels.
void GX_TileSize(u32 format, u32* tileW, u32* tileH);

// A palette (TLUT) as TMEM holds it: big-endian 16-bit entries of format (GXTlutFmt).
struct GXPalette {
    const u8* data;
    u32 format;
    u32 entries;
};

// True for the colour-index formats C4, C8 and C14X2, which need a palette.
bool GX_IsIndexedFormat(u32 format);

// One palette entry as RGBA8; indices past the palette's end read as entry value 0.
void GX_PaletteColor(const GXPalette& pal, u32 index, u8* rgba);

// Decodes one level (width x height) from src (size bytes) into rgba (4 x w x h bytes);
// the colour-index formats look their texels up in pal. Returns false, filling magenta,
// when the format is unknown, src is too short or an indexed format has no palette.
bool GX_DecodeTexture(u32 format, const u8* src, u32 size, u32 width, u32 height, u8* rgba,
                      const GXPalette* pal = nullptr);

// Encodes rgba into the format's tiled layout (the layouts EFB copies produce: RGBA8,
// RGB565, RGB5A3, I4, I8, IA4, IA8, A8; intensity is the luma of red, green and blue).
// Returns false for a format it does not write.
bool GX_EncodeTexture(u32 format, const u8* rgba, u32 width, u32 height, u8* dst);

// The six-bit expansion of a value stored in an RGBA6 frame buffer: 0x40 reads 65.
inline u8 GX_Expand6(u8 v) {
    u8 six = v >> 2;
    return u8((six << 2) | (six >> 4));
}

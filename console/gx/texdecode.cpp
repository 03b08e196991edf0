/*
 * Converts textures between the console's tiled, big-endian formats and linear 8-bit RGBA rows.
 * Both directions walk tiles left to right, then top to bottom, moving a byte pointer one whole
 * tile at a time. Since a stored image is padded to whole tiles, the decoder drops texels outside
 * the picture and the encoder reads zeros there. The tile size and bits per texel fix how far the
 * pointer moves and how much data a decode demands, so the format tables must agree with each
 * other. Indexed formats take a further step through a palette.
 */
#include "console/gx/texdecode.h"

#include "console/bigendian.h"

#include <cstring>

#include "console/gx/gxenum.h"

void GX_TileSize(u32 format, u32* tw, u32* th) {
    switch (format) {
    case GX_TF_I4:
    case GX_TF_C4:
    case GX_TF_CMPR:
        *tw = 8;
        *th = 8;
        break;
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_C8:
    case GX_CTF_A8:
        *tw = 8;
        *th = 4;
        break;
    // The 16-bit formats and RGBA8 use 4x4 tiles. Unknown formats land here too, so this function
    // cannot tell whether a format is valid; the zero from BitsPerTexel does that.
    default:
        *tw = 4;
        *th = 4;
        break;
    }
}

static u32 BitsPerTexel(u32 format) {
    switch (format) {
    case GX_TF_I4:
    case GX_TF_C4:
    case GX_TF_CMPR:
        return 4;
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_C8:
    case GX_CTF_A8:
        return 8;
    case GX_TF_IA8:
    case GX_TF_C14X2:
    case GX_TF_RGB565:
    case GX_TF_RGB5A3:
        return 16;
    case GX_TF_RGBA8:
        return 32;
    default:
        return 0;
    }
}

u32 GX_TexelBytes(u32 format, u32 w, u32 h) {
    u32 bits = BitsPerTexel(format);
    if (!bits) return 0;
    u32 tw, th;
    GX_TileSize(format, &tw, &th);
    // Partial tiles count as whole ones. A 10x5 RGB565 image takes 3 by 2 tiles of 16 texels at 16
    // bits, 192 bytes, where the bare texels would need 100.
    u32 tilesX = (w + tw - 1) / tw, tilesY = (h + th - 1) / th;
    return tilesX * tilesY * tw * th * bits / 8;
}

static void Put(u8* rgba, u32 w, u32 h, u32 x, u32 y, u32 r, u32 g, u32 b, u32 a) {
    // Tiles on the right and bottom edges can reach past the image; without this test they would
    // spill into the next row or past the buffer.
    if (x >= w || y >= h) return;
    u8* p = rgba + 4 * (size_t(y) * w + x);
    p[0] = u8(r);
    p[1] = u8(g);
    p[2] = u8(b);
    p[3] = u8(a);
}

static void Unpack565(u16 v, u32* c) {
    u32 r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    // Copying the top bits into the freed low bits stretches the value over the full range: 31
    // becomes 248 + 7 = 255 and 16 becomes 128 + 4 = 132. A bare shift would stop at 248.
    c[0] = (r << 3) | (r >> 2);
    c[1] = (g << 2) | (g >> 4);
    c[2] = (b << 3) | (b >> 2);
    c[3] = 255;
}

static void UnpackRGB5A3(u16 v, u32* c) {
    // The top bit picks the layout: set means opaque with five bits per colour, clear means three
    // bits of alpha and four per colour.
    if (v & 0x8000) {
        u32 r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        c[0] = (r << 3) | (r >> 2);
        c[1] = (g << 3) | (g >> 2);
        c[2] = (b << 3) | (b >> 2);
        c[3] = 255;
    } else {
        u32 a = (v >> 12) & 7;
        // Multiplying by 17 repeats the four bits in both halves of the byte, so 15 gives 255 and
        // 8 gives 136.
        c[0] = ((v >> 8) & 15) * 17;
        c[1] = ((v >> 4) & 15) * 17;
        c[2] = (v & 15) * 17;
        // The three alpha bits are repeated to fill eight: 7 gives 224 + 28 + 3 = 255, and 4 gives
        // 128 + 16 + 2 = 146.
        c[3] = (a << 5) | (a << 2) | (a >> 1);
    }
}

bool GX_IsIndexedFormat(u32 format) {
    return format == GX_TF_C4 || format == GX_TF_C8 || format == GX_TF_C14X2;
}

static void UnpackEntry(u32 tlutFormat, u16 v, u32* c) {
    switch (tlutFormat) {
    case GX_TL_IA8: // alpha in the high byte, intensity in the low one
        c[0] = c[1] = c[2] = v & 255;
        c[3] = v >> 8;
        break;
    case GX_TL_RGB565:
        Unpack565(v, c);
        break;
    default:
        UnpackRGB5A3(v, c);
        break;
    }
}

void GX_PaletteColor(const GXPalette& pal, u32 index, u8* rgba) {
    // An index past the palette, or a palette without data, reads as entry value 0. That is
    // transparent black for IA8 and RGB5A3 but opaque black for RGB565, which has no alpha.
    u16 v = index < pal.entries && pal.data ? Console_BE16(pal.data + 2 * index) : 0;
    u32 c[4];
    UnpackEntry(pal.format, v, c);
    for (int i = 0; i < 4; i++)
        rgba[i] = u8(c[i]);
}

// One 4x4 block of CMPR (big-endian colours, two-bit indices most significant first).
static void DecodeCmprBlock(const u8* p, u8* rgba, u32 w, u32 h, u32 x0, u32 y0) {
    // A block is eight bytes: two RGB565 colours, then one byte of indices per row.
    u16 c0 = Console_BE16(p), c1 = Console_BE16(p + 2);
    u32 pal[4][4];
    Unpack565(c0, pal[0]);
    Unpack565(c1, pal[1]);
    for (int i = 0; i < 3; i++) {
        // The order of the raw 16-bit colours selects the mode. If the first is larger, the two
        // extra entries lie at thirds: ends of 255 and 0 give 170 and 85. Otherwise, equal colours
        // included, entry 2 is the midpoint and entry 3 is black.
        if (c0 > c1) {
            pal[2][i] = (2 * pal[0][i] + pal[1][i]) / 3;
            pal[3][i] = (pal[0][i] + 2 * pal[1][i]) / 3;
        } else {
            pal[2][i] = (pal[0][i] + pal[1][i]) / 2;
            pal[3][i] = 0;
        }
    }
    pal[2][3] = 255;
    pal[3][3] = c0 > c1 ? 255 : 0; // three-colour mode: index 3 is transparent
    for (u32 y = 0; y < 4; y++) {
        u8 bits = p[4 + y];
        for (u32 x = 0; x < 4; x++) {
            // The leftmost texel sits in the top two bits, so the shift runs 6, 4, 2, 0; the byte
            // 0x1B selects entries 0, 1, 2, 3.
            const u32* c = pal[(bits >> (6 - 2 * x)) & 3];
            Put(rgba, w, h, x0 + x, y0 + y, c[0], c[1], c[2], c[3]);
        }
    }
}

bool GX_DecodeTexture(u32 format, const u8* src, u32 size, u32 w, u32 h, u8* rgba,
                      const GXPalette* pal) {
    u32 need = GX_TexelBytes(format, w, h);
    bool indexed = GX_IsIndexedFormat(format);
    // An unknown format, short or null data, or an indexed format without a usable palette fills
    // the image with opaque magenta and returns false. The output is thus written either way and
    // must hold w * h * 4 bytes. A zero width or height also returns false, with nothing to fill.
    if (need == 0 || size < need || !src || (indexed && (!pal || pal->format >= GX_MAX_TLUTFMT))) {
        for (size_t i = 0; i < size_t(w) * h; i++) {
            u8* p = rgba + 4 * i;
            p[0] = 255;
            p[1] = 0;
            p[2] = 255;
            p[3] = 255;
        }
        return false;
    }
    u32 tw, th;
    GX_TileSize(format, &tw, &th);
    const u8* p = src;
    for (u32 ty = 0; ty < h; ty += th) {
        for (u32 tx = 0; tx < w; tx += tw) {
            switch (format) {
            case GX_TF_CMPR:
                // A tile is four 4x4 blocks, left to right and then down: block 1 is 4 texels to
                // the right, block 2 is 4 down.
                for (int sub = 0; sub < 4; sub++, p += 8)
                    DecodeCmprBlock(p, rgba, w, h, tx + (sub & 1) * 4, ty + (sub >> 1) * 4);
                break;
            case GX_TF_RGBA8:
                for (u32 i = 0; i < 16; i++) {
                    // The 64-byte tile is split in halves: 16 alpha-red pairs first, then 16
                    // green-blue pairs, so one texel's bytes lie 32 apart.
                    const u8* ar = p + 2 * i;
                    const u8* gb = p + 32 + 2 * i;
                    Put(rgba, w, h, tx + i % 4, ty + i / 4, ar[1], gb[0], gb[1], ar[0]);
                }
                p += 64;
                break;
            default:
                for (u32 y = 0; y < th; y++) {
                    for (u32 x = 0; x < tw; x++) {
                        u32 c[4];
                        switch (format) {
                        case GX_TF_C4:
                        case GX_TF_C8:
                        case GX_TF_C14X2: {
                            u32 index;
                            if (format == GX_TF_C4) {
                                // Two texels share a byte, the left one in the high half. The tile
                                // is 8 wide, so the parity of x alone tells which half.
                                u8 b = p[(y * tw + x) / 2];
                                index = (x & 1) ? b & 15 : b >> 4;
                            } else if (format == GX_TF_C8) {
                                index = p[y * tw + x];
                            } else {
                                // Only the low 14 bits are the index; the top two are masked off.
                                index = Console_BE16(p + 2 * (y * tw + x)) & 0x3FFF;
                            }
                            u8 e[4];
                            GX_PaletteColor(*pal, index, e);
                            for (int i = 0; i < 4; i++)
                                c[i] = e[i];
                            break;
                        }
                        case GX_TF_I4: {
                            u8 b = p[(y * tw + x) / 2];
                            u32 i = ((x & 1) ? b & 15 : b >> 4) * 17;
                            // Intensity formats carry no alpha of their own, so the value fills
                            // all four channels.
                            c[0] = c[1] = c[2] = c[3] = i;
                            break;
                        }
                        case GX_TF_I8:
                        case GX_CTF_A8:
                            c[0] = c[1] = c[2] = c[3] = p[y * tw + x];
                            break;
                        case GX_TF_IA4: {
                            u8 b = p[y * tw + x];
                            c[0] = c[1] = c[2] = (b & 15) * 17;
                            c[3] = (b >> 4) * 17;
                            break;
                        }
                        case GX_TF_IA8: {
                            const u8* q = p + 2 * (y * tw + x);
                            c[3] = q[0];
                            c[0] = c[1] = c[2] = q[1];
                            break;
                        }
                        case GX_TF_RGB565:
                            Unpack565(Console_BE16(p + 2 * (y * tw + x)), c);
                            break;
                        // Only RGB5A3 gets here: the other formats have their own cases and
                        // unknown ones were refused above.
                        default:
                            UnpackRGB5A3(Console_BE16(p + 2 * (y * tw + x)), c);
                            break;
                        }
                        Put(rgba, w, h, tx + x, ty + y, c[0], c[1], c[2], c[3]);
                    }
                }
                // The step is taken for every tile, even one partly outside the image, and is 32
                // bytes for each format on this path.
                p += tw * th * BitsPerTexel(format) / 8;
                break;
            }
        }
    }
    return true;
}

static const u8* At(const u8* rgba, u32 w, u32 h, u32 x, u32 y) {
    static const u8 kZero[4] = {0, 0, 0, 0};
    return x < w && y < h ? rgba + 4 * (size_t(y) * w + x) : kZero;
}

static u8 Luma(const u8* c) {
    // The weights add up to 256, so white stays 255 after the shift.
    return u8((c[0] * 77 + c[1] * 150 + c[2] * 29) >> 8);
}

bool GX_EncodeTexture(u32 format, const u8* rgba, u32 w, u32 h, u8* dst) {
    // Palette formats and CMPR are refused before anything is written. There is no size parameter
    // for dst, so the caller must provide GX_TexelBytes(format, w, h) bytes.
    if (format != GX_TF_RGBA8 && format != GX_TF_RGB565 && format != GX_TF_RGB5A3 &&
        format != GX_TF_I8 && format != GX_CTF_A8 && format != GX_TF_I4 && format != GX_TF_IA4 &&
        format != GX_TF_IA8)
        return false;
    u32 tw, th;
    GX_TileSize(format, &tw, &th);
    u8* p = dst;
    for (u32 ty = 0; ty < h; ty += th) {
        for (u32 tx = 0; tx < w; tx += tw) {
            for (u32 i = 0; i < tw * th; i++) {
                const u8* c = At(rgba, w, h, tx + i % tw, ty + i / tw);
                switch (format) {
                case GX_TF_RGBA8:
                    p[2 * i] = c[3];
                    p[2 * i + 1] = c[0];
                    p[32 + 2 * i] = c[1];
                    p[32 + 2 * i + 1] = c[2];
                    break;
                case GX_TF_RGB565: {
                    u16 v = u16((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | (c[2] >> 3));
                    p[2 * i] = u8(v >> 8);
                    p[2 * i + 1] = u8(v);
                    break;
                }
                case GX_TF_RGB5A3: {
                    u16 v;
                    // From 0xE0 up the top three alpha bits are all set, which would decode to 255
                    // anyway, so the opaque layout with its finer colour is used. Below that the
                    // alpha field is at most 6 and the top bit stays clear.
                    if (c[3] >= 0xE0)
                        v = u16(0x8000 | (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
                    else
                        v = u16((c[3] >> 5) << 12 | (c[0] >> 4) << 8 | (c[1] >> 4) << 4 |
                                (c[2] >> 4));
                    p[2 * i] = u8(v >> 8);
                    p[2 * i + 1] = u8(v);
                    break;
                }
                case GX_TF_I8:
                    p[i] = Luma(c);
                    break;
                case GX_TF_I4:
                    // The even texel comes first and writes the whole byte, clearing the low half;
                    // the odd one then fills that half. This order means dst needs no clearing
                    // beforehand.
                    if (i & 1)
                        p[i / 2] = u8((p[i / 2] & 0xF0) | (Luma(c) >> 4));
                    else
                        p[i / 2] = u8(Luma(c) & 0xF0);
                    break;
                case GX_TF_IA4:
                    p[i] = u8((c[3] & 0xF0) | (Luma(c) >> 4));
                    break;
                case GX_TF_IA8:
                    p[2 * i] = c[3];
                    p[2 * i + 1] = Luma(c);
                    break;
                // Only GX_CTF_A8 is left after the check at the top, and it stores alpha alone.
                default:
                    p[i] = c[3];
                    break;
                }
            }
            p += format == GX_TF_RGBA8 ? 64 : tw * th * BitsPerTexel(format) / 8;
        }
    }
    return true;
}

/*
 * Models an EFB texture copy on the CPU. One function maps a copy format to the layout it is
 * stored in; the other cuts an RGBA8 pixel to that format's precision and widens it back to eight
 * bits. Both keep no state and refuse an unknown format.
 */
#include "console/gx/copyfmt.h"

#include "console/gx/gxenum.h"

u32 GX_CopyStorageFormat(u32 f) {
    switch (f) {
    case GX_TF_I4:
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_IA8:
    case GX_TF_RGB565:
    case GX_TF_RGB5A3:
    case GX_TF_RGBA8:
    case GX_CTF_A8:
        return f;
    case GX_CTF_R4:
        return GX_TF_I4;
    case GX_CTF_RA4:
        return GX_TF_IA4;
    case GX_CTF_RA8:
        return GX_TF_IA8;
    case GX_CTF_R8:
    case GX_CTF_G8:
    case GX_CTF_B8:
        return GX_TF_I8;
    default:
        return 0xFFFFFFFFu;
    }
}

// The weights add up to 256, so after the shift white stays at 255 and no sum exceeds a byte.
static u8 Luma(const u8* c) {
    return u8((c[0] * 77 + c[1] * 150 + c[2] * 29) >> 8);
}
static u8 Four(u8 v) {
    return u8((v >> 4) * 17);
}
static u8 Five(u8 v) {
    return u8((v >> 3) << 3 | (v >> 5));
}
static u8 Six(u8 v) {
    return u8((v >> 2) << 2 | (v >> 6));
}
// Three bits need two repeats to fill a byte: 0xA0 gives a = 5, then 0xA0 | 0x14 | 0x02 = 0xB6.
static u8 Three(u8 v) {
    u32 a = v >> 5;
    return u8((a << 5) | (a << 2) | (a >> 1));
}

static void Set(u8* out, u8 r, u8 g, u8 b, u8 a) {
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = a;
}

bool GX_CopyTexel(u32 f, const u8* c, u8* out) {
    switch (f) {
    case GX_TF_RGBA8:
        Set(out, c[0], c[1], c[2], c[3]);
        return true;
    case GX_TF_RGB565:
        Set(out, Five(c[0]), Six(c[1]), Five(c[2]), 255);
        return true;
    case GX_TF_RGB5A3:
        // From 0xE0 up all three alpha bits would be set, so the texel is opaque with five-bit
        // colour; 0xDF takes four-bit colour and reads back alpha 0xDB.
        if (c[3] >= 0xE0)
            Set(out, Five(c[0]), Five(c[1]), Five(c[2]), 255);
        else
            Set(out, Four(c[0]), Four(c[1]), Four(c[2]), Three(c[3]));
        return true;
    case GX_TF_I8: {
        u8 i = Luma(c);
        Set(out, i, i, i, i);
        return true;
    }
    case GX_TF_I4: {
        u8 i = Four(Luma(c));
        Set(out, i, i, i, i);
        return true;
    }
    case GX_TF_IA8: {
        u8 i = Luma(c);
        Set(out, i, i, i, c[3]);
        return true;
    }
    case GX_TF_IA4: {
        u8 i = Four(Luma(c));
        Set(out, i, i, i, Four(c[3]));
        return true;
    }
    case GX_CTF_A8:
        Set(out, c[3], c[3], c[3], c[3]);
        return true;
    case GX_CTF_R4:
        Set(out, Four(c[0]), Four(c[0]), Four(c[0]), Four(c[0]));
        return true;
    case GX_CTF_RA4:
        Set(out, Four(c[0]), Four(c[0]), Four(c[0]), Four(c[3]));
        return true;
    case GX_CTF_RA8:
        Set(out, c[0], c[0], c[0], c[3]);
        return true;
    case GX_CTF_R8:
    case GX_CTF_G8:
    case GX_CTF_B8: {
        // Indexing relies on the three enumerators being consecutive in R, G, B order.
        u8 v = c[f - GX_CTF_R8];
        Set(out, v, v, v, v);
        return true;
    }
    default:
        return false;
    }
}

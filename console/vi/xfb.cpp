/*
 * Turns a YUV 4:2:2 frame buffer into an RGBA picture by mapping each output pixel back through
 * the pan window to one source pixel, whose own luma and pair-shared chroma go to the single-pixel
 * converter.
 */
#include "console/vi/xfb.h"

static u8 Clamp(int v) {
    return u8(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Fixed point with 8 fraction bits: 1.164 = 298, 1.596 = 409, 0.813 = 208, 0.391 = 100,
// 2.018 = 516.
void VI_YCbCrToRGB(u8 y, u8 cb, u8 cr, u8 rgb[3]) {
    int c = 298 * (int(y) - 16);
    int d = int(cb) - 128;
    int e = int(cr) - 128;
    rgb[0] = Clamp((c + 409 * e + 128) >> 8);
    rgb[1] = Clamp((c - 100 * d - 208 * e + 128) >> 8);
    rgb[2] = Clamp((c + 516 * d + 128) >> 8);
}

void VI_XfbToRGBA(const u8* xfb, u32 stride, u32 lines, const u16 pan[4], u8* rgba, int outWidth,
                  int outHeight) {
    // A zero pan size means the whole width or height.
    u32 panW = pan[2] ? pan[2] : stride, panH = pan[3] ? pan[3] : lines;
    for (int oy = 0; oy < outHeight; oy++) {
        u32 line = pan[1] + u32(u64(oy) * panH / u32(outHeight));
        for (int ox = 0; ox < outWidth; ox++) {
            u32 x = pan[0] + u32(u64(ox) * panW / u32(outWidth));
            u8* out = rgba + (size_t(oy) * outWidth + ox) * 4;
            out[3] = 255;
            if (line >= lines || x >= stride) {
                out[0] = out[1] = out[2] = 0;
                continue;
            }
            const u8* word = xfb + (size_t(line) * stride + (x & ~1u)) * 2;
            VI_YCbCrToRGB(word[(x & 1) ? 2 : 0], word[1], word[3], out);
        }
    }
}

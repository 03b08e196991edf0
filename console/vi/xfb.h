// The external frame buffer's pixel format: YUV 4:2:2, each 32-bit word two pixels as the
// bytes Y0, Cb, Y1, Cr (studio range, Y 16 black to 235 white).
#pragma once
#include "console/types.h"

// One pixel to RGB (ITU-R BT.601, studio range), each channel clamped to 0..255.
void VI_YCbCrToRGB(u8 y, u8 cb, u8 cr, u8 rgb[3]);
// The part of a frame buffer that the pan window shows (x, y, width, height in frame-buffer
// pixels and lines), scaled to an outWidth x outHeight RGBA picture (alpha 255), nearest
// sample. `stride` is the frame buffer's width in pixels, `lines` its height.
void VI_XfbToRGBA(const u8* xfb, u32 stride, u32 lines, const u16 pan[4], u8* rgba, int outWidth,
                  int outHeight);

// The boot logo: our own 128 x 128 picture, made in code as an 8-bit BMP image (a 54-byte
// header, a 256-entry blue-green-red-spare palette, then rows from the bottom up) so that the
// start-up writes it exactly as it would write a logo file.
#include <cmath>
#include <cstring>

#include "engine/render/gp.h"

static void Put16(u8* p, u32 v) {
    p[0] = u8(v);
    p[1] = u8(v >> 8);
}
static void Put32(u8* p, u32 v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

enum { kBackground, kPlate, kRim, kGear, kLetter, kEye };

// The picture at (x, y), y down: a rounded plate, a cog wheel, and a "D" whose bowl is a
// robot dog's round head with one lit eye.
static u8 LogoPixel(int x, int y) {
    float fx = x + 0.5f - 64.0f, fy = y + 0.5f - 64.0f;
    float ax = std::fabs(fx) - 48.0f, ay = std::fabs(fy) - 48.0f;
    float out = std::sqrt(std::fmax(ax, 0.0f) * std::fmax(ax, 0.0f) +
                          std::fmax(ay, 0.0f) * std::fmax(ay, 0.0f));
    float plate =
        out + std::fmin(std::fmax(ax, ay), 0.0f) - 12.0f; // rounded square, corner radius 12
    if (plate > 0.0f) return kBackground;
    if (plate > -3.0f) return kRim;
    float r = std::sqrt(fx * fx + fy * fy);
    float angle = std::atan2(fy, fx);
    float teeth = std::cos(angle * 10.0f) > 0.3f ? 6.0f : 0.0f;
    if (r > 36.0f && r < 42.0f + teeth) return kGear;
    // The letter: an upright bar and a half ring, centred.
    float lx = fx + 6.0f, ly = fy;
    if (lx > -14.0f && lx < -6.0f && std::fabs(ly) < 24.0f) return kLetter;
    if (lx >= -6.0f) {
        float dr = std::sqrt((lx + 6.0f) * (lx + 6.0f) * 1.6f + ly * ly);
        if (dr > 16.0f && dr < 24.0f) return kLetter;
        if (std::fabs(lx - 4.0f) < 3.0f && std::fabs(ly + 4.0f) < 3.0f) return kEye;
    }
    return kPlate;
}

void GP_MakeLogoImage(u8* bmp) {
    memset(bmp, 0, kGPLogoImageSize);
    bmp[0] = 'B';
    bmp[1] = 'M';
    Put32(bmp + 2, kGPLogoImageSize);
    Put32(bmp + 10, 54 + 1024);
    Put32(bmp + 14, 40);
    Put32(bmp + 18, 128);
    Put32(bmp + 22, 128);
    Put16(bmp + 26, 1);
    Put16(bmp + 28, 8);
    Put32(bmp + 34, 128 * 128);
    Put32(bmp + 46, 256);
    static const u8 kPalette[6][3] = {{0, 0, 0},      {28, 52, 84},    {120, 170, 220},
                                      {236, 136, 40}, {245, 245, 240}, {90, 230, 255}};
    for (int i = 0; i < 6; i++) {
        u8* e = bmp + 54 + 4 * i;
        e[0] = kPalette[i][2];
        e[1] = kPalette[i][1];
        e[2] = kPalette[i][0];
    }
    u8* rows = bmp + 54 + 1024;
    for (int row = 0; row < 128; row++)
        for (int x = 0; x < 128; x++)
            rows[row * 128 + x] = LogoPixel(x, 127 - row);
}

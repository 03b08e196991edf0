/*
 * Converts 8-bit RGBA pictures into tiled big-endian texture data, as 16-bit RGB5A3 or
 * block-compressed CMPR, and wraps it in a container. Tex_MakeTexFile puts a 32-byte header before
 * one RGB5A3 picture or a chain of CMPR levels, each halved from the one before; Tex_MakeIconTpl
 * builds a TPL with a single RGB5A3 image. Texels are fetched through At, whose clamping lets the
 * encoders walk whole tiles over pictures of any size. The two container functions check the sides
 * first and answer bad ones with a message and an empty vector.
 */
#include "tools/tex/texwriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

// The texel at (x, y), the nearest edge texel for places beyond the picture (partial tiles).
const uint8_t* At(const uint8_t* rgba, int w, int h, int x, int y) {
    // Just the upper side is clamped; callers must pass coordinates of 0 or more, which holds as
    // they count up from 0.
    x = std::min(x, w - 1);
    y = std::min(y, h - 1);
    return rgba + 4 * (size_t(y) * size_t(w) + size_t(x));
}

// Scales 0..255 to 0..maxOut, rounding to the nearest step, so 255 maps exactly to maxOut. With
// maxOut 31, 128 gives 4095 / 255 = 16.
int Round(int v, int maxOut) {
    return (v * maxOut + 127) / 255;
}

// The top bit selects the layout: set for an opaque texel with 5 bits per colour, clear for 3 bits
// of alpha and 4 per colour. Alpha from 237 up rounds to 7 and is stored as opaque, gaining the
// finer colours.
uint16_t PackRGB5A3(const uint8_t* c) {
    int a3 = Round(c[3], 7);
    if (a3 == 7)
        return uint16_t(0x8000 | Round(c[0], 31) << 10 | Round(c[1], 31) << 5 | Round(c[2], 31));
    return uint16_t(a3 << 12 | Round(c[0], 15) << 8 | Round(c[1], 15) << 4 | Round(c[2], 15));
}

bool IsPowerOfTwo(int v) {
    // v & (v - 1) clears the lowest set bit, leaving 0 only if there was just one: 8 & 7 is 0, 12
    // & 11 is 8.
    return v > 0 && (v & (v - 1)) == 0;
}

// ---- CMPR ----

struct Colour {
    int r, g, b;
};

uint16_t Pack565(const float* c) {
    auto q = [](float v, int levels) {
        // The clamp is needed because end colours found along a fitted axis can fall outside
        // 0..255.
        int i = int(std::lround(std::clamp(v, 0.0f, 255.0f) * levels / 255.0f));
        return std::clamp(i, 0, levels);
    };
    return uint16_t(q(c[0], 31) << 11 | q(c[1], 63) << 5 | q(c[2], 31));
}

Colour Unpack565(uint16_t v) {
    int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    // The top bits are repeated at the bottom so that the full range is reached: 31 becomes 255,
    // where a plain shift would stop at 248.
    return Colour{(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// The squared distance is enough, as the results are only compared with each other.
int Distance(const Colour& a, const uint8_t* p) {
    int dr = a.r - p[0], dg = a.g - p[1], db = a.b - p[2];
    return dr * dr + dg * dg + db * db;
}

// The palette the decoder builds from the two end colours.
void Palette(uint16_t c0, uint16_t c1, Colour pal[4]) {
    pal[0] = Unpack565(c0);
    pal[1] = Unpack565(c1);
    // The order of the packed values, not a flag, selects the mode, so swapping the two colours
    // changes what indices 2 and 3 mean.
    if (c0 > c1) {
        pal[2] = {(2 * pal[0].r + pal[1].r) / 3, (2 * pal[0].g + pal[1].g) / 3,
                  (2 * pal[0].b + pal[1].b) / 3};
        pal[3] = {(pal[0].r + 2 * pal[1].r) / 3, (pal[0].g + 2 * pal[1].g) / 3,
                  (pal[0].b + 2 * pal[1].b) / 3};
    } else {
        pal[2] = {(pal[0].r + pal[1].r) / 2, (pal[0].g + pal[1].g) / 2, (pal[0].b + pal[1].b) / 2};
        pal[3] = {0, 0, 0};
    }
}

// Two end colours along the principal axis of the block's opaque texels.
void EndColours(const uint8_t* px[16], const bool opaque[16], float lo[3], float hi[3]) {
    // At least one texel must be opaque, or the mean would divide by zero; EncodeBlock checks this
    // before calling.
    float mean[3] = {0, 0, 0};
    int n = 0;
    for (int i = 0; i < 16; i++) {
        if (!opaque[i]) continue;
        for (int c = 0; c < 3; c++)
            mean[c] += px[i][c];
        n++;
    }
    for (float& m : mean)
        m /= float(n);
    float cov[3][3] = {};
    for (int i = 0; i < 16; i++) {
        if (!opaque[i]) continue;
        float d[3] = {px[i][0] - mean[0], px[i][1] - mean[1], px[i][2] - mean[2]};
        for (int a = 0; a < 3; a++)
            for (int b = 0; b < 3; b++)
                cov[a][b] += d[a] * d[b];
    }
    // Power iteration: multiplying repeatedly by the covariance matrix and normalising turns the
    // axis towards the direction in which the colours spread most.
    float axis[3] = {1.0f, 1.0f, 1.0f};
    for (int iter = 0; iter < 8; iter++) {
        float next[3];
        for (int a = 0; a < 3; a++)
            next[a] = cov[a][0] * axis[0] + cov[a][1] * axis[1] + cov[a][2] * axis[2];
        float len = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
        // In a block of one colour the covariance is zero. Leaving here avoids a division by zero,
        // and both end colours then come out as the mean.
        if (len < 1e-6f) break;
        for (int a = 0; a < 3; a++)
            axis[a] = next[a] / len;
    }
    float tMin = 1e30f, tMax = -1e30f;
    for (int i = 0; i < 16; i++) {
        if (!opaque[i]) continue;
        // Position of the texel along the axis, measured from the mean; the smallest and largest
        // become the two ends.
        float t = (px[i][0] - mean[0]) * axis[0] + (px[i][1] - mean[1]) * axis[1] +
                  (px[i][2] - mean[2]) * axis[2];
        tMin = std::min(tMin, t);
        tMax = std::max(tMax, t);
    }
    for (int c = 0; c < 3; c++) {
        lo[c] = mean[c] + tMin * axis[c];
        hi[c] = mean[c] + tMax * axis[c];
    }
}

// One 4 x 4 block: two big-endian 565 colours, then a byte of 2-bit indices per row, the
// leftmost texel in the top bits.
void EncodeBlock(const uint8_t* rgba, int w, int h, int x0, int y0, uint8_t* out) {
    const uint8_t* px[16];
    bool opaque[16];
    bool anyOpaque = false, anyClear = false;
    for (int i = 0; i < 16; i++) {
        px[i] = At(rgba, w, h, x0 + i % 4, y0 + i / 4);
        // This format has just opaque or clear texels, so alpha is cut at 128.
        opaque[i] = px[i][3] >= 128;
        anyOpaque |= opaque[i];
        anyClear |= !opaque[i];
    }
    // A fully clear block keeps both colours at 0, which selects the mode with a transparent
    // entry.
    uint16_t c0 = 0, c1 = 0;
    if (anyOpaque) {
        float lo[3], hi[3];
        EndColours(px, opaque, lo, hi);
        c0 = Pack565(hi);
        c1 = Pack565(lo);
    }
    // Four colours need c0 > c1, three colours and transparency c0 <= c1.
    if (anyClear ? c0 > c1 : c0 < c1) std::swap(c0, c1);
    Colour pal[4];
    Palette(c0, c1, pal);
    // Even an opaque block can end with c0 == c1 when its colours pack alike. Index 3 would then
    // be transparent, so it must be left out of the search.
    int usable = c0 > c1 ? 4 : 3;
    out[0] = uint8_t(c0 >> 8);
    out[1] = uint8_t(c0);
    out[2] = uint8_t(c1 >> 8);
    out[3] = uint8_t(c1);
    for (int y = 0; y < 4; y++) {
        uint8_t bits = 0;
        for (int x = 0; x < 4; x++) {
            // Clear texels keep index 3. That entry is transparent here because a block with any
            // clear texel was ordered c0 <= c1 above.
            int i = y * 4 + x, best = 3;
            if (opaque[i]) {
                best = 0;
                for (int k = 1; k < usable; k++)
                    if (Distance(pal[k], px[i]) < Distance(pal[best], px[i])) best = k;
            }
            // Indices 0, 1, 2, 3 from left to right give the byte 0x1B.
            bits = uint8_t(bits | best << (6 - 2 * x));
        }
        out[4 + y] = bits;
    }
}

} // namespace

// Stores 4 x 4 tiles of 32 bytes, row by row. Sides are rounded up to whole tiles, so a 5 x 4
// picture takes two tiles, 64 bytes.
std::vector<uint8_t> Tex_EncodeRGB5A3(const uint8_t* rgba, int w, int h) {
    std::vector<uint8_t> out;
    for (int ty = 0; ty < h; ty += 4)
        for (int tx = 0; tx < w; tx += 4)
            for (int i = 0; i < 16; i++) {
                uint16_t v = PackRGB5A3(At(rgba, w, h, tx + i % 4, ty + i / 4));
                out.push_back(uint8_t(v >> 8));
                out.push_back(uint8_t(v));
            }
    return out;
}

// Tiles are 8 x 8 and hold four blocks of 8 bytes in the order top left, top right, bottom left,
// bottom right.
std::vector<uint8_t> Tex_EncodeCMPR(const uint8_t* rgba, int w, int h) {
    std::vector<uint8_t> out;
    for (int ty = 0; ty < h; ty += 8)
        for (int tx = 0; tx < w; tx += 8)
            for (int sub = 0; sub < 4; sub++) {
                uint8_t block[8];
                EncodeBlock(rgba, w, h, tx + (sub & 1) * 4, ty + (sub >> 1) * 4, block);
                out.insert(out.end(), block, block + 8);
            }
    return out;
}

std::vector<uint8_t> Tex_HalvePicture(const uint8_t* rgba, int w, int h) {
    // A side of 1 stays 1, and At then supplies the same texel for both halves of the pair. With
    // an odd side above 1 the last row or column is left out.
    int hw = std::max(1, w / 2), hh = std::max(1, h / 2);
    std::vector<uint8_t> out(size_t(hw) * size_t(hh) * 4);
    for (int y = 0; y < hh; y++)
        for (int x = 0; x < hw; x++)
            for (int c = 0; c < 4; c++) {
                int sum = At(rgba, w, h, 2 * x, 2 * y)[c] + At(rgba, w, h, 2 * x + 1, 2 * y)[c] +
                          At(rgba, w, h, 2 * x, 2 * y + 1)[c] +
                          At(rgba, w, h, 2 * x + 1, 2 * y + 1)[c];
                // Adding 2 before the division rounds the mean of the four texels to the nearest
                // value.
                out[4 * (size_t(y) * size_t(hw) + size_t(x)) + size_t(c)] = uint8_t((sum + 2) / 4);
            }
    return out;
}

std::vector<uint8_t> Tex_MakeTexFile(const uint8_t* rgba, int w, int h, TexFormat format,
                                     std::string* error) {
    if (w < 1 || h < 1 || w > 1024 || h > 1024) {
        *error = "a texture's sides must be 1 to 1024 pixels";
        return {};
    }
    // With these limits every level written below has sides that are multiples of 8, so no CMPR
    // tile is partial.
    if (format == TexFormat::CMPR && (!IsPowerOfTwo(w) || !IsPowerOfTwo(h) || std::min(w, h) < 8)) {
        *error = "a CMPR texture needs power-of-two sides, the shorter at least 8";
        return {};
    }
    std::vector<uint8_t> file(32, 0);
    Put32(file, 0, format == TexFormat::CMPR ? 2 : 0);
    Put32(file, 4, uint32_t(w));
    Put32(file, 8, uint32_t(h));
    if (format == TexFormat::RGB5A3) {
        std::vector<uint8_t> t = Tex_EncodeRGB5A3(rgba, w, h);
        file.insert(file.end(), t.begin(), t.end());
        return file;
    }
    // Levels down to the one whose shorter side is 8.
    std::vector<uint8_t> level(rgba, rgba + size_t(w) * size_t(h) * 4);
    // A 64 x 16 picture yields the levels 64 x 16 and 32 x 8, then stops. The header gets no level
    // count; the number follows from the sides.
    for (int lw = w, lh = h;; lw /= 2, lh /= 2) {
        std::vector<uint8_t> t = Tex_EncodeCMPR(level.data(), lw, lh);
        file.insert(file.end(), t.begin(), t.end());
        if (std::min(lw, lh) <= 8) break;
        // lw and lh still describe the current level here; the loop header halves them afterwards.
        level = Tex_HalvePicture(level.data(), lw, lh);
    }
    return file;
}

std::vector<uint8_t> Tex_MakeIconTpl(const uint8_t* rgba, int w, int h, std::string* error) {
    if (w != 32 || h != 32) {
        *error = "the icon must be 32 x 32 pixels";
        return {};
    }
    // The image header starts at 0x14 and runs to 0x38; the texels begin at 0x40 to lie on a
    // 32-byte boundary.
    const uint32_t kHeaderAt = 0x14, kDataAt = 0x40;
    std::vector<uint8_t> file(kDataAt, 0);
    Put32(file, 0, 0x0020AF30); // the format's version word
    Put32(file, 4, 1);          // one image
    Put32(file, 8, 0x0C);       // image table
    // The single table entry is a pair of offsets, image header and colour table.
    Put32(file, 0x0C, kHeaderAt);
    Put32(file, 0x10, 0); // no colour table
    Put16(file, kHeaderAt, 32);
    Put16(file, kHeaderAt + 2, 32);
    Put32(file, kHeaderAt + 4, 5); // RGB5A3
    Put32(file, kHeaderAt + 8, kDataAt);
    Put32(file, kHeaderAt + 12, 0); // wrap s: clamp
    Put32(file, kHeaderAt + 16, 0); // wrap t: clamp
    Put32(file, kHeaderAt + 20, 1); // minifying filter: linear
    Put32(file, kHeaderAt + 24, 1); // magnifying filter: linear
    // LOD bias 0.0, edge LOD off, LOD range 0..0, packed: all zero bytes.
    std::vector<uint8_t> t = Tex_EncodeRGB5A3(rgba, w, h);
    // The 64 tiles of 32 bytes add 2048 bytes, so the icon file is always 2112 bytes long.
    file.insert(file.end(), t.begin(), t.end());
    return file;
}

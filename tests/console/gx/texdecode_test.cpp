#include <gtest/gtest.h>

#include <vector>

#include "console/gx/gxenum.h"
#include "console/gx/texdecode.h"

namespace {

std::vector<u8> Decode(u32 fmt, const std::vector<u8>& src, u32 w, u32 h, bool* ok = nullptr) {
    std::vector<u8> rgba(w * h * 4);
    bool r = GX_DecodeTexture(fmt, src.data(), u32(src.size()), w, h, rgba.data());
    if (ok) *ok = r;
    return rgba;
}

const u8* Px(const std::vector<u8>& rgba, u32 w, u32 x, u32 y) {
    return &rgba[4 * (y * w + x)];
}

TEST(TextureDecode, RGB5A3BothEncodings) {
    std::vector<u8> tile(32, 0);
    tile[0] = 0xFC;
    tile[1] = 0x00; // opaque: top bit, red 31
    tile[2] = 0x3F;
    tile[3] = 0x0F; // alpha 3 of 7, red 15, green 0, blue 15
    auto rgba = Decode(GX_TF_RGB5A3, tile, 4, 4);
    const u8* a = Px(rgba, 4, 0, 0);
    EXPECT_EQ(a[0], 255);
    EXPECT_EQ(a[1], 0);
    EXPECT_EQ(a[2], 0);
    EXPECT_EQ(a[3], 255);
    const u8* b = Px(rgba, 4, 1, 0);
    EXPECT_EQ(b[0], 255);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 255);
    EXPECT_EQ(b[3], (3 << 5) | (3 << 2) | (3 >> 1));
}

TEST(TextureDecode, RGBA8TileHoldsARThenGB) {
    std::vector<u8> tile(64, 0);
    // Texel 5 (x 1, y 1): alpha/red in the first half, green/blue in the second.
    tile[10] = 0x80;
    tile[11] = 0x11;
    tile[32 + 10] = 0x22;
    tile[32 + 11] = 0x33;
    auto rgba = Decode(GX_TF_RGBA8, tile, 4, 4);
    const u8* p = Px(rgba, 4, 1, 1);
    EXPECT_EQ(p[0], 0x11);
    EXPECT_EQ(p[1], 0x22);
    EXPECT_EQ(p[2], 0x33);
    EXPECT_EQ(p[3], 0x80);
    // Round trip through the encoder.
    std::vector<u8> back(64);
    ASSERT_TRUE(GX_EncodeTexture(GX_TF_RGBA8, rgba.data(), 4, 4, back.data()));
    EXPECT_EQ(back, tile);
}

// An 8x8 CMPR tile: four 4x4 blocks (top-left, top-right, bottom-left, bottom-right).
TEST(TextureDecode, CmprFourAndThreeColourModes) {
    std::vector<u8> tile(32, 0);
    // Block 0, four colours: c0 white > c1 black; row 0 indices 0, 1, 2, 3.
    tile[0] = 0xFF;
    tile[1] = 0xFF;
    tile[2] = 0x00;
    tile[3] = 0x00;
    tile[4] = 0x1B;
    // Block 1, three colours: c0 black <= c1 red; row 0 indices 0, 1, 2, 3.
    tile[8] = 0x00;
    tile[9] = 0x00;
    tile[10] = 0xF8;
    tile[11] = 0x00;
    tile[12] = 0x1B;
    auto rgba = Decode(GX_TF_CMPR, tile, 8, 8);
    EXPECT_EQ(Px(rgba, 8, 0, 0)[0], 255);
    EXPECT_EQ(Px(rgba, 8, 1, 0)[0], 0);
    EXPECT_EQ(Px(rgba, 8, 2, 0)[0], 170); // two thirds white
    EXPECT_EQ(Px(rgba, 8, 3, 0)[0], 85);
    EXPECT_EQ(Px(rgba, 8, 3, 0)[3], 255);
    EXPECT_EQ(Px(rgba, 8, 4, 0)[0], 0);
    EXPECT_EQ(Px(rgba, 8, 5, 0)[0], 255);
    EXPECT_EQ(Px(rgba, 8, 6, 0)[0], 127); // the half-way colour
    EXPECT_EQ(Px(rgba, 8, 7, 0)[3], 0);   // index 3 is transparent in three-colour mode
    EXPECT_EQ(GX_TexelBytes(GX_TF_CMPR, 8, 8), 32u);
    EXPECT_EQ(GX_TexelBytes(GX_TF_CMPR, 4, 4), 32u); // a whole tile even for one block
}

TEST(TextureDecode, I8AndA8AndRGB565) {
    std::vector<u8> i8(32);
    for (int i = 0; i < 32; i++)
        i8[i] = u8(i * 8);
    auto a = Decode(GX_TF_I8, i8, 8, 4);
    EXPECT_EQ(Px(a, 8, 7, 3)[0], 31 * 8);
    EXPECT_EQ(Px(a, 8, 7, 3)[3], 31 * 8);
    std::vector<u8> back(32);
    ASSERT_TRUE(GX_EncodeTexture(GX_CTF_A8, a.data(), 8, 4, back.data()));
    EXPECT_EQ(back, i8);
    std::vector<u8> rgb565(32, 0);
    rgb565[0] = 0x07;
    rgb565[1] = 0xE0; // green
    auto c = Decode(GX_TF_RGB565, rgb565, 4, 4);
    EXPECT_EQ(Px(c, 4, 0, 0)[1], 255);
    EXPECT_EQ(Px(c, 4, 0, 0)[0], 0);
}

TEST(TextureDecode, ShortDataAndUnknownFormatsGiveMagenta) {
    bool ok = true;
    auto rgba = Decode(GX_TF_RGBA8, std::vector<u8>(63), 4, 4, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Px(rgba, 4, 3, 3)[0], 255);
    EXPECT_EQ(Px(rgba, 4, 3, 3)[1], 0);
    EXPECT_EQ(Px(rgba, 4, 3, 3)[2], 255);
    Decode(0x9 /* C8 needs a palette */, std::vector<u8>(64), 4, 4, &ok);
    EXPECT_FALSE(ok);
}

std::vector<u8> Decode(u32 fmt, const std::vector<u8>& src, u32 w, u32 h, const GXPalette& pal) {
    std::vector<u8> rgba(w * h * 4);
    EXPECT_TRUE(GX_DecodeTexture(fmt, src.data(), u32(src.size()), w, h, rgba.data(), &pal));
    return rgba;
}

void PutBE16(std::vector<u8>& v, size_t at, u16 x) {
    v[at] = u8(x >> 8);
    v[at + 1] = u8(x);
}

void ExpectPx(const std::vector<u8>& rgba, u32 w, u32 x, u32 y, u8 r, u8 g, u8 b, u8 a) {
    const u8* p = Px(rgba, w, x, y);
    EXPECT_EQ(p[0], r) << x << "," << y;
    EXPECT_EQ(p[1], g) << x << "," << y;
    EXPECT_EQ(p[2], b) << x << "," << y;
    EXPECT_EQ(p[3], a) << x << "," << y;
}

// C4: one 8x8 tile, rows of four bytes, the high nibble first; RGB565 palette.
TEST(TextureDecode, C4WithRGB565Palette) {
    std::vector<u8> lut(32);
    PutBE16(lut, 2 * 1, 0xF800);  // red
    PutBE16(lut, 2 * 2, 0x07E0);  // green
    PutBE16(lut, 2 * 15, 0x001F); // blue
    std::vector<u8> tex(32, 0);
    tex[0] = 0x12;         // (0,0) = 1, (1,0) = 2
    tex[3] = 0x0F;         // (6,0) = 0, (7,0) = 15
    tex[7 * 4 + 3] = 0xF1; // (6,7) = 15, (7,7) = 1
    auto c = Decode(GX_TF_C4, tex, 8, 8, GXPalette{lut.data(), GX_TL_RGB565, 16});
    ExpectPx(c, 8, 0, 0, 255, 0, 0, 255);
    ExpectPx(c, 8, 1, 0, 0, 255, 0, 255);
    ExpectPx(c, 8, 6, 0, 0, 0, 0, 255);
    ExpectPx(c, 8, 7, 0, 0, 0, 255, 255);
    ExpectPx(c, 8, 6, 7, 0, 0, 255, 255);
    ExpectPx(c, 8, 7, 7, 255, 0, 0, 255);
}

// C8: 8x4 tiles left to right; IA8 palette entries hold alpha high, intensity low.
TEST(TextureDecode, C8WithIA8PaletteAcrossTiles) {
    std::vector<u8> lut(2 * 256);
    PutBE16(lut, 2 * 7, 0x80C0);
    PutBE16(lut, 2 * 200, 0xFF10);
    std::vector<u8> tex(GX_TexelBytes(GX_TF_C8, 16, 4), 0);
    ASSERT_EQ(tex.size(), 64u);
    tex[3 * 8 + 5] = 7;        // tile 0, (5,3)
    tex[32 + 0 * 8 + 2] = 200; // tile 1, (10,0)
    auto c = Decode(GX_TF_C8, tex, 16, 4, GXPalette{lut.data(), GX_TL_IA8, 256});
    ExpectPx(c, 16, 5, 3, 0xC0, 0xC0, 0xC0, 0x80);
    ExpectPx(c, 16, 10, 0, 0x10, 0x10, 0x10, 0xFF);
    ExpectPx(c, 16, 0, 0, 0, 0, 0, 0);
}

// C14X2: 4x4 tiles of 16-bit indices whose top two bits are ignored; RGB5A3 palette; an
// index past the loaded entries reads as a zero entry.
TEST(TextureDecode, C14X2WithRGB5A3PaletteAndShortPalette) {
    std::vector<u8> lut(2 * 301);
    PutBE16(lut, 2 * 300, 0xFFE0); // opaque yellow
    PutBE16(lut, 2 * 5, 0x4F00);   // alpha 4 of 7, red 15
    std::vector<u8> tex(32, 0);
    PutBE16(tex, 0, 0xC000 | 300);
    PutBE16(tex, 2, 5);
    PutBE16(tex, 2 * 15, 9000);
    auto c = Decode(GX_TF_C14X2, tex, 4, 4, GXPalette{lut.data(), GX_TL_RGB5A3, 301});
    ExpectPx(c, 4, 0, 0, 255, 255, 0, 255);
    ExpectPx(c, 4, 1, 0, 255, 0, 0, 0x92);
    ExpectPx(c, 4, 3, 3, 0, 0, 0, 0);
    bool ok = true;
    Decode(GX_TF_C14X2, tex, 4, 4, &ok); // no palette
    EXPECT_FALSE(ok);
}

TEST(TextureDecode, SixBitFrameBufferAlpha) {
    EXPECT_EQ(GX_Expand6(0x40), 65);
    EXPECT_EQ(GX_Expand6(0x7F), 125);
    EXPECT_EQ(GX_Expand6(0x1C), 28);
    EXPECT_EQ(GX_Expand6(0xFF), 255);
    EXPECT_EQ(GX_Expand6(0x00), 0);
}

} // namespace

// Texture palette files: images and colour tables read in place, damaged files refused.
#include "console/tpl/tpl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a small texture palette file in memory, big-endian byte by byte, and checks the reader
// against it. The first test reads both images and compares sizes, offsets and in-place pointers
// with the layout; the second checks texture byte sizes alone. The last spoils one field of a new
// copy at a time and expects a refusal.
void Put32(std::vector<u8>& b, size_t at, u32 v) {
    b[at] = u8(v >> 24), b[at + 1] = u8(v >> 16), b[at + 2] = u8(v >> 8), b[at + 3] = u8(v);
}
void Put16(std::vector<u8>& b, size_t at, u16 v) {
    b[at] = u8(v >> 8), b[at + 1] = u8(v);
}

// Two images: a 32 x 32 RGB5A3 icon and an 8 x 4 C8 image with a 4-entry colour table.
// Layout: header 0, table 12, image headers 28 and 64, colour table 100, texels 128 (2048
// bytes) and 2176 (32 bytes), colours 2208 (8 bytes).
std::vector<u8> MakeTpl() {
    // The buffer ends exactly with the colours, 2208 + 8 = 2216, so moving them up even 4 bytes
    // runs past the end.
    std::vector<u8> b(2216, 0);
    Put32(b, 0, TPL_VERSION);
    Put32(b, 4, 2);
    Put32(b, 8, 12);
    Put32(b, 12, 28);
    // A colour table offset of 0 means the image has none; the read must then report 0 entries.
    Put32(b, 16, 0);
    Put32(b, 20, 64);
    Put32(b, 24, 100);
    Put16(b, 28, 32);
    Put16(b, 30, 32);
    Put32(b, 32, TPL_TF_RGB5A3);
    Put32(b, 36, 128);
    Put32(b, 40, 1);          // wrap S: repeat
    Put32(b, 56, 0x3F800000); // LOD bias 1.0
    b[63] = 1;                // unpacked
    // Height is stored before width. The square icon can't show a swap of the two, but this 4 then
    // 8 can.
    Put16(b, 64, 4);
    Put16(b, 66, 8);
    Put32(b, 68, TPL_TF_C8);
    Put32(b, 72, 2176);
    Put16(b, 100, 4);
    Put32(b, 104, 2); // colours in RGB5A3
    Put32(b, 108, 2208);
    for (int i = 0; i < 2048; i++)
        b[size_t(128 + i)] = u8(i);
    return b;
}

TEST(Tpl, ReadsImagesAndColourTables) {
    std::vector<u8> f = MakeTpl();
    ASSERT_EQ(TPL_ImageCount(f.data(), u32(f.size())), 2);
    TPLHeader h;
    TPLClutHeader c;
    ASSERT_TRUE(TPL_GetImage(f.data(), u32(f.size()), 0, &h, &c));
    EXPECT_EQ(h.width, 32);
    EXPECT_EQ(h.height, 32);
    EXPECT_EQ(h.format, TPL_TF_RGB5A3);
    EXPECT_EQ(h.dataSize, 2048u);
    EXPECT_EQ(h.data, f.data() + 128);
    EXPECT_EQ(h.wrapS, 1u);
    EXPECT_EQ(h.LODBias, 1.0f);
    EXPECT_EQ(h.unpacked, 1);
    EXPECT_EQ(c.numEntries, 0);
    ASSERT_TRUE(TPL_GetImage(f.data(), u32(f.size()), 1, &h, &c));
    EXPECT_EQ(h.width, 8);
    EXPECT_EQ(h.height, 4);
    EXPECT_EQ(h.dataSize, 32u);
    EXPECT_EQ(c.numEntries, 4);
    EXPECT_EQ(c.format, 2u);
    EXPECT_EQ(c.data, f.data() + 2208);
    EXPECT_FALSE(TPL_GetImage(f.data(), u32(f.size()), 2, &h, &c));
}

TEST(Tpl, TextureSizesFollowTheTiles) {
    struct Case {
        u32 format, w, h, size;
    } cases[] = {
        {TPL_TF_I4, 8, 8, 32},      {TPL_TF_I4, 9, 8, 64},         {TPL_TF_I8, 8, 4, 32},
        {TPL_TF_IA8, 4, 4, 32},     {TPL_TF_RGB5A3, 32, 32, 2048}, {TPL_TF_RGBA8, 4, 4, 64},
        {TPL_TF_CMPR, 16, 16, 128}, {TPL_TF_C14X2, 5, 5, 128},     {7, 4, 4, 0},
    };
    // Sizes count whole tiles: 9 x 8 in I4 needs a second 32-byte tile, so 64, and 5 x 5 in C14X2
    // takes four, so 128.
    for (const Case& c : cases)
        EXPECT_EQ(TPL_TextureSize(c.format, c.w, c.h), c.size) << c.format << " " << c.w;
}

TEST(Tpl, DamagedFilesAreRefused) {
    struct Damage {
        const char* what;
        size_t at;
        u32 value;
        bool count; // the damage already shows in the image count
    } damages[] = {
        {"magic", 0, 0x12345678, true},
        {"image count past the end", 4, 0x40000000, true},
        {"image table past the end", 8, 0xFFFFFFF0, true},
        {"image header past the end", 12, 2200, false},
        {"texels past the end", 36, 1000, false},
        {"unknown format", 32, 7, false},
    };
    // Two values would wrap in 32-bit sums: 0x40000000 entries of 8 bytes come to 0, as does
    // 0xFFFFFFF0 + 16. The header at 2200 starts inside the file, but its 36 bytes run past 2216.
    for (const Damage& d : damages) {
        std::vector<u8> f = MakeTpl();
        Put32(f, d.at, d.value);
        TPLHeader h;
        EXPECT_EQ(TPL_ImageCount(f.data(), u32(f.size())) < 0, d.count) << d.what;
        EXPECT_FALSE(TPL_GetImage(f.data(), u32(f.size()), 0, &h, nullptr)) << d.what;
    }
    std::vector<u8> f = MakeTpl();
    Put32(f, 108, 2212); // the colours run past the end
    TPLHeader h;
    TPLClutHeader c;
    EXPECT_FALSE(TPL_GetImage(f.data(), u32(f.size()), 1, &h, &c));
    // With no colour table asked for, the same image is still accepted.
    EXPECT_TRUE(TPL_GetImage(f.data(), u32(f.size()), 1, &h, nullptr));
    EXPECT_EQ(TPL_ImageCount(f.data(), 8), -1);
}

} // namespace

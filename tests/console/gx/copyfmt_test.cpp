// Texture copy formats: what each keeps of an EFB pixel, and that the texel it makes
// survives being written in its storage layout and read back (the GPU keeps copies as
// decoded texels and encodes them only when the CPU reads the memory).
#include <gtest/gtest.h>

#include <vector>

#include "console/gx/copyfmt.h"
#include "console/gx/gxenum.h"
#include "console/gx/texdecode.h"

namespace {

const u32 kFormats[] = {GX_TF_I4,     GX_TF_I8,    GX_TF_IA4, GX_TF_IA8, GX_TF_RGB565,
                        GX_TF_RGB5A3, GX_TF_RGBA8, GX_CTF_A8, GX_CTF_R4, GX_CTF_RA4,
                        GX_CTF_RA8,   GX_CTF_R8,   GX_CTF_G8, GX_CTF_B8};

TEST(CopyFormat, TexelsOfAPixel) {
    const u8 px[4] = {0xC3, 0x5A, 0x21, 0x96};
    struct Case {
        u32 format;
        u8 want[4];
    } cases[] = {
        // Intensity is the luma (0xC3 * 77 + 0x5A * 150 + 0x21 * 29) >> 8 = 0x73.
        {GX_CTF_R4, {0xCC, 0xCC, 0xCC, 0xCC}},  {GX_CTF_RA4, {0xCC, 0xCC, 0xCC, 0x99}},
        {GX_CTF_RA8, {0xC3, 0xC3, 0xC3, 0x96}}, {GX_CTF_R8, {0xC3, 0xC3, 0xC3, 0xC3}},
        {GX_CTF_G8, {0x5A, 0x5A, 0x5A, 0x5A}},  {GX_CTF_B8, {0x21, 0x21, 0x21, 0x21}},
        {GX_CTF_A8, {0x96, 0x96, 0x96, 0x96}},  {GX_TF_IA8, {0x73, 0x73, 0x73, 0x96}},
        {GX_TF_IA4, {0x77, 0x77, 0x77, 0x99}},  {GX_TF_I4, {0x77, 0x77, 0x77, 0x77}},
    };
    for (const Case& c : cases) {
        u8 out[4];
        ASSERT_TRUE(GX_CopyTexel(c.format, px, out)) << c.format;
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(out[i], c.want[i]) << "format " << c.format << " channel " << i;
    }
    u8 out[4];
    EXPECT_FALSE(GX_CopyTexel(GX_TF_CMPR, px, out));
    EXPECT_EQ(GX_CopyStorageFormat(GX_TF_CMPR), 0xFFFFFFFFu);
    EXPECT_EQ(GX_CopyStorageFormat(GX_CTF_RA8), u32(GX_TF_IA8));
    EXPECT_EQ(GX_CopyStorageFormat(GX_CTF_G8), u32(GX_TF_I8));
}

TEST(CopyFormat, CopiedTexelsSurviveTheirStorageLayout) {
    const u32 w = 8, h = 8;
    std::vector<u8> efb(w * h * 4);
    for (size_t i = 0; i < efb.size(); i++)
        efb[i] = u8(i * 37 + 11);
    for (u32 f : kFormats) {
        std::vector<u8> texels(efb.size());
        for (u32 i = 0; i < w * h; i++)
            ASSERT_TRUE(GX_CopyTexel(f, &efb[4 * i], &texels[4 * i]));
        u32 storage = GX_CopyStorageFormat(f);
        std::vector<u8> bytes(GX_TexelBytes(storage, w, h));
        ASSERT_TRUE(GX_EncodeTexture(storage, texels.data(), w, h, bytes.data())) << f;
        std::vector<u8> back(efb.size());
        ASSERT_TRUE(GX_DecodeTexture(storage, bytes.data(), u32(bytes.size()), w, h, back.data()));
        EXPECT_EQ(back, texels) << "copy format " << f;
    }
}

} // namespace

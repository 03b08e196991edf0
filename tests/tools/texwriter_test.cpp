// The texture writer's files read back through the console's own decoders and the texture
// palette reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "console/gx/gxenum.h"
#include "console/gx/texdecode.h"
#include "console/tpl/tpl.h"
#include "engine/core/endian.h"
#include "tools/tex/texwriter.h"

namespace {

// Builds rows of four-byte texels from the top down, calling fn once for each channel, with c = 3
// for alpha.
std::vector<uint8_t> Picture(int w, int h, uint8_t (*fn)(int x, int y, int c)) {
    std::vector<uint8_t> p(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 4; c++)
                p[4 * (size_t(y) * size_t(w) + size_t(x)) + size_t(c)] = fn(x, y, c);
    return p;
}

// A refused decode is recorded as a failure but does not stop the test, because gtest's ASSERT
// macros need a function returning void.
std::vector<uint8_t> Decode(u32 format, const uint8_t* src, u32 size, int w, int h) {
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    EXPECT_TRUE(GX_DecodeTexture(format, src, size, u32(w), u32(h), out.data()));
    return out;
}

// The largest colour difference over the texels that are opaque in the reference b.
int WorstColourDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int worst = 0;
    // The alpha test sits in the inner loop's condition, so a texel whose reference alpha is below
    // 128 is passed over whole. Both pictures must have the same size.
    for (size_t i = 0; i < a.size(); i += 4)
        for (size_t c = 0; c < 3 && b[i + 3] >= 128; c++)
            worst = std::max(worst, std::abs(int(a[i + c]) - int(b[i + c])));
    return worst;
}

TEST(TexWriter, RGB5A3RoundTripsThroughTheDecoder) {
    // Values the format holds exactly come back unchanged: opaque 5-bit colours and
    // translucent 4-bit colours with 3-bit alpha, placed so that tiles and rows differ.
    auto pic = Picture(12, 8, [](int x, int y, int c) -> uint8_t {
        // Opaque and translucent texels alternate like a chessboard, so both of the format's
        // encodings occur side by side in every tile.
        bool opaque = (x + y) % 2 == 0;
        int v = (x * 7 + y * 13 + c * 5) % (opaque ? 32 : 16);
        if (c == 3) {
            // The value stops at 6 because 7 would expand to 255, which is full opacity. As an
            // example, 5 becomes 160 | 20 | 2 = 182.
            int a = ((x + y) / 2) % 7; // three bits, expanded as the decoder does
            return opaque ? 255 : uint8_t((a << 5) | (a << 2) | (a >> 1));
        }
        // Both expansions repeat the high bits in the low ones, so that full scale reaches 255:
        // the 5-bit 19 becomes 152 | 4 = 156, and the 4-bit 9 becomes 9 * 17 = 153.
        return opaque ? uint8_t(v << 3 | v >> 2) : uint8_t(v * 17);
    });
    std::string error;
    std::vector<uint8_t> file = Tex_MakeTexFile(pic.data(), 12, 8, TexFormat::RGB5A3, &error);
    ASSERT_EQ(file.size(), 32u + 12 * 8 * 2) << error;
    // The first header word counts the levels below the base: none here, two in the CMPR test.
    // Width and height follow, all big-endian.
    EXPECT_EQ(ReadBE32(file.data()), 0u);
    EXPECT_EQ(ReadBE32(file.data() + 4), 12u);
    EXPECT_EQ(ReadBE32(file.data() + 8), 8u);
    EXPECT_EQ(Decode(GX_TF_RGB5A3, file.data() + 32, u32(file.size() - 32), 12, 8), pic);
}

TEST(TexWriter, CmprKeepsColoursTransparencyAndTheMipmapChain) {
    // Left half: a smooth gradient; right half: hard-edged transparent holes.
    auto pic = Picture(64, 32, [](int x, int y, int c) -> uint8_t {
        // The holes are 4 x 4 squares on the same grid as the format's blocks, so a block is
        // either wholly opaque or wholly clear.
        if (c == 3) return (x >= 32 && (x / 4 + y / 4) % 2) ? 0 : 255;
        return uint8_t(c == 0 ? x * 4 : c == 1 ? y * 8 : 128);
    });
    std::string error;
    std::vector<uint8_t> file = Tex_MakeTexFile(pic.data(), 64, 32, TexFormat::CMPR, &error);
    // Levels 64 x 32, 32 x 16 and 16 x 8: the last has the shorter side 8.
    ASSERT_EQ(file.size(), 32u + 1024 + 256 + 64) << error;
    EXPECT_EQ(ReadBE32(file.data()), 2u);
    // CMPR takes half a byte a texel, so the base level is 64 * 32 / 2 = 1024 bytes, straight
    // after the 32-byte header.
    std::vector<uint8_t> base = Decode(GX_TF_CMPR, file.data() + 32, 1024, 64, 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 64; x++) {
            size_t i = 4 * size_t(y * 64 + x);
            ASSERT_EQ(base[i + 3], pic[i + 3]) << x << "," << y;
            // A clear texel still has a gradient colour in the source picture, but the encoding
            // need not keep it, so only its alpha is compared.
            if (pic[i + 3] == 0) continue;
            for (int c = 0; c < 3; c++)
                EXPECT_LE(std::abs(int(base[i + c]) - int(pic[i + c])), 12) << x << "," << y;
        }
    // Each smaller level is the halved picture, encoded the same way.
    std::vector<uint8_t> half = Tex_HalvePicture(pic.data(), 64, 32);
    std::vector<uint8_t> level1 = Decode(GX_TF_CMPR, file.data() + 32 + 1024, 256, 32, 16);
    EXPECT_LE(WorstColourDifference(level1, half), 20); // twice as steep
    std::vector<uint8_t> quarter = Tex_HalvePicture(half.data(), 32, 16);
    // The last level is compared byte for byte with a fresh encoding of the picture halved twice,
    // which ties each level to the one above it and not to a separate reduction of the base.
    EXPECT_EQ(Tex_EncodeCMPR(quarter.data(), 16, 8),
              std::vector<uint8_t>(file.begin() + 32 + 1024 + 256, file.end()));
}

TEST(TexWriter, CmprSolidBlocksAreExact) {
    // Colours that 565 holds exactly decode unchanged, whatever the block mode.
    const uint8_t colours[][3] = {{0, 0, 0}, {255, 255, 255}, {132, 65, 214}, {8, 251, 0}};
    for (const auto& col : colours) {
        std::vector<uint8_t> pic(8 * 8 * 4);
        for (size_t i = 0; i < pic.size(); i += 4) {
            pic[i] = col[0];
            pic[i + 1] = col[1];
            pic[i + 2] = col[2];
            pic[i + 3] = 255;
        }
        std::vector<uint8_t> t = Tex_EncodeCMPR(pic.data(), 8, 8);
        ASSERT_EQ(t.size(), 32u);
        EXPECT_EQ(Decode(GX_TF_CMPR, t.data(), 32, 8, 8), pic) << int(col[0]);
    }
}

TEST(TexWriter, RefusesPicturesTheFormatsCannotHold) {
    // The buffer is larger than any picture below needs, so each refusal comes from the size and
    // format asked for and not from a lack of data.
    std::vector<uint8_t> pic(2048 * 4 * 4, 255);
    // In order: no width, a side of 2048, a width that is a multiple of 8 but no power of two, and
    // a height below CMPR's 8-texel tile.
    struct {
        int w, h;
        TexFormat f;
    } bad[] = {{0, 8, TexFormat::RGB5A3},
               {2048, 1, TexFormat::RGB5A3},
               {24, 16, TexFormat::CMPR},
               {16, 4, TexFormat::CMPR}};
    for (auto b : bad) {
        std::string error;
        EXPECT_TRUE(Tex_MakeTexFile(pic.data(), b.w, b.h, b.f, &error).empty())
            << b.w << "x" << b.h;
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_TRUE(Tex_MakeIconTpl(pic.data(), 16, 16, &error).empty());
}

TEST(TexWriter, IconTplReadsBackThroughThePaletteReader) {
    // Every channel is a 5-bit value expanded to eight bits and alpha is full, so the round trip
    // must be exact. The offset of 11 a channel would show swapped colours.
    auto pic = Picture(32, 32, [](int x, int y, int c) -> uint8_t {
        return c == 3 ? 255
                      : uint8_t(((x + y * 3 + c * 11) % 32) * 8 | ((x + y * 3 + c * 11) % 32) >> 2);
    });
    std::string error;
    std::vector<uint8_t> file = Tex_MakeIconTpl(pic.data(), 32, 32, &error);
    ASSERT_FALSE(file.empty()) << error;
    ASSERT_EQ(TPL_ImageCount(file.data(), u32(file.size())), 1);
    TPLHeader h;
    TPLClutHeader clut;
    ASSERT_TRUE(TPL_GetImage(file.data(), u32(file.size()), 0, &h, &clut));
    EXPECT_EQ(h.width, 32);
    EXPECT_EQ(h.height, 32);
    EXPECT_EQ(h.format, TPL_TF_RGB5A3);
    EXPECT_EQ(h.dataSize, 2048u);
    EXPECT_EQ(clut.numEntries, 0);
    // The texels must start at a multiple of 32 bytes from the beginning of the file.
    EXPECT_EQ((h.data - file.data()) % 32, 0);
    EXPECT_EQ(Decode(GX_TF_RGB5A3, h.data, h.dataSize, 32, 32), pic);
}

} // namespace

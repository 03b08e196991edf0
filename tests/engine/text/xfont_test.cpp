#include <gtest/gtest.h>

#include <vector>

#include "engine/text/xfont.h"

namespace {

struct Xfb {
    std::vector<u8> bytes;
    Xfb() : bytes(640 * 448 * 2) {
        XFONTInit(640, u32(bytes.size()));
        XFONTSetFrameBuffer(bytes.data());
        XFONTClearScreen(7);
        XFONTSetFgColor(0);
    }
    ~Xfb() { XFONTSetFrameBuffer(nullptr); }
    u8 Y(int x, int line) const { return bytes[size_t(line) * 1280 + size_t(x) * 2]; }
    // Luminance of the pixel pair holding x on a line, and its chroma.
    int LitPixels() const {
        int n = 0;
        for (size_t i = 0; i < bytes.size(); i += 2)
            n += bytes[i] != 16;
        return n;
    }
};

} // namespace

TEST(XFont, WhiteTextOnBlackAtItsCell) {
    Xfb fb;
    EXPECT_EQ(fb.bytes[0], 16);
    EXPECT_EQ(fb.bytes[1], 128);
    XFONTPrintf(1, 1, "%s", "!");
    // Nothing above or left of the cell at (16, 16); the glyph's rows land on line pairs.
    for (int line = 0; line < 16; line++)
        for (int x = 0; x < 640; x++)
            ASSERT_EQ(fb.Y(x, line), 16);
    int lit = 0;
    for (int line = 16; line < 36; line++)
        for (int x = 16; x < 32; x++)
            if (fb.Y(x, line) == 180) lit++;
    EXPECT_GT(lit, 0);
    EXPECT_EQ(lit, fb.LitPixels());
    // Each lit column is a pixel pair of the colour: Y, Cb, Y, Cr.
    XFONTSetFgColor(5); // red
    XFONTPrintf(3, 3, "I");
    bool found = false;
    for (size_t i = 0; i + 4 <= fb.bytes.size() && !found; i += 4)
        if (fb.bytes[i] == 65) {
            EXPECT_EQ(fb.bytes[i + 1], 100);
            EXPECT_EQ(fb.bytes[i + 2], 65);
            EXPECT_EQ(fb.bytes[i + 3], 212);
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST(XFont, AccentedCodesUseTheirGlyphsAndOthersOnlyAdvance) {
    EXPECT_EQ(XFONT_GlyphIndex(201), 96 - 32);
    EXPECT_EQ(XFONT_GlyphIndex(246), 102 - 32);
    EXPECT_EQ(XFONT_GlyphIndex('A'), 'A' - 32);
    EXPECT_EQ(XFONT_GlyphIndex('z'), -1);
    EXPECT_EQ(XFONT_GlyphIndex(200), -1);
    EXPECT_EQ(XFONT_GlyphIndex(10), -1);
    Xfb a, b;
    XFONTSetFrameBuffer(a.bytes.data());
    XFONTPrintf(0, 0, "\xC9");
    XFONTSetFrameBuffer(b.bytes.data());
    XFONTPrintf(0, 0, "%c", char(96)); // glyph 96 drawn directly
    EXPECT_EQ(a.bytes, b.bytes);
    Xfb c;
    XFONTPrintf(0, 0, "zzz\xFF");
    EXPECT_EQ(c.LitPixels(), 0);
}

TEST(XFont, TextPastTheEdgesIsClipped) {
    std::vector<u8> guard(640 * 40 * 2 + 64, 0xEE);
    XFONTInit(640, 640 * 40 * 2); // two text rows of frame buffer
    XFONTSetFrameBuffer(guard.data());
    XFONTClearScreen(7);
    XFONTSetFgColor(0);
    XFONTPrintf(38, 1, "WWWWWWWW"); // runs off the right edge
    XFONTPrintf(0, 2, "WWWW");      // below the buffer
    XFONTPrintf(-3, 0, "WWWW");     // starts left of it
    for (size_t i = 640 * 40 * 2; i < guard.size(); i++)
        ASSERT_EQ(guard[i], 0xEE) << i;
    XFONTSetFrameBuffer(nullptr);
}

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/endian.h"
#include "engine/system/system.h"
#include "engine/text/font.h"
#include "engine/render/view.h"
#include "tests/engine/core/discfixture.h"

namespace {

// A page file built in code: every code from 33 to 126 has a glyph of the given width whose
// u0 is the code (so a strip tells which character it draws) and v0 the page's tag.
std::string PageFile(float glyphWidth, float spacing, float blank, float height, float tag) {
    std::vector<uint8_t> f(48 + 256 * 32, 0);
    WriteBEF32(&f[8], spacing);
    WriteBEF32(&f[12], blank);
    WriteBEF32(&f[36], height);
    WriteBE32(&f[40], 48);
    for (int c = 33; c < 127; c++) {
        uint8_t* r = &f[48 + c * 32];
        WriteBEF32(r + 8, float(c));
        WriteBEF32(r + 12, tag);
        WriteBEF32(r + 16, float(c) + 0.5f);
        WriteBEF32(r + 20, tag + 0.5f);
        WriteBEF32(r + 24, glyphWidth);
        WriteBE32(r + 28, 1);
    }
    return std::string(f.begin(), f.end());
}

struct Glyph {
    char c;
    float x0, x1, y0, y1;
    float r, g, b, a;
    float pageTag;
};

std::vector<Glyph> gDrawn;
std::vector<int> gBatches;

void Capture(TextCharStrip** chars, int count, const Matrix&) {
    gBatches.push_back(count);
    for (int i = 0; i < count; i++) {
        const TextCharStrip* s = chars[i];
        gDrawn.push_back(Glyph{char(int(s->vertices[0].u)), s->vertices[0].position.x,
                               s->vertices[1].position.x, s->vertices[0].position.y,
                               s->vertices[2].position.y, s->colour.x, s->colour.y, s->colour.z,
                               s->colour.w, s->vertices[0].v});
    }
}

std::string Drawn() {
    std::string s;
    for (const Glyph& g : gDrawn)
        s += g.c;
    return s;
}

class FontTest : public DiscTest {
  protected:
    void SetUp() override {
        DiscTest::SetUp();
        // Test font: glyphs 8 wide plus 2 spacing, blanks 5, lines 10 high.
        WriteArchive("Data_GC.zfa", {{"Test0.fnt", PageFile(8, 2, 5, 10, 1)},
                                     {"Font_FrontEnd0.fnt", PageFile(20, 0, 6, 30, 2)},
                                     {"Broken0.fnt", PageFile(8, 2, 5, 10, 3).substr(0, 300)}});
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
        Font::bInitialised = false;
        Font::InitModule();
        font = Font::Create("Test", 1);
        ASSERT_NE(font, nullptr);
        View::pCurrentView = nullptr; // 3D: lines go down the negative y axis
        gDrawn.clear();
        gBatches.clear();
        identity.SetIdentity();
    }
    float Draw(const char* text, float w, float h, int align = 0, unsigned colour = 0x80808080) {
        gDrawn.clear();
        gBatches.clear();
        return font->DrawString(text, w, h, &identity, align, colour, 1.0f, 1.0f, Capture);
    }
    TextLineData Lines(const char* text, float w, float h) {
        TextLineData lines;
        char* working = font->PrepareText(text);
        font->BuildLines(working, w, h, &lines, 1.0f, 1.0f);
        return lines;
    }
    Font* font = nullptr;
    Matrix identity;
};

} // namespace

TEST_F(FontTest, PoolSharesByNameAndHoldsSevenFonts) {
    EXPECT_EQ(Font::Create("TEST", 1), font);
    EXPECT_EQ(font->refCount, 2);
    font->Destroy();
    EXPECT_EQ(Font::Find("test"), font);
    EXPECT_FLOAT_EQ(font->GetHeight(), 10.0f);
    std::vector<Font*> more;
    for (int i = 0; i < 6; i++) {
        more.push_back(Font::Create(("Extra" + std::to_string(i)).c_str(), 1));
        ASSERT_NE(more.back(), nullptr);
    }
    EXPECT_EQ(Font::Create("Eighth", 1), nullptr);
    // A font whose page file is missing or damaged exists but draws nothing.
    more[0]->Destroy();
    Font* broken = Font::Create("Broken", 1);
    ASSERT_NE(broken, nullptr);
    EXPECT_FLOAT_EQ(broken->GetHeight(), 0.0f);
    EXPECT_FLOAT_EQ(broken->CalcLength("abc"), 0.0f);
    font->Destroy();
    EXPECT_EQ(Font::Find("Test"), nullptr);
    EXPECT_NE(Font::Create("Again", 1), nullptr);
}

TEST(FontPage, ParsingChecksTheTableAgainstTheFile) {
    std::string good = PageFile(8, 2, 5, 10, 1);
    FontPageData page;
    ASSERT_TRUE(Font_ParsePage(reinterpret_cast<const u8*>(good.data()), int(good.size()), &page));
    EXPECT_FLOAT_EQ(page.chars[u8('A')].width, 8.0f);
    EXPECT_FLOAT_EQ(page.spacing, 2.0f);
    EXPECT_FALSE(
        Font_ParsePage(reinterpret_cast<const u8*>(good.data()), int(good.size()) - 1, &page));
    EXPECT_FALSE(Font_ParsePage(reinterpret_cast<const u8*>(good.data()), 40, &page));
    std::string far = good;
    WriteBE32(&far[40], 0xFFFFFFF0u);
    EXPECT_FALSE(Font_ParsePage(reinterpret_cast<const u8*>(far.data()), int(far.size()), &page));
}

TEST_F(FontTest, EscapesAndDoubledBrackets) {
    EXPECT_FLOAT_EQ(Draw("A\\nB", 0, 0), 20.0f);
    ASSERT_EQ(Drawn(), "AB");
    EXPECT_FLOAT_EQ(gDrawn[1].y0, gDrawn[0].y0 - 10.0f);
    EXPECT_FLOAT_EQ(Draw("A\\\\nB", 0, 0), 10.0f);
    EXPECT_EQ(Drawn(), "A\\nB");
    Draw("a<<b>>c", 0, 0);
    EXPECT_EQ(Drawn(), "a<b>c");
    EXPECT_FLOAT_EQ(Draw("", 100, 100), 0.0f);
    EXPECT_TRUE(gDrawn.empty());
    EXPECT_FLOAT_EQ(font->CalcLength("a<COLOUR=1,0,0,1>b</COLOUR> c"), 3 * 10.0f + 5.0f);
}

// A glyph given a name is laid out as the name in brackets, as drawn and as measured; the
// escape \xHH writes a glyph into a text source. Without names the glyph is itself (here a
// code without a picture: a blank's width, nothing drawn).
TEST_F(FontTest, NamedGlyphsAreDrawnAsTheirNames) {
    Font_SetGlyphNames([](unsigned char c) -> const char* { return c == 0x87 ? "Go" : nullptr; });
    struct Case {
        const char* text;
        size_t capacity; // with the terminating zero
        const char* shown;
    } cases[] = {
        {"Press \x87 now", 64, "Press [Go] now"},
        {"\x87\x88", 64, "[Go]\x88"},
        {"ab", 64, "ab"},
        {"a\x87", 5, "a"}, // cut before a name that does not fit whole
        {"a\x87"
         "b",
         6, "a[Go]"},
        {"\x87", 1, ""},
    };
    for (const Case& c : cases) {
        char text[64];
        snprintf(text, sizeof(text), "%s", c.text);
        Font_ExpandGlyphNames(text, c.capacity);
        EXPECT_STREQ(text, c.shown) << c.text;
    }
    EXPECT_FLOAT_EQ(font->CalcLength("a\\x87"), 5 * 10.0f);
    Draw("a\\x87", 0, 0);
    EXPECT_EQ(Drawn(), "a[Go]");
    Font_SetGlyphNames(nullptr);
    Draw("a\\x87", 0, 0);
    EXPECT_EQ(Drawn(), "a");
    EXPECT_FLOAT_EQ(font->CalcLength("a\\x87"), 10.0f + 5.0f);
}

TEST_F(FontTest, ColourMarkup) {
    Draw("<COLOUR = 1, 0, 0, 1>red</COLOUR> rest", 0, 0, 0, 0x80004080);
    ASSERT_EQ(Drawn(), "redrest");
    for (int i = 0; i < 3; i++) {
        EXPECT_FLOAT_EQ(gDrawn[i].r, 1.0f);
        EXPECT_FLOAT_EQ(gDrawn[i].g, 0.0f);
    }
    EXPECT_FLOAT_EQ(gDrawn[3].r, 1.0f); // 0x80 / 128
    EXPECT_FLOAT_EQ(gDrawn[3].g, 0.5f);
    EXPECT_FLOAT_EQ(gDrawn[3].b, 0.0f);
    EXPECT_FLOAT_EQ(gDrawn[3].a, 1.0f);
    // No trace of the tokens: "red", a blank, "rest" from the left edge.
    EXPECT_FLOAT_EQ(gDrawn[3].x0, gDrawn[0].x0 + 3 * 10.0f + 5.0f);
    // A stretch after a line-break escape starts at the character after its token.
    Draw("xy\\n<colour=0,1,0,1>g</colour>h", 0, 0);
    ASSERT_EQ(Drawn(), "xygh");
    EXPECT_FLOAT_EQ(gDrawn[1].g, 1.0f);
    EXPECT_FLOAT_EQ(gDrawn[1].r, 1.0f); // y keeps the default
    EXPECT_FLOAT_EQ(gDrawn[2].g, 1.0f);
    EXPECT_FLOAT_EQ(gDrawn[2].r, 0.0f);
    EXPECT_FLOAT_EQ(gDrawn[3].r, 1.0f);
    // Unknown, unclosed and unmatched markup.
    Draw("a<WHAT>b</COLOUR>c<COLOUR=1,1", 0, 0);
    EXPECT_EQ(Drawn(), "abc<COLOUR=1,1");
}

// A '<' ending the text is a token that is neither colour start nor end: the scan stops at
// the terminator instead of stepping over it into whatever follows (here a colour start
// that must stay unread; in a working text cut to its capacity, the memory past its end).
TEST_F(FontTest, ColourScanStopsAtATrailingBracket) {
    char text[] = "ab<\0<COLOUR=1,0,0,1>x</COLOUR>";
    const std::string after(text + 4);
    Font::ParseFontColours(text);
    EXPECT_STREQ(text, "ab<");
    EXPECT_EQ(Font::currentColour, 0);
    EXPECT_EQ(std::string(text + 4), after);
    Draw("<COLOUR=0,1,0,1>g</COLOUR> <", 0, 0);
    EXPECT_EQ(Drawn(), "g<");
    EXPECT_FLOAT_EQ(gDrawn[0].g, 1.0f);
}

TEST_F(FontTest, FontSwitchOnTheSecondLine) {
    Font* front = Font::Create("Font_FrontEnd", 1);
    ASSERT_NE(front, nullptr);
    Draw("ab\\ncd<FONT=Font_FrontEnd:0>ef</FONT>g", 0, 0);
    ASSERT_EQ(Drawn(), "abcdgef"); // this font's batch first, then the other page's
    ASSERT_EQ(gBatches.size(), 2u);
    EXPECT_EQ(gBatches[0], 5);
    EXPECT_FLOAT_EQ(gDrawn[5].pageTag, 2.0f);
    EXPECT_FLOAT_EQ(gDrawn[5].x1 - gDrawn[5].x0, 20.0f);
    EXPECT_FLOAT_EQ(gDrawn[4].pageTag, 1.0f);
    // Advances use this font's spacing: e after d, f 20 + 2 further.
    EXPECT_FLOAT_EQ(gDrawn[6].x0 - gDrawn[5].x0, 22.0f);
    // A switch to a missing font keeps the font; an end first and extra tokens are skipped.
    Draw("a<FONT=Nothing:0>b", 0, 0);
    EXPECT_EQ(Drawn(), "ab");
    EXPECT_EQ(gBatches.size(), 1u);
    Draw("</FONT>a<FONT=Font_FrontEnd:0>b</FONT>c<FONT=Font_FrontEnd:0>d", 0, 0);
    EXPECT_EQ(Drawn(), "acdb");
    front->Destroy();
}

TEST_F(FontTest, WrapShrinkAndLimits) {
    // "aaa bbb ccc": words 30 wide; a box of 75 holds two per line.
    TextLineData l = Lines("aaa bbb ccc", 75, 0);
    ASSERT_EQ(l.count, 2);
    EXPECT_EQ(std::string(l.lines[0].start, l.lines[0].end), "aaa bbb");
    EXPECT_FLOAT_EQ(l.lines[0].width, 65.0f);
    EXPECT_EQ(std::string(l.lines[1].start, l.lines[1].end), "ccc");
    EXPECT_FLOAT_EQ(l.fit, 1.0f);
    // Width 0 never wraps.
    EXPECT_EQ(Lines("aaa bbb ccc ddd eee", 0, 0).count, 1);
    // A word wider than the box shrinks everything by steps of 0.9.
    l = Lines("abcdefgh", 60, 0);
    EXPECT_EQ(l.count, 1);
    EXPECT_NEAR(l.fit, 0.729f, 1e-4f); // 80 wide: 72, 64.8 do not fit, 58.3 does
    // Too many lines for the height: the returned height is the shrunk total.
    EXPECT_NEAR(Draw("a\\nb\\nc", 0, 25), 3 * 10.0f * 0.81f, 1e-4f);
    // A line of blanks between two line breaks is empty and moves down one line.
    Draw("a\\n   \\nb", 100, 0);
    ASSERT_EQ(Drawn(), "ab");
    EXPECT_FLOAT_EQ(gDrawn[1].y0, gDrawn[0].y0 - 20.0f);

    // Inputs that must end: blanks wider than the box, a tiny box, open markup, more than
    // 30 lines, no height, a string longer than the buffer.
    std::string blanks = "a\n" + std::string(60, ' ') + "\nb";
    l = Lines(blanks.c_str(), 50, 0);
    EXPECT_EQ(l.count, 3);
    EXPECT_EQ(l.lines[1].start, l.lines[1].end);
    EXPECT_EQ(Lines("abc def", 0.0001f, 0).count, 2);
    std::string many;
    for (int i = 0; i < 40; i++)
        many += "x\\n";
    EXPECT_EQ(Lines(many.c_str(), 100, 0).count, kTextMaxLines);
    EXPECT_EQ(Lines("<COLOUR=1,0,0,1 open", 30, 0).count > 0, true);
    std::string longText(1000, 'w');
    Draw(longText.c_str(), 0, 0);
    EXPECT_EQ(gDrawn.size(), size_t(Font::workingSize - 1));
}

TEST_F(FontTest, MoreColourStretchesThanRecords) {
    int saved = gOrnDefaults[kOrnDefFontStrings].i;
    gOrnDefaults[kOrnDefFontStrings].i = 1024;
    Font::bInitialised = false;
    Font::InitModule();
    gOrnDefaults[kOrnDefFontStrings].i = saved;
    std::string colours;
    for (int i = 0; i < 14; i++)
        colours += "<COLOUR=0,0,1,1>c</COLOUR>";
    Draw(colours.c_str(), 0, 0);
    EXPECT_EQ(Drawn(), std::string(14, 'c'));
    EXPECT_FLOAT_EQ(gDrawn[11].r, 0.0f);
    EXPECT_FLOAT_EQ(gDrawn[13].r, 1.0f); // past the twelve records: default colour
}

TEST_F(FontTest, AlignmentCodes) {
    // One line "ab" (20 wide) in a 100 x 50 box centred on the origin, 3D (y up).
    const struct {
        int align;
        float x, y;
    } cases[] = {{0, -50, 25},  {1, -10, 25},  {2, 30, 25},  {3, -50, 25},  {4, -50, 5},
                 {5, -10, 5},   {6, 30, 5},    {7, -50, 25}, {8, -50, -15}, {9, -10, -15},
                 {10, 30, -15}, {11, -50, 25}, {-1, -50, 25}};
    for (const auto& c : cases) {
        Draw("ab", 100, 50, c.align);
        ASSERT_EQ(gDrawn.size(), 2u);
        EXPECT_FLOAT_EQ(gDrawn[0].x0, c.x) << c.align;
        EXPECT_FLOAT_EQ(gDrawn[0].y0, c.y) << c.align;
        EXPECT_FLOAT_EQ(gDrawn[0].y1, c.y - 10.0f) << c.align;
    }
    // In 2D mode lines go down the screen: positive y.
    View view;
    view.Init();
    view.ortho = true;
    View::pCurrentView = &view;
    Draw("a\\nb", 100, 50, 0);
    EXPECT_FLOAT_EQ(gDrawn[0].y0, -25.0f);
    EXPECT_FLOAT_EQ(gDrawn[1].y0, -15.0f);
    View::pCurrentView = nullptr;
}

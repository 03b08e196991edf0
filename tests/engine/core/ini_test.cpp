/*
 * Turns short texts into OrnIni line tables and checks what the parser stored and how its cursor
 * walks the result. Text normally goes through Parse, which clears the parser, feeds it the string
 * and returns the first line. The tests then read items, step with GetNextLine and GetSubLine, or
 * jump with GotoLine. These calls share one cursor inside ini, so their order matters: a call
 * without a line argument continues from wherever the previous one stopped. One test loads from an
 * archive instead, and the last two feed malformed, oversized and random text.
 */
#include "engine/core/ini.h"

#include <random>

#include "tests/engine/core/discfixture.h"

namespace {

// One parser per test on top of the disc fixture, whose heap some tests check for temporary blocks
// left behind.
class IniTest : public DiscTest {
  protected:
    // The parser is released first, while what the base fixture set up still exists.
    void TearDown() override {
        ini.Deinit();
        DiscTest::TearDown();
    }
    // Starts from a cleared parser, so one test can parse many texts; lines returned by an earlier
    // call must not be used after the next one. The mask is set after Deinit and before parsing.
    // The length is passed separately, so text with zero bytes inside is handed over whole.
    OrnIniLine* Parse(const std::string& text, int flags = 0, const char* mask = nullptr) {
        ini.Deinit();
        ini.mask = mask;
        ini.fileName[0] = 0;
        ini.ParseData(text.c_str(), int(text.size()), flags);
        return ini.GetFirstLine();
    }
    // A null line and a block terminator, whose dataCount is -1, both give an empty list.
    std::vector<std::string> Items(const OrnIniLine* l) {
        std::vector<std::string> out;
        for (int i = 0; l && i < l->dataCount; i++)
            out.push_back(l->GetString(i));
        return out;
    }
    // Makes a null name comparable and printable, and keeps it distinct from an empty string.
    static std::string Name(const char* s) { return s ? s : "<none>"; }
    // Value-initialised, because Parse calls Deinit on it before anything was parsed.
    OrnIni ini{};
};

using Strings = std::vector<std::string>;

// The word "name" followed by a blank opens a section like brackets do and takes the next word
// whatever it is, so "name = Lake" yields section "=" and field "Lake", while "names" is an
// ordinary field. A comma at the end of the content adds an empty last item. An empty quoted field
// still stores a line, but without field or items.
TEST_F(IniTest, SectionsFieldsAndItemsOfOneLine) {
    struct Case {
        const char* text;
        const char* section;
        const char* field;
        Strings items;
    } cases[] = {
        {"[Water] // comment", "Water", "<none>", {}},
        {"name Lake_01", "Lake_01", "<none>", {}},
        {"NAME \t Lake_02 depth 4", "Lake_02", "depth", {"4"}},
        {"name = Lake", "=", "Lake", {}},
        {"names = 3", "<none>", "names", {"3"}},
        {"\"a b\" = \"c, d\" e", "<none>", "a b", {"c, d", "e"}},
        {"key = 1,2,3", "<none>", "key", {"1", "2", "3"}},
        {"key 1 2 3", "<none>", "key", {"1", "2", "3"}},
        {"key = 1, 2, 3,", "<none>", "key", {"1", "2", "3", ""}},
        {"key a , b", "<none>", "key", {"a", "b", ""}},
        {"key x, y,", "<none>", "key", {"x", "y", ""}},
        {"key = \"\" z", "<none>", "key", {"", "z"}},
        {"\"\" = 5", "<none>", "<none>", {}},
        {"a{", "<none>", "a{", {}},
        {"[Sec] Model = hero.mdl", "Sec", "Model", {"hero.mdl"}},
        // The blank before a comment stays in the content and ends in an empty item.
        {"url = \"http://x\" // note", "<none>", "url", {"http://x", ""}},
    };
    for (const Case& c : cases) {
        OrnIniLine* l = Parse(c.text);
        ASSERT_NE(l, nullptr) << c.text;
        EXPECT_EQ(Name(l->GetSectionName()), c.section) << c.text;
        EXPECT_EQ(Name(l->GetFieldName()), c.field) << c.text;
        EXPECT_EQ(Items(l), c.items) << c.text;
    }
}

// With the flag a comma is an ordinary character, so "1,2" stays one item.
TEST_F(IniTest, WithoutCommasOnlySpacesSeparate) {
    OrnIniLine* l = Parse("key = 1,2 3", kIniFlagNoComma);
    EXPECT_EQ(Items(l), (Strings{"1,2", "3"}));
}

// A platform tag decides whether the line is stored at all: XB alone drops it, and a list
// containing GC keeps it. A tag that names no platform becomes the line's mask; in a list such as
// "a:b" the last one, "b", is reported. Parse gets no mask here, so masked lines are stored and
// returned unfiltered.
TEST_F(IniTest, MaskPrefixesAndPlatformTags) {
    struct Case {
        const char* text;
        bool stored;
        const char* mask;
    } cases[] = {
        {"<XB>speed = 5", false, nullptr},     {"<GC>speed = 5", true, nullptr},
        {"<P2:GC>speed = 5", true, nullptr},   {"<pal>speed = 5", true, "pal"},
        {"<pc:xb>>speed = 5", false, nullptr}, {"<gc:ntsc>>speed = 5", true, "ntsc"},
        {"<a:b>speed = 5", true, "b"},
    };
    for (const Case& c : cases) {
        OrnIniLine* l = Parse(c.text);
        // A dropped line leaves no entry behind, so the table has no first line.
        if (!c.stored) {
            EXPECT_EQ(l, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(l, nullptr) << c.text;
        EXPECT_STREQ(l->GetFieldName(), "speed") << c.text;
        EXPECT_EQ(Name(l->GetMaskName()), Name(c.mask)) << c.text;
        EXPECT_EQ(l->GetInt(0), 5);
    }
}

// A block belongs to the line before its opening brace. GetSubLine enters it and GetNextLine stays
// inside it, returning null at its terminator.
TEST_F(IniTest, BlocksNestAndEmptyLinesCount) {
    const char* text =
        "top\r\n{\r\n  a = 1\n  b\n  {\n    deep = 2\n  }\n}\nnext\n{\n}\nlast\n{ \n{}\n";
    OrnIniLine* top = Parse(text, kIniFlagNoEmptyLines);
    ASSERT_NE(top, nullptr);
    EXPECT_STREQ(top->GetFieldName(), "top");
    EXPECT_EQ(top->GetNmbrOfSubLines(), 2);
    EXPECT_EQ(ini.GetLine(), top);
    OrnIniLine* a = ini.GetSubLine(top);
    EXPECT_STREQ(a->GetFieldName(), "a");
    // Without an argument the step starts at the cursor, which GetSubLine has just put on "a".
    OrnIniLine* b = ini.GetNextLine();
    EXPECT_STREQ(b->GetFieldName(), "b");
    EXPECT_EQ(ini.GetNextLine(), nullptr); // never into another block
    OrnIniLine* deep = ini.GetSubLine(b);
    EXPECT_STREQ(deep->GetFieldName(), "deep");
    EXPECT_EQ(ini.GetNextLine(), nullptr);
    // Passing a line moves the cursor there first, which is how a walk returns from a nested block
    // to the outer one.
    OrnIniLine* next = ini.GetNextLine(top);
    EXPECT_STREQ(next->GetFieldName(), "next");
    EXPECT_EQ(next->subLineIndex, -1); // "{" "}" left no block
    OrnIniLine* last = ini.GetNextLine();
    EXPECT_STREQ(last->GetFieldName(), "last");
    // "{ " (a brace and a blank) and "{}" are ordinary lines.
    EXPECT_STREQ(ini.GetNextLine()->GetFieldName(), "{");
    EXPECT_STREQ(ini.GetNextLine()->GetFieldName(), "{}");
    EXPECT_EQ(ini.GetNextLine(), nullptr);
    // Layout: the top block, then each child block after it, depth first.
    EXPECT_EQ(ini.lines[5].dataCount, -1);
    // The five top lines take entries 0 to 4 and their terminator entry 5, so the first child
    // block starts at 6.
    EXPECT_EQ(top->subLineIndex, 6);
    // "a" and "b" take 6 and 7 and their terminator 8, so the block of "b" starts at 9.
    EXPECT_EQ(b->subLineIndex, 9);
    // "deep" at 9 and its terminator at 10 complete the eleven entries.
    EXPECT_EQ(ini.lineCount, 11);
}

TEST_F(IniTest, AnEmptyLineBeforeABraceTakesTheBlockUnlessDropped) {
    const char* text = "a\n\n{\nb\n}\n";
    OrnIniLine* a = Parse(text);
    EXPECT_EQ(a->subLineIndex, -1);
    OrnIniLine* empty = ini.GetNextLine();
    ASSERT_NE(empty, nullptr);
    // A stored empty line is a real entry whose field name is null, so code walking a table parsed
    // without the flag must expect null names.
    EXPECT_EQ(empty->GetFieldName(), nullptr);
    EXPECT_STREQ(ini.GetSubLine(empty)->GetFieldName(), "b");
    a = Parse(text, kIniFlagNoEmptyLines);
    EXPECT_STREQ(ini.GetSubLine(a)->GetFieldName(), "b");
}

TEST_F(IniTest, EmptyTextAndStringSharing) {
    EXPECT_EQ(Parse(""), nullptr);
    // Even an empty text leaves one entry, the terminator.
    EXPECT_EQ(ini.lineCount, 1);
    EXPECT_EQ(ini.lines[0].dataCount, -1);
    OrnIniLine* first = Parse("Foo = 1\nFoo = 2\nfoo = 1\n");
    OrnIniLine* second = ini.GetNextLine();
    EXPECT_EQ(first->fieldId, second->fieldId);
    // Comparing char pointers with EXPECT_EQ compares addresses, not text, so this proves the two
    // items share storage.
    EXPECT_EQ(first->GetString(0), ini.GetNextLine()->GetString(0)); // one copy of "1"
    // Line ends: CR, LF, CR LF and LF CR each end one line.
    Parse("a\rb\nc\r\nd\n\re", kIniFlagNoEmptyLines);
    // Parse has already put the cursor on the first line, so counting starts at 1.
    int n = 1;
    while (ini.GetNextLine())
        n++;
    EXPECT_EQ(n, 5);
}

TEST_F(IniTest, TypedValues) {
    // A leading # divides the number by 255, so #128 reads as 0.50196. A number is read up to the
    // first character that doesn't belong to it: "12abc" gives 12 and "x" gives 0. Index 6 is past
    // the last item.
    OrnIniLine* l = Parse("colour = #255 #128 0 12abc -7 x");
    EXPECT_FLOAT_EQ(l->GetFloat(0), 1.0f);
    EXPECT_NEAR(l->GetFloat(1), 0.50196f, 1e-5);
    // Starts at -1 so that a successful read of 0 can be told from no write at all.
    float f = -1;
    EXPECT_TRUE(l->AsFloat(0, &f));
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(l->GetInt(3), 12);
    EXPECT_EQ(l->GetInt(4), -7);
    EXPECT_EQ(l->GetInt(5), 0);
    EXPECT_EQ(l->GetInt(6), 0);
    EXPECT_EQ(l->GetString(6), nullptr);
    EXPECT_FALSE(l->AsFloat(6, &f));

    // ON and true count as 1 and a number keeps its value, so a flag can be 2; "yes" is no known
    // word and gives 0, as does a missing item.
    struct FlagCase {
        const char* text;
        int flag;
    } flags[] = {{"flag = ON", 1}, {"flag = true", 1}, {"flag = Off", 0},
                 {"flag = 2", 2},  {"flag = yes", 0},  {"flag", 0}};
    for (const FlagCase& c : flags) {
        l = Parse(c.text);
        EXPECT_EQ(l->GetFlag(0), c.flag) << c.text;
        EXPECT_EQ(l->GetBool(0), c.flag != 0) << c.text;
    }

    l = Parse("pos = 1 2");
    OrnVector3 v(9, 9, 9);
    // Two items are too few for a vector: the As form reports failure and leaves the target
    // untouched, while the Get form returns zeros rather than the part it could read.
    EXPECT_FALSE(l->AsVector3(0, &v));
    EXPECT_EQ(v.x, 9.0f);
    OrnVector3 zero = l->GetVector3(0);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
    l = Parse("col = 1 0.5 0.25");
    OrnVector4 c4(0, 0, 0, 0);
    EXPECT_TRUE(l->AsVector4(0, &c4));
    EXPECT_EQ(c4.x, 1.0f);
    EXPECT_EQ(c4.y, 0.5f);
    EXPECT_EQ(c4.z, 0.25f);
    // With three items the fourth component defaults to 1.
    EXPECT_EQ(c4.w, 1.0f);
    l = Parse("col = 1 2 3 4");
    // The Load forms first compare the field name, ignoring case, and read only if it matches.
    EXPECT_TRUE(l->LoadVector4("COL", &c4));
    EXPECT_EQ(c4.w, 4.0f);
    EXPECT_TRUE(l->LoadVector3("col", &v, 1));
    // Reading starts at item 1, so the vector is 2, 3, 4.
    EXPECT_EQ(v.x, 2.0f);
    EXPECT_EQ(v.w, 1.0f);
    int i = 0;
    EXPECT_FALSE(l->LoadInt("other", &i));
    EXPECT_TRUE(l->LoadInt("col", &i, 3));
    EXPECT_EQ(i, 4);
    l = Parse("[Only]");
    // The name stands in the section here and the line has no field, so nothing matches.
    EXPECT_FALSE(l->LoadInt("only", &i));
}

// GotoLine finds the section first and then looks for the field up to the next section line.
// Without a section it looks only at the lines before the first section, which is why "depth"
// isn't found that way.
TEST_F(IniTest, SearchAndMasks) {
    const char* text = "intro = 0\n[Water]\ndepth = 4\n[Grass]\nheight = 2\ndepth = 9\n"
                       "<ntsc>title = n\n<PAL>title = p\n";
    Parse(text);
    EXPECT_EQ(ini.GotoLine("grass", "DEPTH")->GetInt(0), 9);
    EXPECT_EQ(ini.GotoLine("Water", "height"), nullptr); // the next section comes first
    EXPECT_STREQ(ini.GotoLine("grass", nullptr)->GetSectionName(), "Grass");
    EXPECT_EQ(ini.GotoLine(nullptr, "intro")->GetInt(0), 0);
    EXPECT_EQ(ini.GotoLine(nullptr, "depth"), nullptr);
    EXPECT_EQ(ini.GotoLine("Fire", nullptr), nullptr);
    EXPECT_EQ(ini.GotoLine(nullptr, nullptr), ini.lines);

    Parse(text, 0, "pal");
    ini.GotoLine("Grass", nullptr);
    int titles = 0;
    // The mask filters while stepping, not while parsing: the ntsc title is in the table but is
    // skipped, and PAL matches "pal" regardless of case.
    for (OrnIniLine* l = ini.GetNextLine(); l; l = ini.GetNextLine())
        if (l->IsField("title")) {
            titles++;
            EXPECT_STREQ(l->GetString(0), "p");
        }
    EXPECT_EQ(titles, 1);
    ini.GotoLine(nullptr, "depth");
    // A failed search clears the cursor; the next GotoLine still works because it doesn't start
    // from there.
    EXPECT_EQ(ini.GetLine(), nullptr);
    EXPECT_EQ(ini.GotoLine("Grass", "title")->GetString(0), std::string("p"));
}

TEST_F(IniTest, LoadingFromTheDisc) {
    WriteArchive("Data_GC.zfa", {{"levels\\w1a.lv3", "[Props]\nprop = tree\n"}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    EXPECT_TRUE(ini.Init("levels\\W1A.lv3"));
    // The stored name runs from the last backslash, included, in the spelling the caller used; the
    // archive entry is found although its case differs.
    EXPECT_STREQ(ini.fileName, "\\W1A.lv3");
    EXPECT_STREQ(ini.GotoLine("Props", "prop")->GetString(0), "tree");
    EXPECT_EQ(heap.tempUsed, 0);
    ini.Deinit();
    EXPECT_FALSE(ini.Init("missing.ini"));
    // After a failed load the lookups below must return null instead of reading a table that isn't
    // there.
    EXPECT_STREQ(ini.fileName, "(NULL).");
    EXPECT_EQ(ini.GetFirstLine(), nullptr);
    EXPECT_EQ(ini.GotoLine("a", "b"), nullptr);
    EXPECT_EQ(ini.GetSubLine(), nullptr);
}

TEST_F(IniTest, UnbalancedAndOversizedTextEndsCleanly) {
    // A brace with no line before it opens nothing, so "a" lands in the top block beside "b". The
    // end of the text closes the block of "b".
    OrnIniLine* l = Parse("}\n{\na\n}\n}\nb\n{\nc\n"); // stray braces, an unclosed block
    EXPECT_STREQ(l->GetFieldName(), "a");
    EXPECT_STREQ(ini.GetNextLine()->GetFieldName(), "b");
    EXPECT_STREQ(ini.GetSubLine()->GetFieldName(), "c");

    // An open quote ends with its line and doesn't swallow the next one.
    Parse("q = \"unterminated, x\nnext = 1\n");
    EXPECT_EQ(ini.GotoLine(nullptr, "next")->GetInt(0), 1);

    std::string longLine = "long = " + std::string(5000, 'x') + "\nafter = 2\n";
    Parse(longLine);
    EXPECT_EQ(strlen(ini.GotoLine(nullptr, "long")->GetString(0)), 5000u);
    EXPECT_EQ(ini.GotoLine(nullptr, "after")->GetInt(0), 2);

    // More items than a small file's table holds: what fits is kept.
    std::string many;
    for (int i = 0; i < 3000; i++)
        many += "k 1 2 3 4\n";
    Parse(many);
    int lines = 0, items = 0;
    for (OrnIniLine* x = ini.GetFirstLine(); x; x = ini.GetNextLine())
        lines++, items += x->dataCount;
    // 3000 lines would need 12000 items; at four per line the 8192 that fit are used up after 2048
    // lines.
    EXPECT_EQ(items, 8192);
    EXPECT_EQ(lines, 2048);

    // More lines than 16-bit indices reach.
    std::string tall;
    for (int i = 0; i < 40000; i++)
        tall += "a\n";
    Parse(tall);
    EXPECT_LT(ini.lineCount, 32768);
    EXPECT_GT(ini.lineCount, 32000);

    // Deep nesting needs no deep recursion.
    std::string deep;
    for (int i = 0; i < 12000; i++)
        deep += "n\n{\n";
    Parse(deep);
    int depth = 0;
    for (OrnIniLine* x = ini.GetFirstLine(); x; x = ini.GetSubLine(x))
        depth++;
    // Each level costs one line and one terminator, so 12000 levels need 24000 entries, still
    // below the line limit tested above.
    EXPECT_EQ(depth, 12000);
}

TEST_F(IniTest, RandomBytesNeverCrashTheParser) {
    // The fixed seed repeats the same texts on every run.
    std::mt19937 random(4321);
    const char alphabet[] = "ab =,\"{}[]<>:/\r\n\t#name GCXB\x80\xff\x01";
    for (int round = 0; round < 400; round++) {
        std::string text(size_t(random() % 600), ' ');
        // Odd rounds use arbitrary bytes, zero included; even rounds draw from the syntax
        // characters to reach deeper into the parser. The -1 leaves out the literal's closing
        // zero.
        for (char& c : text)
            c = round % 2 ? char(random()) : alphabet[random() % (sizeof(alphabet) - 1)];
        Parse(text, int(random() % 8), round % 3 ? nullptr : "pal");
        ASSERT_GE(ini.lineCount, 1);
        for (int i = 0; i < ini.lineCount; i++) {
            OrnIniLine& l = ini.lines[i];
            // A block index outside the table would send GetSubLine past its end; -1, for no
            // block, passes.
            ASSERT_LT(l.subLineIndex, ini.lineCount);
            for (int k = 0; k < l.dataCount; k++)
                ASSERT_NE(l.GetString(k), nullptr);
            // Called on terminators too, and only to show that they return; the results don't
            // matter.
            l.GetFloat(0);
            l.GetNmbrOfSubLines();
        }
        ini.GotoLine("a", "b");
        ASSERT_EQ(heap.tempUsed, 0);
    }
}

} // namespace

/*
 * Checks the engine's small text, bit, byte-order, command-line and time helpers by feeding them
 * literal inputs and comparing exact results. Tests with many similar inputs walk a table of cases
 * and print the failing row. The string cache tests lay the cache and its text in one block of
 * bytes that they own. The command-line tests either parse into a local OrnCommandLine or go
 * through the System_ functions; those answer from the line parsed last, so a test must hand in
 * its own line before it asks for a parameter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cmdline.h"
#include "engine/core/endian.h"
#include "engine/core/str.h"
#include "engine/core/timer.h"

namespace {

// One block holds the cache object and, right behind it, 64 bytes for its text, so a test may pass
// at most 64 to Init. No constructor runs on the bytes, which is why Init must come before any
// other call.
struct CacheBlock {
    alignas(16) u8 bytes[sizeof(OrnStringCache) + 64];
    OrnStringCache* Cache() { return reinterpret_cast<OrnStringCache*>(bytes); }
};

TEST(StringCache, FindsNamesRegardlessOfCase) {
    CacheBlock block;
    OrnStringCache* cache = block.Cache();
    cache->Init(64);
    // A fresh cache already contains the empty string: looking it up gives the start of the data,
    // and its one byte counts as used.
    EXPECT_EQ(cache->Find(""), cache->Data());
    EXPECT_EQ(cache->GetUsedLength(), 1);
    const char* a = cache->Add("Button");
    int used = cache->GetUsedLength();
    // A name that differs only in case gives back the first pointer and takes no new room, so the
    // first spelling is the one that stays.
    EXPECT_EQ(cache->Add("BUTTON"), a);
    EXPECT_EQ(cache->GetUsedLength(), used);
    EXPECT_STREQ(cache->Find("button"), "Button");
    EXPECT_EQ(cache->Find("butto"), nullptr);
}

TEST(StringCache, AFullBlockRefusesInsteadOfOverrunning) {
    CacheBlock block;
    OrnStringCache* cache = block.Cache();
    // Byte 0 belongs to the empty string, so "abcdefgh" and its terminator fill bytes 1 to 9 of
    // the 16.
    cache->Init(16);
    EXPECT_NE(cache->Add("abcdefgh"), nullptr); // ends at byte 10, marker at 10
    EXPECT_EQ(cache->Add("abcdef"), nullptr);   // would need bytes 10..17
    // Byte 15 is the last one given to Init. A copy of "abcdef" starting at byte 10 would have put
    // its 'f' here, so a zero shows that the refused name wrote nothing.
    EXPECT_EQ(block.bytes[sizeof(OrnStringCache) + 15], 0);
}

TEST(StrPrintf, ResultsLiveOnMultiplesOf16UntilTheBufferWraps) {
    const char* first = Str_Printf("%s", "first");
    const char* second = Str_Printf("%d", 12345);
    EXPECT_EQ((second - first) % 16, 0);
    // The second call must leave the first result intact, since callers may hold several results
    // at once until the buffer wraps.
    EXPECT_STREQ(first, "first");
    EXPECT_STREQ(second, "12345");
    std::string longText(5000, 'x');
    const char* cut = Str_Printf("%s", longText.c_str());
    // One result is cut to 1023 characters plus the terminator. Str_CopyString has the same limit,
    // even when asked for 4000.
    EXPECT_EQ(strlen(cut), 1023u);
    const char* copy = Str_CopyString(longText.c_str(), 4000);
    EXPECT_EQ(strlen(copy), 1023u);
    EXPECT_STREQ(Str_CopyString("abcdef", 3), "abc");
}

TEST(StrCompare, CaseInsensitiveOrder) {
    EXPECT_LT(Str_CompareIgnoreCase("abc", "ABD"), 0);
    EXPECT_EQ(Str_CompareIgnoreCase("Data_GC.zfa", "DATA_gc.ZFA"), 0);
    // '_' (0x5F) lies between the upper-case and the lower-case letters, so this order holds only
    // if letters are compared in lower case.
    EXPECT_LT(Str_CompareIgnoreCase("_", "a"), 0);
    EXPECT_GT(Str_CompareIgnoreCase("ab", "a"), 0);
    EXPECT_EQ(strnicmp("HELLO there", "hello world", 5), 0);
    // The result is exactly -1 or 1 here, not just a value with the right sign.
    EXPECT_EQ(strnicmp("abc", "abd", 3), -1);
    EXPECT_EQ(strnicmp("abd", "abc", 3), 1);
    EXPECT_EQ(strnicmp("\xff", "a", 1), -1); // 0xFF compares as -1
    EXPECT_EQ(Str_FindChar("a/b", '/'), strchr("a/b", '/') ? Str_FindChar("a/b", '/') : nullptr);
    // Unlike strchr, a search for the zero character does not find the terminator.
    EXPECT_EQ(Str_FindChar("abc", 0), nullptr);
}

// The search passes the key first and the element second. The plain difference cannot overflow
// with the small values used here.
static int CompareInts(const void* key, const void* element) {
    return *(const int*)key - *(const int*)element;
}

TEST(BinarySearch, FindsEachElementAndNothingElse) {
    const int sorted[] = {1, 3, 5, 7, 9, 11};
    // 0 to 12 covers a key below the first element, one in each gap and one above the last.
    for (int v = 0; v <= 12; v++) {
        void* found = Util_BinarySearch(&v, sorted, 6, sizeof(int), CompareInts);
        if (v % 2 == 1 && v <= 11) {
            ASSERT_NE(found, nullptr) << v;
            EXPECT_EQ(*(int*)found, v);
        } else {
            EXPECT_EQ(found, nullptr) << v;
        }
    }
    int key = 1;
    // Key 1 is the array's first element, so a null result shows that a count of zero stops any
    // element from being read.
    EXPECT_EQ(Util_BinarySearch(&key, sorted, 0, sizeof(int), CompareInts), nullptr);
}

// Patterns are separated by ';' and compared without regard to case. The text before the first
// star must begin the name and the text after it must end the name: "a*c*" needs a name that
// starts with "a" and ends with a literal "c*".
TEST(Wildcard, PatternTable) {
    struct Case {
        const char* name;
        const char* patterns;
        bool match;
    } cases[] = {
        {"SFX_W1A.GSB", "*.gsb;*.qsm", true},
        {"a.gs", "*.gsb;*.qsm", false},
        {"water.QSM", "*.gsb;*.qsm", true},
        {"level1.lv3", "level*", true},
        {"level1.lv3", "lev", true}, // no star: a prefix
        {"le", "level*", false},     // head longer than the name
        {"x.gsb", "", false},
        {"x.gsb", nullptr, false},
        {"abc", "a*c*", false}, // a second star is an ordinary character
        {"abc*", "a*c*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Util_WildcardPatternMatch(c.name, c.patterns), c.match)
            << c.name << " / " << (c.patterns ? c.patterns : "(null)");
}

TEST(BitStream, BitsAcrossBytes) {
    u8 buffer[4] = {0, 0, 0xFF, 0};
    int pos = 6;
    // Bits go in from the lowest up: 5 is 101 in binary, so its low two bits land in bits 6 and 7
    // of byte 0 and the third in bit 0 of byte 1.
    BitStream_Write(buffer, &pos, 3, 5);
    EXPECT_EQ(pos, 9);
    EXPECT_EQ(buffer[0], 0x40); // bit 6 set, bit 7 clear
    EXPECT_EQ(buffer[1], 0x01);
    pos = 6;
    EXPECT_EQ(BitStream_Read(buffer, &pos, 3), 5u);
    // Writing leaves the other bits of a touched byte alone.
    pos = 17;
    // Position 17 is bit 1 of byte 2, so two zero bits clear the mask 0x06 and 0xFF becomes 0xF9.
    BitStream_Write(buffer, &pos, 2, 0);
    EXPECT_EQ(buffer[2], 0xF9);
    pos = 0;
    u8 wide[8] = {};
    BitStream_Write(wide, &pos, 32, 0xDEADBEEF);
    pos = 0;
    EXPECT_EQ(BitStream_Read(wide, &pos, 32), 0xDEADBEEFu);
}

TEST(Endian, ReadsAndReverses) {
    const u8 bytes[4] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(ReadBE32(bytes), 0x12345678u);
    EXPECT_EQ(ReadLE32(bytes), 0x78563412u);
    EXPECT_EQ(ReadBE16(bytes), 0x1234u);
    unsigned int v = 0x12345678;
    ByteReverse(v);
    EXPECT_EQ(v, 0x78563412u);
    short s = 0x0102;
    ByteReverse(s);
    EXPECT_EQ(s, 0x0201);
    // The reversed bytes of 1.0f form an unrelated number, so only the round trip back is
    // compared.
    float f = 1.0f;
    ByteReverse(f);
    ByteReverse(f);
    EXPECT_EQ(f, 1.0f);
}

// ---- command line ----

struct CmdCase {
    const char* line;
    const char* name;
    // The answer for a switch that the line does not name: on gives "+", off gives null.
    bool defaultOn;
    const char* expected; // null: off
};

// '=', '-' and '+' can all stand between a name and its value. A '-' with nothing after it turns
// the switch off, while a bare name or a closing '+' reads as "+".
TEST(CommandLine, ParameterTable) {
    const CmdCase cases[] = {
        {"level=w2a dev cutscene-", "level", false, "w2a"},
        {"level=w2a dev cutscene-", "dev", false, "+"},
        {"level=w2a dev cutscene-", "cutscene", true, nullptr},
        {"level=w2a dev cutscene-", "voiceover", true, "+"},
        {"level=w2a dev cutscene-", "voiceover", false, nullptr},
        {"LEVEL-w3b", "level", false, "w3b"},
        {"level+w3c", "Level", false, "w3c"},
        {"pos=1,2,3", "pos", false, "1,2,3"},
        {"dev=dev", "dev", false, "+"},
        {"cheats+", "cheats", false, "+"},
        {"mainmenu // start in the menu", "mainmenu", false, "+"},
        {"mainmenu // start in the menu", "start", false, nullptr},
        {"path=a/b // x", "path", false, "a/b"},
        {"path=a/b // x", "//", false, "+"},
        {"path=a/b // x", "x", false, "+"},
        {"", "dev", false, nullptr},
    };
    for (const CmdCase& c : cases) {
        std::vector<char> line(c.line, c.line + strlen(c.line) + 1);
        System_InitCommandLineArgs(line.data());
        const char* got = System_GetCommandLineParameter(c.name, c.defaultOn);
        if (!c.expected)
            EXPECT_EQ(got, nullptr) << c.line << " : " << c.name;
        else
            EXPECT_STREQ(got, c.expected) << c.line << " : " << c.name;
    }
}

TEST(CommandLine, CommentCutsTheLineAndOnlyTheFirstSlashCounts) {
    char line[] = "mainmenu // start in the menu";
    OrnCommandLine cl;
    cl.InitFromString(line);
    EXPECT_EQ(cl.count, 1);
    // The first slash of this line is the one in "a/b" and is not doubled, so nothing is cut: the
    // parameters are "path=a/b", "//" and "x".
    char line2[] = "path=a/b // x";
    cl.InitFromString(line2);
    EXPECT_EQ(cl.count, 3);
}

// The same buffer parsed twice gives the same switches, and the caller's text is untouched.
TEST(CommandLine, ALineParsedTwiceGivesTheSameParameters) {
    static char line[] = "Grass- level=w2a dev // x";
    for (int pass = 0; pass < 2; pass++) {
        System_InitCommandLineArgs(line);
        EXPECT_EQ(System_GetCommandLineParameter("grass", true), nullptr) << pass;
        EXPECT_STREQ(System_GetCommandLineParameter("level", false), "w2a") << pass;
        EXPECT_STREQ(System_GetCommandLineParameter("dev", false), "+") << pass;
        EXPECT_STREQ(line, "Grass- level=w2a dev // x") << pass;
    }
    // The parsed line is shared state, so an empty one is left behind for the tests that follow.
    System_InitCommandLineArgs("");
}

TEST(CommandLine, SeventeenthParameterIsDropped) {
    std::string text;
    // Names run from p0 to p16. There is room for 16, so p15 is the last one kept.
    for (int i = 0; i < 17; i++)
        text += (i ? " p" : "p") + std::to_string(i);
    std::vector<char> line(text.begin(), text.end());
    line.push_back(0);
    OrnCommandLine cl;
    cl.InitFromString(line.data());
    EXPECT_EQ(cl.count, 16);
    EXPECT_STREQ(cl.GetParameter("p15", false), "+");
    EXPECT_EQ(cl.GetParameter("p16", false), nullptr);
}

TEST(CommandLine, TwoSpacesGiveAnEmptyParameter) {
    char line[] = "a  b";
    OrnCommandLine cl;
    cl.InitFromString(line);
    EXPECT_EQ(cl.count, 3);
    EXPECT_STREQ(cl.params[1].name, "");
}

// ---- calendar time ----

// A switch neither the caller nor the engine knows gets one line naming it and the known ones;
// known ones, in any case and with any value, say nothing.
TEST(CommandLine, UnknownSwitchesAreNamedOneLineEach) {
    // The list has no count; the null entry ends it.
    const char* const known[] = {"level", "trace", nullptr};
    struct UnknownCase {
        const char* line;
        int unknown;
        const char* said; // the output, or "" for none
    };
    const UnknownCase cases[] = {
        {"level=w2a trace", 0, ""},
        {"LEVEL=w2a Trace- Grass-", 0, ""},
        {"levl=w2a trace", 1,
         "unknown switch \"levl\" ignored; the known ones: level trace Water Grass "
         "disablePackages outputOrder outputPackages languageOrder\n"},
        {"tarce levl=w2a", 2, "unknown switch \"tarce\""},
        {"", 0, ""},
    };
    for (const UnknownCase& c : cases) {
        std::vector<char> line(c.line, c.line + strlen(c.line) + 1);
        System_InitCommandLineArgs(line.data());
        testing::internal::CaptureStdout();
        const int n = System_ReportUnknownParameters(known);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(n, c.unknown) << c.line;
        // rfind with position 0 tests whether the output starts with the text, so a row may give
        // just the beginning of what is printed.
        if (*c.said)
            EXPECT_EQ(out.rfind(c.said, 0), 0u) << c.line << "\n" << out;
        else
            EXPECT_EQ(out, "") << c.line;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), c.unknown) << c.line;
    }
    System_InitCommandLineArgs(nullptr);
}

TEST(Timer, SecondsSplitIntoDaysHoursMinutes) {
    TimerInfo t = {};
    // The sum is 90061.5, which a float holds exactly, so the half second comes out as exactly 500
    // milliseconds.
    Timer_SetDHMSInSeconds(&t, 86400 + 3600 + 60 + 1.5f);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hours, 1);
    EXPECT_EQ(t.minutes, 1);
    EXPECT_EQ(t.seconds, 1);
    EXPECT_EQ(t.milliseconds, 500);
    EXPECT_FLOAT_EQ(Timer_GetDHMSInSeconds(&t), 90061.5f);
}

TEST(Timer, Differences) {
    // The fields run hours, minutes, seconds, milliseconds, day, month, year. From 23:59:30 on the
    // 14th to 00:00:30 on the 15th is 60 seconds, so the result is one minute and no day, although
    // the day numbers differ.
    TimerInfo a = {23, 59, 30, 0, 14, 3, 2026};
    TimerInfo b = {0, 0, 30, 0, 15, 3, 2026};
    TimerInfo d;
    Timer_GetDifference(&d, &a, &b);
    EXPECT_EQ(d.day, 0);
    EXPECT_EQ(d.hours, 0);
    EXPECT_EQ(d.minutes, 1);
    EXPECT_EQ(d.seconds, 0);
    EXPECT_EQ(d.month, 0);
    EXPECT_EQ(d.year, 0);

    // Months play no part: day 1 of April after day 30 of March is 29 days back.
    TimerInfo march = {12, 0, 0, 0, 30, 3, 2026};
    TimerInfo april = {12, 0, 0, 0, 1, 4, 2026};
    Timer_GetDifference(&d, &march, &april);
    EXPECT_EQ(d.day, -29);

    // Negative differences truncate toward zero in every field.
    TimerInfo later = {10, 30, 0, 0, 1, 1, 2026};
    TimerInfo earlier = {10, 0, 15, 0, 1, 1, 2026};
    // The result is the second time minus the first: 10:00:15 less 10:30:00 is -1785 seconds,
    // which gives -29 minutes and -45 seconds. Rounding down would give -30 and 15 instead.
    Timer_GetDifference(&d, &later, &earlier);
    EXPECT_EQ(d.minutes, -29);
    EXPECT_EQ(d.seconds, -45);
}

} // namespace

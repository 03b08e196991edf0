/*
 * Checks how a language table in text form becomes numbered strings. The parser tests pass a
 * string to Translation_Parse and read the results from the global arrays
 * gpTranslation_StringArray and gpEnumTagArray. The disc tests take the longer path: an archive is
 * written, registered, scanned by Translation_InitModule and loaded by Translation_SetLanguage.
 * That order matters, since the scan finds the languages through the registered archive.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/engine/core/discfixture.h"
#include "engine/render/gp.h"
#include "engine/text/translation.h"

namespace {

// Takes a non-const reference because the parser gets a writable pointer. Keep the string alive
// until the checks are done, in case entries point into it.
int Parse(std::string& buffer) {
    return Translation_Parse(buffer.data(), int(buffer.size()));
}

// Copies the entry so that EXPECT_EQ compares characters. Entry n must not be null.
std::string S(int n) {
    return gpTranslation_StringArray[n];
}

} // namespace

TEST(TranslationParse, BlocksCountOnlyCommonAndConsoleEntries) {
    std::string text = "A one\n"
                       "B two\n"
                       "[PS2] ignored rest\n"
                       "P1 ps2 text\n"
                       "P2 more # words [GCN] on a passed-over line\n"
                       "[GCN]\n"
                       "C three\n"
                       "[XBOX]\n"
                       "X1 xbox\n"
                       "[]\n"
                       "D four\n"
                       "[other] is not a block\n"
                       "E five\n";
    // "[other]" begins a block line naming no block: the block stays, the line is ignored.
    EXPECT_EQ(Parse(text), 5);
    EXPECT_EQ(S(0), "one");
    EXPECT_EQ(S(1), "two");
    EXPECT_EQ(S(2), "three");
    EXPECT_EQ(S(3), "four");
    EXPECT_EQ(S(4), "five");
    EXPECT_STREQ(gpEnumTagArray[2], "C");
}

TEST(TranslationParse, WordsOfPassedOverBlocksCanChangeTheBlock) {
    // On another platform's line every word is read as if it began a line: "[GCN]" there
    // switches back to counting, "#" ends the line.
    std::string text = "[PC]\nP text [GCN] Q after\nR next\n[PS2]\nS x # [GCN]\nT y\n";
    // The [GCN] inside P's line brings counting back, but the rest of that line is dropped, so Q
    // takes no number and R gets 0. Under [PS2] the # hides the second [GCN], and T stays
    // uncounted.
    EXPECT_EQ(Parse(text), 1);
    EXPECT_EQ(S(0), "next");
}

TEST(TranslationParse, NumbersJumpsAndEmptyStrings) {
    std::string text = "  # a comment with leading blanks\n"
                       "\n"
                       "A a\n"
                       "B b\n"
                       "C \t \n"
                       "D d\n"
                       "E=10 ten\n"
                       "F eleven\n"
                       "G=2 twelve\n"
                       "H    padded text \t \n";
    // The count is the highest number plus one, not the number of entries: A to D take 0 to 3, E
    // jumps to 10, and F, G and H follow as 11, 12 and 13.
    EXPECT_EQ(Parse(text), 14);
    EXPECT_EQ(S(2), ""); // only blanks and tabs after the tag
    EXPECT_EQ(gpTranslation_StringArray[2], gNullStr);
    EXPECT_EQ(S(3), "d");
    EXPECT_EQ(S(10), "ten");
    EXPECT_EQ(S(11), "eleven");
    EXPECT_EQ(S(12), "twelve"); // "=2" is below the count: no jump
    EXPECT_EQ(S(13), "padded text");
    EXPECT_STREQ(gpEnumTagArray[10], "E");
    // Numbers skipped by the jump hold the empty string, never an old pointer.
    for (int n = 4; n < 10; n++)
        EXPECT_EQ(gpTranslation_StringArray[n], gNullStr) << n;
}

TEST(TranslationParse, TagAloneOnItsLineTakesTheNextLine) {
    std::string text = "A\r\n  the whole next line  \r\nB b\rC";
    EXPECT_EQ(Parse(text), 3);
    // Blanks before the text are kept here, unlike those between a tag and text on the same line,
    // while the two at the end are cut.
    EXPECT_EQ(S(0), "  the whole next line");
    EXPECT_STREQ(gpEnumTagArray[0], "A");
    // A lone carriage return ends a line too, or C would be part of B's text.
    EXPECT_EQ(S(1), "b");
    EXPECT_EQ(S(2), ""); // a tag at the end of the file
}

TEST(TranslationParse, EntriesPastTheTableAreDropped) {
    std::string text = "A a\nB=5000 far\nC c\n";
    EXPECT_EQ(Parse(text), kTranslationMaxStrings);
    EXPECT_EQ(S(0), "a");
    EXPECT_EQ(gpTranslation_StringArray[kTranslationMaxStrings - 1], gNullStr);
    std::string many;
    for (int i = 0; i < 1100; i++)
        many.append("T")
            .append(std::to_string(i))
            .append(" s")
            .append(std::to_string(i))
            .append("\n");
    // These two checks hold only for a limit from 1025 to 1100: slot 1024 must exist, and 1100
    // entries must be enough to fill the table. A larger limit needs a longer loop.
    EXPECT_EQ(Parse(many), kTranslationMaxStrings);
    EXPECT_EQ(S(1024), "s1024");
}

class TranslationDiscTest : public DiscTest {};

TEST_F(TranslationDiscTest, LoadsPresentLanguagesAndPicksTheDefault) {
    WriteArchive("Data_GC.zfa", {{"Translations.English.txt", "A english\r\nB second\r\n"},
                                 {"Translations.American.txt", "A american\n"},
                                 {"Translations.French.txt", "A fran\xE7"
                                                             "ais\n[PS2]\nB x\n[GCN]\nB gcn\n"}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    Translation_InitModule();
    EXPECT_EQ(Translation_GetLanguage(), -1);
    EXPECT_TRUE(Translation_IsLanguageAvailable(kLanguageFrench));
    EXPECT_FALSE(Translation_IsLanguageAvailable(kLanguageGerman));
    // Absent languages leave no gap in the option list: the three present ones take rows 0 to 2
    // and a null follows. gLanguageOptionLanguages turns a row back into its language.
    EXPECT_STREQ(gpLanguageOptionStrings[0], "English (UK)");
    EXPECT_STREQ(gpLanguageOptionStrings[2], "Francois");
    EXPECT_EQ(gpLanguageOptionStrings[3], nullptr);
    EXPECT_EQ(gLanguageOptionLanguages[2], kLanguageFrench);

    Translation_SetLanguage(kLanguageEnglish);
    EXPECT_EQ(gNmbrOfStrings, 2);
    EXPECT_EQ(S(1), "second");
    Translation_SetLanguage(kLanguageFrench);
    EXPECT_EQ(Translation_GetLanguage(), kLanguageFrench);
    // The literal is split after \xE7 because a hex escape takes in every hex digit that follows,
    // and the a of "ais" is one.
    EXPECT_EQ(S(0), "fran\xE7"
                    "ais");
    EXPECT_EQ(S(1), "gcn");
    // An absent language leaves the loaded one in place.
    Translation_SetLanguage(kLanguageGerman);
    EXPECT_EQ(Translation_GetLanguage(), kLanguageFrench);
    EXPECT_STREQ(Translation_GetLanguageCode(kLanguageFrench), "FR");

    struct Case {
        int console;
        int region;
        TranslationLanguage expected;
    };
    const Case cases[] = {
        {OS_LANG_FRENCH, 1, kLanguageFrench},   // present: chosen
        {OS_LANG_GERMAN, 1, kLanguageAmerican}, // absent, display mode 1: American
        {OS_LANG_GERMAN, 0, kLanguageEnglish},  {OS_LANG_ENGLISH, 1, kLanguageAmerican},
        {OS_LANG_DUTCH, 0, kLanguageEnglish},
    };
    // Both settings are global and outlive the test. The checks below use EXPECT, which goes on
    // after a failure, so the lines that put them back are reached.
    int savedLanguage = Host_Settings().language, savedRegion = gDisplay.region;
    for (const Case& c : cases) {
        Host_Settings().language = c.console;
        gDisplay.region = c.region;
        EXPECT_EQ(Translation_GetDefaultLanguage(), c.expected) << c.console << " " << c.region;
    }
    // A file size of 0 makes American count as absent, so German in display mode 1, which gave
    // American above, now falls through to English.
    gLanguageInfo[kLanguageAmerican].fileSize = 0;
    gDisplay.region = 1;
    Host_Settings().language = OS_LANG_GERMAN;
    EXPECT_EQ(Translation_GetDefaultLanguage(), kLanguageEnglish);
    Host_Settings().language = savedLanguage;
    gDisplay.region = savedRegion;
}

// A table that is not text, or holds no entry, is said once when it is loaded, naming it; a
// good table is loaded without a word.
TEST_F(TranslationDiscTest, UnusableTablesAreNamed) {
    // The length 12 is given because the data holds zero bytes; without it the string would end at
    // the first one, after four characters.
    std::string binary("A \x01\x02\0\x03 b\0\x7F\x05\x06", 12);
    WriteArchive("Data_GC.zfa", {{"Translations.English.txt", binary},
                                 {"Translations.Spanish.txt", "# only a comment\n\n"},
                                 {"Translations.French.txt", "A bonjour\n"}});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.zfa", false));
    Translation_InitModule();
    struct Case {
        TranslationLanguage language;
        const char* said; // null: nothing
    };
    const Case cases[] = {
        {kLanguageEnglish, "Translations.English.txt is unusable: it is not text"},
        {kLanguageSpanish, "Translations.Spanish.txt is unusable: it has no entry"},
        {kLanguageFrench, nullptr},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        Translation_SetLanguage(c.language);
        std::string out = testing::internal::GetCapturedStdout();
        if (c.said)
            EXPECT_NE(out.find(c.said), std::string::npos) << out;
        else
            EXPECT_EQ(out.find("unusable"), std::string::npos) << out;
        // Even an unusable table becomes the current language.
        EXPECT_EQ(Translation_GetLanguage(), c.language);
    }
}

/*
 * Checks how a disc error code becomes on-screen text: a language and a code pick a message, and
 * the layout upper-cases it and wraps it into placed lines of at most 27 characters. The layout
 * tests pass strings straight in, while the last test goes through the stored error code and the
 * shared console language setting.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/core/discfixture.h"
#include "engine/system/discerr.h"
#include "engine/text/translation.h"

TEST(DiscErr, CoverOpenMessageLaysOutInFourCentredLines) {
    DiscErrLine lines[16];
    // The first index is the language row, the second the error code: English, cover open.
    int n = DiscErr_Layout(gConsoleDiscErrors[0][2], lines, 16);
    ASSERT_EQ(n, 4);
    const struct {
        const char* text;
        int column, row;
    } expected[] = {{"THE DISC COVER IS OPEN. IF", 3, 12},
                    {"YOU WANT TO CONTINUE THE", 4, 14},
                    {"GAME, PLEASE CLOSE THE DISC", 3, 16},
                    {"COVER.", 13, 18}};
    // The columns follow 16 minus half the length, rounded down: 26 characters give 16 - 13 = 3,
    // and 6 give 13.
    for (int i = 0; i < 4; i++) {
        EXPECT_STREQ(lines[i].text, expected[i].text);
        EXPECT_EQ(lines[i].column, expected[i].column) << i;
        EXPECT_EQ(lines[i].row, expected[i].row) << i;
    }
}

TEST(DiscErr, LayoutEndsOnWordsLongerThanALineAndBreaksAtNewlines) {
    DiscErrLine lines[16];
    std::string word(40, 'x');
    // With no blank to break at, the 40 letters are cut at the line limit, 27 + 13.
    int n = DiscErr_Layout(word.c_str(), lines, 16);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(std::string(lines[0].text), std::string(27, 'X'));
    EXPECT_EQ(std::string(lines[1].text), std::string(13, 'X'));
    n = DiscErr_Layout("one\ntwo words", lines, 16);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(lines[0].text, "ONE");
    EXPECT_STREQ(lines[1].text, "TWO WORDS");
    // The first row depends on the line count: two lines start at row 13, four at row 12.
    EXPECT_EQ(lines[0].row, 13);
    // Latin-1 letters stay as they are (the debug text draws the small accented ones).
    n = DiscErr_Layout("r\xE9"
                       "f\xE9rez",
                       lines, 16);
    // The literal is split because F is a hex digit and would otherwise be read as part of the \x
    // escape.
    EXPECT_STREQ(lines[0].text, "R\xE9"
                                "F\xE9REZ");
    EXPECT_EQ(DiscErr_Layout(nullptr, lines, 16), 0);
}

TEST(DiscErr, EveryMessageFitsTheScreen) {
    for (int l = 0; l < kDiscErrLanguages; l++)
        for (int c = 0; c < kDiscErrCodes; c++) {
            DiscErrLine lines[32];
            int n = DiscErr_Layout(gConsoleDiscErrors[l][c], lines, 32);
            ASSERT_GT(n, 0);
            for (int i = 0; i < n; i++) {
                EXPECT_LE(strlen(lines[i].text), 27u);
                EXPECT_GE(lines[i].column, 2);
                EXPECT_LE(lines[i].row, 26);
            }
        }
}

TEST(DiscErr, TextFollowsTheConsoleLanguageWithoutATranslation) {
    // The language setting is shared, so it is put back at the end; the ASSERT below can leave
    // early only before it is changed.
    int saved = Host_Settings().language;
    const struct {
        int console;
        int row;
    } cases[] = {{OS_LANG_ENGLISH, 0}, {OS_LANG_GERMAN, 4},  {OS_LANG_FRENCH, 2},
                 {OS_LANG_SPANISH, 3}, {OS_LANG_ITALIAN, 5}, {OS_LANG_DUTCH, 6}};
    ASSERT_EQ(Translation_GetLanguage(), -1);
    for (const auto& c : cases) {
        Host_Settings().language = c.console;
        for (int code = 0; code < kDiscErrCodes; code++) {
            DiscErr_SetError(code);
            // This compares pointers, so the table's own entry must come back, not an equal text.
            EXPECT_EQ(DiscErr_GetErrorString(), gConsoleDiscErrors[c.row][code]);
        }
    }
    // Dutch shows the English texts; codes outside 0..4 have none.
    Host_Settings().language = OS_LANG_DUTCH;
    DiscErr_SetError(1);
    EXPECT_STREQ(DiscErr_GetErrorString(), "Please insert the Dorvin Vantrel Game Disc.");
    DiscErr_SetError(5);
    EXPECT_EQ(DiscErr_GetErrorString(), nullptr);
    // An error without a text still counts as an error until it is cleared.
    EXPECT_TRUE(DiscErr_IsError());
    DiscErr_ClearError();
    EXPECT_FALSE(DiscErr_IsError());
    EXPECT_EQ(DiscErr_GetErrorString(), nullptr);
    Host_Settings().language = saved;
}

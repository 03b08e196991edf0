/*
 * Feeds short texts to TextSource and checks which lines Next stops at and what the accessors then
 * give for that line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/textsource.h"

namespace {

// Lines are numbered as written, comments and blank lines are passed over, and a failure
// names the line it happened on.
TEST(TextSource, NumbersLinesStripsCommentsAndSplitsWords) {
    TextSource src("# heading\n"
                   "\n"
                   "node  a\t1 2 # trailing note\n"
                   "   # indented comment\n"
                   "v 0 0 0\r\n"
                   "last");
    ASSERT_TRUE(src.Next());
    EXPECT_EQ(src.LineNumber(), 3);
    EXPECT_EQ(src.Words(), (std::vector<std::string>{"node", "a", "1", "2"}));
    EXPECT_EQ(src.Line(), "node  a\t1 2 ");
    EXPECT_EQ(src.FullLine(), "node  a\t1 2 # trailing note");
    ASSERT_TRUE(src.Next());
    EXPECT_EQ(src.LineNumber(), 5);
    EXPECT_EQ(src.Words(), (std::vector<std::string>{"v", "0", "0", "0"}));
    std::string error;
    // Fail fills in the message and returns false, so a parser can return its result directly.
    EXPECT_FALSE(src.Fail("bad vertex", &error));
    EXPECT_EQ(error, "line 5: bad vertex");
    ASSERT_TRUE(src.Next());
    EXPECT_EQ(src.LineNumber(), 6);
    EXPECT_EQ(src.Words(), (std::vector<std::string>{"last"}));
    EXPECT_FALSE(src.Next());
}

TEST(TextSource, EmptyAndCommentOnlyTextsHaveNoLines) {
    for (const char* text : {"", "\n\n", "# only\n#\n", "  \t \n"}) {
        TextSource src(text);
        EXPECT_FALSE(src.Next()) << '"' << text << '"';
    }
}

} // namespace

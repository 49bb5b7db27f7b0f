#include "console/line_history.h"

#include <string>

#include <gtest/gtest.h>

namespace kestro::io {
namespace {

// Walks back from the line being typed as far as it goes: the lines recalled, newest first.
std::string walkBack(LineHistory& history, std::string typed)
{
    history.startWalk();
    std::string recalled;
    while (history.older(typed)) {
        recalled += typed.substr(0, 8) + "|";
    }
    return recalled;
}

TEST(LineHistory, WalksBackAndForthAndGivesTheTypedLineBack)
{
    LineHistory history;
    history.keep("one");
    history.keep("two");
    history.startWalk();
    std::string line = "typed";
    EXPECT_FALSE(history.newer(line));
    EXPECT_TRUE(history.older(line));
    EXPECT_EQ(line, "two");
    line = "two, edited";  // an edit of a recalled line changes only what is shown
    EXPECT_TRUE(history.older(line));
    EXPECT_EQ(line, "one");
    EXPECT_FALSE(history.older(line));
    EXPECT_EQ(line, "one");
    EXPECT_TRUE(history.newer(line));
    EXPECT_EQ(line, "two");
    EXPECT_TRUE(history.newer(line));
    EXPECT_EQ(line, "typed");
    EXPECT_FALSE(history.newer(line));
}

TEST(LineHistory, KeepsNoEmptyLineAndARepeatOnce)
{
    LineHistory history;
    for (const char* line : {"a", "a", "", "b", "a"}) {
        history.keep(line);
    }
    EXPECT_EQ(walkBack(history, ""), "a|b|a|");
}

// Its three bounds: the number of lines, the longest line, the bytes of all of them.
TEST(LineHistory, KeepsTheNewestLinesWithinItsBounds)
{
    LineHistory byCount;
    for (std::size_t i = 0; i < LineHistory::kMostLines + 1; ++i) {
        byCount.keep("line " + std::to_string(i));
    }
    const std::string recalled = walkBack(byCount, "");
    EXPECT_EQ(recalled.substr(0, 8), "line 50|");
    EXPECT_EQ(recalled.substr(recalled.size() - 7), "line 1|");

    LineHistory byLength;
    byLength.keep(std::string(LineHistory::kLongestLine, 'k'));
    byLength.keep(std::string(LineHistory::kLongestLine + 1, 'x'));
    EXPECT_EQ(walkBack(byLength, ""), "kkkkkkkk|");

    LineHistory byBytes;
    byBytes.keep("oldest");
    for (std::size_t i = 0; i < LineHistory::kMostBytes / LineHistory::kLongestLine; ++i) {
        byBytes.keep(std::string(LineHistory::kLongestLine, static_cast<char>('a' + i)));
    }
    EXPECT_EQ(walkBack(byBytes, "").substr(0, 9), "pppppppp|");
    EXPECT_EQ(walkBack(byBytes, "").find("oldest"), std::string::npos);
    EXPECT_EQ(walkBack(byBytes, "").size(), 16 * 9U);
}

}  // namespace
}  // namespace kestro::io

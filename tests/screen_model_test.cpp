#include "screen_model.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"

// The model of a terminal's screen that the line editor's tests and fuzzer trust: what a few
// bytes do to it, as xterm shows them.
namespace kestro::testing {
namespace {

using Rows = std::vector<std::string>;

struct Case {
    const char* name;
    int width;
    int height;
    std::string written;
    Rows rows;
    int cursorRow;
    int cursorColumn;
    bool wrapPending;
};

// clang-format off
const std::vector<Case> kCases = {
    {"Nothing", 5, 3, "", {""}, 0, 0, false},
    {"TextMovesTheCursor", 5, 3, "abc", {"abc"}, 0, 3, false},
    {"CrLfStartsTheNextRow", 5, 3, "ab\r\ncd", {"ab", "cd"}, 1, 2, false},
    {"LfAloneAlsoGoesToTheRowStart", 5, 3, "ab\ncd", {"ab", "cd"}, 1, 2, false},
    {"CrGoesBackToTheRowStart", 5, 3, "abc\rX", {"Xbc"}, 0, 1, false},
    // A cursor move: by one or by a count, stopped at the screen's edges.
    {"LeftByOne", 5, 3, "abc\x1b[D", {"abc"}, 0, 2, false},
    {"LeftByACountOverwrites", 5, 3, "abcd\x1b[3DX", {"aXcd"}, 0, 2, false},
    {"LeftStopsAtTheFirstColumn", 5, 3, "ab\x1b[9D", {"ab"}, 0, 0, false},
    {"RightStopsAtTheLastColumnWithoutWrapping", 5, 3, "a\x1b[9CZ", {"a   Z"}, 0, 4, true},
    {"UpAndDown", 5, 3, "a\r\nb\r\nc\x1b[2Ax\x1b[Bz", {"ax", "b z", "c"}, 1, 3, false},
    {"UpStopsAtTheTopRow", 5, 3, "a\x1b[5AX", {"aX"}, 0, 2, false},
    {"DownStopsAtTheBottomRow", 5, 3, "\x1b[9Bq", {"", "", "q"}, 2, 1, false},
    // A wrap: the last column is written, the cursor waits there, and only the next character
    // goes on in the next row.
    {"LastColumnWaitsToWrap", 5, 3, "abcde", {"abcde"}, 0, 4, true},
    {"NextCharacterWraps", 5, 3, "abcdef", {"abcde", "f"}, 1, 1, false},
    {"CrCancelsTheWrap", 5, 3, "abcde\rX", {"Xbcde"}, 0, 1, false},
    {"CrLfAfterTheLastColumnMakesOneNewRow", 5, 3, "abcde\r\nf", {"abcde", "f"}, 1, 1, false},
    {"WrapAtTheBottomScrolls", 3, 2, "abcdefg", {"def", "g"}, 1, 1, false},
    {"LfAtTheBottomScrolls", 5, 2, "a\r\nb\r\nc", {"b", "c"}, 1, 1, false},
    // An erase: to the end of the row, or of the screen, from the cursor on.
    {"EraseToTheEndOfTheRow", 8, 3, "abcdef\x1b[3D\x1b[K", {"abc"}, 0, 3, false},
    {"EraseOfTheRowLeavesTheRowsBelow", 5, 3, "ab\r\ncd\x1b[A\r\x1b[K", {"", "cd"}, 0, 0, false},
    {"EraseToTheEndOfTheScreen", 5, 3, "abc\r\ndef\r\nghi\x1b[2A\x1b[2D\x1b[J", {"a"}, 0, 1, false},
    {"EraseWithZeroIsToTheEnd", 5, 3, "abc\x1b[2D\x1b[0K", {"a"}, 0, 1, false},
    // A UTF-8 character takes one column.
    {"Utf8CharacterIsOneColumn", 5, 3, "\xc5\x82\xc3\xb3" "d\xe2\x82\xac", {"\xc5\x82\xc3\xb3" "d\xe2\x82\xac"}, 0, 4, false},
    {"Utf8CharacterWraps", 3, 3, "ab\xc5\x82\xc3\xb3", {"ab\xc5\x82", "\xc3\xb3"}, 1, 1, false},
};
// clang-format on

class Screen : public ::testing::TestWithParam<Case> {};

TEST_P(Screen, ShowsWhatTheBytesDo)
{
    const Case& c = GetParam();
    ScreenModel screen(c.width, c.height);
    screen.write(c.written);
    EXPECT_EQ(screen.rows(), c.rows);
    EXPECT_EQ(screen.cursorRow(), c.cursorRow);
    EXPECT_EQ(screen.cursorColumn(), c.cursorColumn);
    EXPECT_EQ(screen.wrapPending(), c.wrapPending);
}

INSTANTIATE_TEST_SUITE_P(Table, Screen, ::testing::ValuesIn(kCases), CaseName());

// What the model does not take, as terminals disagree on it or it is no part of an echo.
struct FaultCase {
    const char* name;
    std::string written;
};

// clang-format off
const std::vector<FaultCase> kFaults = {
    {"MoveWhileWaitingToWrap", "abcde\x1b[D"},
    {"EraseWhileWaitingToWrap", "abcde\x1b[K"},
    {"MoveByZero", "ab\x1b[0D"},
    {"EraseOfTheWholeRow", "ab\x1b[2K"},
    {"UnknownSequence", "\x1b[5m"},
    {"SequenceWithTwoParameters", "\x1b[1;2H"},
    {"EscapeOtherThanCsi", "\x1b" "7"},
    {"ControlByte", "a\tb"},
    {"Delete", "a\x7f"},
    {"ContinuationByteAlone", "\x80"},
    {"BrokenUtf8", "\xc5z"},
    {"OverlongSequence", "\x1b[1111111111111D"},
};
// clang-format on

class ScreenFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ScreenFault, IsReported)
{
    ScreenModel screen(5, 3);
    EXPECT_THROW(screen.write(GetParam().written), ScreenModel::Fault);
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenFault, ::testing::ValuesIn(kFaults), CaseName());

// A resize keeps the rows where they are, cut at the new width or widened with blanks, and the
// cursor in its row, within it.
TEST(ScreenResize, CutsTheRowsAndKeepsTheCursorInside)
{
    ScreenModel screen(6, 3);
    screen.write("abcdef\r\ngh");
    ASSERT_TRUE(screen.rows() == (Rows{"abcdef", "gh"}));
    screen.resize(4);
    EXPECT_EQ(screen.rows(), (Rows{"abcd", "gh"}));
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 2);
    screen.write("\x1b[A\x1b[9C");
    EXPECT_EQ(screen.cursorColumn(), 3);
    screen.resize(8);
    screen.write("xyz");
    EXPECT_EQ(screen.rows(), (Rows{"abcxyz", "gh"}));
    EXPECT_FALSE(screen.wrapPending());
}

TEST(ScreenResize, EndsAWaitToWrap)
{
    ScreenModel screen(3, 3);
    screen.write("abc");
    ASSERT_TRUE(screen.wrapPending());
    screen.resize(5);
    EXPECT_FALSE(screen.wrapPending());
    screen.write("d");
    EXPECT_EQ(screen.rows(), (Rows{"abd"}));
}

}  // namespace
}  // namespace kestro::testing

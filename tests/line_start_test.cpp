#include "console/line_start.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"

namespace kestro::io {
namespace {

using Rows = std::vector<std::string>;

constexpr int kNoPrompt = -1;

// Where a line begun in a column, or after a prompt, starts on a terminal width by height; what
// draws the prompt's rows again; and what takes the cursor to the line's start afterwards.
struct PlacedCase {
    const char* name;
    int column;  // kNoPrompt: begun after the prompt
    int width;
    int height;
    int startColumn;
    std::string prompt;
    std::string lastRow;
    Rows rowsAbove;
    std::string wrap;
};

const PlacedCase kPlacedCases[] = {
    {"InAColumnGiven", 5, 10, 24, 5, "", "", {}, ""},
    {"InAColumnPastTheLast", 12, 10, 24, 9, "", "", {}, ""},
    {"OnThePromptsLastRow", kNoPrompt, 20, 5, 6, "top\nNick: ", "Nick: ", {}, ""},
    {"OnARowOfItsOwn", kNoPrompt, 20, 5, 0, "hint\nYour guess\n", "", {"hint", "Your guess"}, ""},
    {"WithAsManyRowsAboveAsLeaveARow", kNoPrompt, 20, 3, 0, "a\nb\nc\n", "", {"b", "c"}, ""},
    {"AfterAWrappedPrompt", kNoPrompt, 10, 24, 3, "Your nick is:", "is:", {}, ""},
    // The prompt's last column written, the terminal is in deferred wrap: CR LF ends it.
    {"AfterAPromptThatFillsItsRow", kNoPrompt, 10, 24, 0, "0123456789", "0123456789", {"0123456789"}, "\r\n"},
    {"AfterColoursThatGoOnIntoTheLastRow", kNoPrompt, 4, 24, 2, "\x1b[1mabcdef", "\x1b[1mef", {}, ""},
};

class Placed : public ::testing::TestWithParam<PlacedCase> {};

TEST_P(Placed, StartsWhereTheTerminalLeavesTheCursor)
{
    const PlacedCase& c = GetParam();
    LineStart start;
    if (c.column == kNoPrompt) {
        start.beginAfter(c.prompt, c.width, c.height);
    } else {
        start.beginAt(c.column, c.width, c.height);
    }
    EXPECT_EQ(start.column(), c.startColumn);
    EXPECT_EQ(start.afterPrompt(), c.column == kNoPrompt);
    EXPECT_EQ(start.prompt().lastRow, c.lastRow);
    EXPECT_EQ(start.prompt().rowsAbove, c.rowsAbove);
    std::string echo;
    start.wrapAfterPrompt(echo);
    EXPECT_EQ(echo, c.wrap);
    EXPECT_EQ(start.prompt().lineStartsWrapped, !c.wrap.empty());
    start.wrapAfterPrompt(echo);
    EXPECT_EQ(echo, c.wrap) << "the wrap is written once";
}

INSTANTIATE_TEST_SUITE_P(Table, Placed, ::testing::ValuesIn(kPlacedCases), testing::CaseName());

// A resize the terminal kept the rows of keeps the column the line was placed in, as far as the
// row holds it; the prompt's row, once cut, and the rows above are no longer drawn again. A
// repainted screen places the line anew.
TEST(LineStart, AResizeKeepsThePlacedColumnAndARepaintPlacesAnew)
{
    LineStart start;
    start.beginAfter("hint\nNick: ", 20, 5);
    start.keepPlaced(4, 3);
    EXPECT_EQ(start.width(), 4);
    EXPECT_EQ(start.height(), 3);
    EXPECT_EQ(start.column(), 3);
    EXPECT_EQ(start.prompt().lastRow, "");
    start.keepPlaced(30, 5);
    EXPECT_EQ(start.column(), 6);
    EXPECT_EQ(start.prompt().lastRow, "");
    start.place(4, 5);
    EXPECT_EQ(start.column(), 2);
    EXPECT_EQ(start.prompt().lastRow, ": ");

    LineStart ofItsOwn;
    ofItsOwn.beginAfter("Your guess\n", 20, 5);
    ofItsOwn.keepPlaced(30, 5);
    EXPECT_EQ(ofItsOwn.column(), 0);
    EXPECT_EQ(ofItsOwn.prompt().rowsAbove, Rows{});
}

}  // namespace
}  // namespace kestro::io

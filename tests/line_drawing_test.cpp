#include "console/line_drawing.h"

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"

namespace kestro::io {
namespace {

const std::string kLi = "\u674e";  // 李, wide

// The sequences the drawing writes, by name.
std::string up(int rows)
{
    return "\x1b[" + std::to_string(rows) + "A";
}
std::string down(int rows)
{
    return "\x1b[" + std::to_string(rows) + "B";
}
std::string forward(int columns)
{
    return "\x1b[" + std::to_string(columns) + "C";
}
std::string back(int columns)
{
    return "\x1b[" + std::to_string(columns) + "D";
}
const std::string kErase = "\x1b[J";

constexpr std::size_t kUnchanged = std::string::npos;

// The line as it stands when the screen is brought up to date, and what that writes.
struct Step {
    std::string line;
    std::size_t cursor;
    std::size_t changedFrom;  // kUnchanged: only the cursor moved
    std::string echo;
};

struct DrawingCase {
    const char* name;
    int width;
    int height;
    int startColumn;
    LineDrawing::Prompt prompt;
    std::vector<Step> steps;
};

const LineDrawing::Prompt kNoPrompt{};

const DrawingCase kDrawingCases[] = {
    {"TypingAtTheEndWritesEachCharacterOnce",
     10,
     4,
     2,
     kNoPrompt,
     {{"a", 1, 0, "a"}, {"ab", 2, 1, "b"}, {"abc", 3, 2, "c"}}},
    {"CursorMovesOnly",
     10,
     4,
     2,
     kNoPrompt,
     {{"abc", 3, 0, "abc"},
      {"abc", 1, kUnchanged, back(2)},
      {"abc", 0, kUnchanged, back(1)},
      {"abc", 3, kUnchanged, forward(3)}}},
    {"AnEraseDrawsTheRestAndErasesWhatTheLineLeft",
     10,
     4,
     2,
     kNoPrompt,
     {{"abcd", 4, 0, "abcd"}, {"abd", 2, 2, back(2) + "d" + kErase + back(1)}}},
    // The last column written, the terminal would be in deferred wrap: CR LF takes the cursor on.
    {"AFullRowTakesTheCursorToTheNextRow",
     5,
     4,
     2,
     kNoPrompt,
     {{"abc", 3, 0, "abc\r\n"}, {"abcd", 4, 3, "d"}, {"ab", 2, 2, up(1) + forward(3) + kErase}}},
    {"AWideCharacterGoesWholeToTheNextRow",
     5,
     4,
     0,
     kNoPrompt,
     {{"abcd" + kLi, 7, 0, "abcd \r\n" + kLi}, {"abc" + kLi, 6, 3, up(1) + forward(1) + kLi + "\r\n" + kErase}}},
    // Home goes up past the screen's top: the screen shows the line from its first row again;
    // End goes down past the bottom, a line feed scrolling the screen.
    {"ALineTallerThanTheScreen",
     4,
     2,
     0,
     kNoPrompt,
     {{"abcdefghij", 10, 0, "abcd\r\nefgh\r\nij"},
      {"abcdefghij", 0, kUnchanged, up(1) + "\r" + kErase + "abcd\r\nefgh\r" + up(1)},
      {"abcdefghij", 10, kUnchanged, down(1) + "\r\nij"}}},
    {"ThePromptsRowComesBackWithTheFirstRow",
     4,
     2,
     2,
     LineDrawing::Prompt{"> ", {}, false},
     {{"abcdefgh", 8, 0, "ab\r\ncdef\r\ngh"},
      {"abcdefgh", 0, kUnchanged, up(1) + "\r" + kErase + "> ab\r\ncdef\r" + up(1) + forward(2)}}},
    {"TheRowsAboveALineOfItsOwnComeBackWithIt",
     4,
     3,
     0,
     LineDrawing::Prompt{"", {"Q?"}, false},
     {{"abcdefghij", 10, 0, "abcd\r\nefgh\r\nij"},
      {"abcdefghij", 0, kUnchanged, up(2) + "\r" + kErase + "Q?\r\nabcd\r\nefgh\r" + up(1)}}},
    // The prompt filled its row, so the row above is the prompt's last: it is written once.
    {"APromptThatFilledItsRow",
     4,
     2,
     0,
     LineDrawing::Prompt{"> ab", {"> ab"}, true},
     {{"abcdef", 6, 0, "abcd\r\nef"}, {"abcdef", 0, kUnchanged, up(1) + "\r" + kErase + "> ab\r\nabcd\r"}}},
    // A screen one row high, the cursor in the first of two rows: what is pasted into the second
    // (End, a character, Home at once) is not drawn, as a line feed there would scroll the
    // cursor's row away; End draws it.
    {"APasteBelowAScreenOneRowHigh",
     4,
     1,
     0,
     kNoPrompt,
     {{"abcd", 3, 0, "abcd\r" + forward(3)}, {"abcde", 0, 4, "\r"}, {"abcde", 5, kUnchanged, "\r\ne"}}},
    // Typed ahead up to Home: the row above, just written, stays on the screen.
    {"ABurstThatEndsAtTheStartKeepsTheRowAbove",
     4,
     3,
     0,
     LineDrawing::Prompt{"", {"Q?"}, false},
     {{"abcdefghij", 0, 0, "abcd\r\nefgh\r" + up(1)}}},
    // Home brought the row above back: what is typed there is drawn down to the screen's
    // bottom below it, not past it (a line feed there would scroll the row away).
    {"TypedAfterHomeTheRowsAboveStay",
     4,
     3,
     0,
     LineDrawing::Prompt{"", {"Q?"}, false},
     {{"abcdefghij", 10, 0, "abcd\r\nefgh\r\nij"},
      {"abcdefghij", 0, kUnchanged, up(2) + "\r" + kErase + "Q?\r\nabcd\r\nefgh\r" + up(1)},
      {"xabcdefghij", 1, 0, "xabc\r\ndefg\r" + up(1) + forward(1)}}},
};

class Drawing : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(Drawing, WritesWhatBringsTheScreenUpToDate)
{
    const DrawingCase& c = GetParam();
    LineDrawing drawing;
    drawing.start(c.width, c.height, c.startColumn);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const Step& step = c.steps[i];
        if (step.changedFrom != kUnchanged) {
            drawing.changedFrom(step.changedFrom);
        }
        std::string echo;
        drawing.show(step.line, step.cursor, c.prompt, echo);
        EXPECT_EQ(echo, step.echo);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Drawing, ::testing::ValuesIn(kDrawingCases), testing::CaseName());

// Drawn anew (on a screen repainted up to the line's start), a line taller than the screen has
// only its last screen of rows drawn.
TEST(LineDrawing, DrawnAnewATallLineShowsItsLastScreen)
{
    LineDrawing drawing;
    drawing.start(4, 2, 0);
    drawing.drawAnew();
    std::string echo;
    drawing.show("abcdefghij", 10, kNoPrompt, echo);
    EXPECT_EQ(echo, up(1) + "\r" + kErase + "efgh\r\nij");
}

// Drawn anew on a screen repainted up to the line's start, its prompt's rows standing above it:
// a line taller than the screen gets as many rows as Home shows with those rows, so that none of
// them scrolls away.
struct DrawnAnewCase {
    const char* name;
    std::size_t cursor;
    std::string echo;
};

const DrawnAnewCase kDrawnAnewCases[] = {
    {"CursorAtTheStart", 0, "abcd\r\nefgh\r" + up(1)},
    {"CursorInTheSecondRow", 5, "abcd\r\nefgh\r" + forward(1)},
    // The cursor's row at the screen's bottom leaves no room for the row above.
    {"CursorInTheScreensLastRow", 9, "abcd\r\nefgh\r\nij" + back(1)},
};

class DrawnAnew : public ::testing::TestWithParam<DrawnAnewCase> {};

TEST_P(DrawnAnew, KeepsThePromptsRowsOnTheScreen)
{
    const DrawnAnewCase& c = GetParam();
    LineDrawing drawing;
    drawing.start(4, 3, 0);
    drawing.drawAnew();
    std::string echo;
    drawing.show("abcdefghij", c.cursor, LineDrawing::Prompt{"", {"Q?"}, false}, echo);
    EXPECT_EQ(echo, c.echo);
}

INSTANTIATE_TEST_SUITE_P(Table, DrawnAnew, ::testing::ValuesIn(kDrawnAnewCases), testing::CaseName());

// A resize, then the next show; the line shown before it at the old size.
struct ResizeCase {
    const char* name;
    int width;
    int height;
    std::string line;
    std::string shown;
    int newWidth;
    std::string resized;
    std::string shownNext;
};

const ResizeCase kResizeCases[] = {
    // The line's start on the screen: back to it, and the line drawn again from there.
    {"NarrowerFromTheFirstRow", 10, 4, "abc", "abc", 4, "\r" + forward(2) + kErase, "ab\r\nc"},
    {"WiderFromALowerRow", 4, 4, "abcdef", "ab\r\ncdef\r\n", 10, up(2) + "\r" + forward(2) + kErase, "abcdef"},
    // The line's start gone from the screen: the rows around the cursor, at once.
    {"WithTheStartScrolledAway", 4, 2, "abcdefghij", "ab\r\ncdef\r\nghij\r\n", 5, up(1) + "\r" + kErase + "defgh\r\nij",
     ""},
};

class Resize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(Resize, DrawsTheLineAgainForTheNewWidth)
{
    const ResizeCase& c = GetParam();
    LineDrawing drawing;
    drawing.start(c.width, c.height, 2);
    drawing.changedFrom(0);
    std::string echo;
    drawing.show(c.line, c.line.size(), kNoPrompt, echo);
    EXPECT_EQ(echo, c.shown);
    echo.clear();
    drawing.resize(c.line, c.line.size(), c.newWidth, c.height, 2, kNoPrompt, echo);
    EXPECT_EQ(echo, c.resized);
    echo.clear();
    drawing.show(c.line, c.line.size(), kNoPrompt, echo);
    EXPECT_EQ(echo, c.shownNext);
}

INSTANTIATE_TEST_SUITE_P(Table, Resize, ::testing::ValuesIn(kResizeCases), testing::CaseName());

}  // namespace
}  // namespace kestro::io

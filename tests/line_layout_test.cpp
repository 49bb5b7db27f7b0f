#include "console/line_layout.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "console/shown_text.h"

namespace kestro::io {
namespace {

using Cells = std::vector<std::pair<std::size_t, int>>;
using Positions = std::vector<std::size_t>;

// Characters of each width, as the tests' terminal has them.
const std::string kLi = "\u674e";     // 李, wide, 3 bytes
const std::string kAcute = "\u0301";  // a combining acute accent, zero-width, 2 bytes

Positions rowStartsOf(const LineLayout& layout)
{
    Positions starts;
    for (std::size_t row = 0; row <= layout.lastRow(); ++row) {
        starts.push_back(layout.rowStart(row));
    }
    return starts;
}

LineLayout laidOut(const std::string& line, int width, int startColumn)
{
    LineLayout layout;
    layout.start(width, startColumn);
    layout.layOut(line);
    return layout;
}

struct LayoutCase {
    const char* name;
    std::string line;
    int width;
    int startColumn;
    Positions rowStarts;
    Cells cells;  // row and column of each character's start, then of the line's end
};

const LayoutCase kLayoutCases[] = {
    {"Empty", "", 10, 3, {0}, {{0, 3}}},
    {"FitsItsFirstRow", "abc", 10, 2, {0}, {{0, 2}, {0, 3}, {0, 4}, {0, 5}}},
    {"FillsItsFirstRowAndTheCursorGoesBelow", "abc", 5, 2, {0, 3}, {{0, 2}, {0, 3}, {0, 4}, {1, 0}}},
    {"WrapsAfterAFullRow", "abcdefg", 5, 2, {0, 3}, {{0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},
    {"FillsTwoRows",
     "abcdefgh",
     5,
     2,
     {0, 3, 8},
     {{0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 0}}},
    {"AWideCharacterGoesWholeToTheNextRow",
     "abcd" + kLi + "e",
     5,
     0,
     {0, 4},
     {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 2}, {1, 3}}},
    {"AWideCharacterInTheLastTwoColumnsFits", "abc" + kLi, 5, 0, {0, 6}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}}},
    {"MarksStayWithTheirCharacter",
     "abcde" + kAcute + "f",
     5,
     0,
     {0, 7},
     {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 1}}},
    {"OneColumnWide", "ab", 1, 0, {0, 1, 2}, {{0, 0}, {1, 0}, {2, 0}}},
    // Wider than the terminal, a wide character is shown as '?', one column.
    {"AWideCharacterOnOneColumn", kLi, 1, 0, {0, 3}, {{0, 0}, {1, 0}}},
    {"StartingInTheLastColumn", "ab", 5, 4, {0, 1}, {{0, 4}, {1, 0}, {1, 1}}},
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, PutsEachCharacterWhereTheTerminalDoes)
{
    const LayoutCase& c = GetParam();
    const LineLayout layout = laidOut(c.line, c.width, c.startColumn);
    EXPECT_EQ(rowStartsOf(layout), c.rowStarts);
    Cells cells;
    for (std::size_t at = 0;; at += text::characterAt(c.line, at, c.width).length) {
        const LineLayout::Cell cell = layout.cellOf(c.line, at);
        cells.emplace_back(cell.row, cell.column);
        if (at >= c.line.size()) {
            break;
        }
    }
    EXPECT_EQ(cells, c.cells);
}

INSTANTIATE_TEST_SUITE_P(Table, Layout, ::testing::ValuesIn(kLayoutCases), testing::CaseName());

struct DrawStartCase {
    const char* name;
    std::string line;
    int width;
    int startColumn;
    std::size_t position;
    std::pair<std::size_t, int> cell;
};

const DrawStartCase kDrawStartCases[] = {
    {"TheLinesStart", "abc", 10, 4, 0, {0, 4}},
    {"JustAfterTheCharacterBefore", "abc", 10, 4, 2, {0, 6}},
    // 李 went to the next row, leaving the last column of the first blank: drawn from there.
    {"TheBlankEndOfARowAWideCharacterLeft", "abcd" + kLi, 5, 0, 4, {0, 4}},
    {"AfterAFullRow", "abcdef", 5, 0, 5, {1, 0}},
    {"AfterAMarkedCharacter", "ab" + kAcute + "c", 10, 0, 4, {0, 2}},
};

class DrawStart : public ::testing::TestWithParam<DrawStartCase> {};

TEST_P(DrawStart, IsJustAfterTheCharacterBefore)
{
    const DrawStartCase& c = GetParam();
    const LineLayout layout = laidOut(c.line, c.width, c.startColumn);
    const LineLayout::Cell cell = layout.drawStart(c.line, c.position);
    EXPECT_EQ(std::make_pair(cell.row, cell.column), c.cell);
}

INSTANTIATE_TEST_SUITE_P(Table, DrawStart, ::testing::ValuesIn(kDrawStartCases), testing::CaseName());

// A line laid out, changed, and laid out again from the rows the changes left: the rows are
// those of the changed line laid out whole.
struct ChangeCase {
    const char* name;
    int width;
    int startColumn;
    std::string before;
    std::string after;
    Positions changes;  // where the line changed from, in order
};

const ChangeCase kChangeCases[] = {
    {"TypedAtTheEnd", 4, 1, "abcdefghij", "abcdefghijkl", {10, 11}},
    {"InsertedInTheFirstRow", 4, 1, "abcdefghij", "aXbcdefghij", {1}},
    // A character may now fit at the end of the row before the change.
    {"AWideCharacterGoneLetsTheNextFitTheRowBefore", 5, 0, "abcd" + kLi + "xyz", "abcdxyz", {4}},
    {"ADeletionPullsTheRowsBack", 4, 1, "abcdefghijkl", "abcdfghijkl", {4}},
    {"ALongLineCutShort", 4, 1, "abcdefghijkl", "ab", {2}},
    {"ALineReplaced", 4, 0, "abcdefghijkl", "xyz", {0}},
    {"APasteAndAnEditBeforeIt", 4, 1, "abcdefgh", "aXbcdefghijklmn", {8, 1}},
    {"AMarkJoinsTheCharacterAtARowsEnd", 4, 1, "abcdefgh", "abcd" + kAcute + "efgh", {3}},
};

class Change : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(Change, LaysOutTheRowsAsAWholeLayoutDoes)
{
    const ChangeCase& c = GetParam();
    LineLayout layout = laidOut(c.before, c.width, c.startColumn);
    for (const std::size_t position : c.changes) {
        layout.changedFrom(position);
    }
    layout.layOut(c.after);
    EXPECT_EQ(rowStartsOf(layout), rowStartsOf(laidOut(c.after, c.width, c.startColumn)));
}

INSTANTIATE_TEST_SUITE_P(Table, Change, ::testing::ValuesIn(kChangeCases), testing::CaseName());

// A prompt as the terminal lays it out: what draws each row again, colours included, and where
// the line after it starts.
struct PromptCase {
    const char* name;
    int width;
    std::string written;
    std::vector<std::string> rows;
    int endColumn;
    bool waitingToWrap;
};

// clang-format off
const PromptCase kPromptCases[] = {
    {"Nothing", 10, "", {""}, 0, false},
    {"OneRow", 10, "Nick: ", {"Nick: "}, 6, false},
    {"LinesOfTheirOwn", 10, "SCORE: 5\nNick: ", {"SCORE: 5", "Nick: "}, 6, false},
    {"AWrappedRow", 4, "abcdef", {"abcd", "ef"}, 2, false},
    {"AFullRowWaitsToWrap", 4, "abcd", {"abcd"}, 4, true},
    {"AWideCharacterGoesWhole", 5, "abcd" + kLi, {"abcd", kLi}, 2, false},
    {"ColoursGoOnIntoTheNextRows", 4, "\x1b[0;91mabcd\x1b[1mef\ngh",
     {"\x1b[0;91mabcd\x1b[1m", "\x1b[0;91m\x1b[1mef", "\x1b[0;91m\x1b[1mgh"}, 2, false},
};
// clang-format on

class Prompt : public ::testing::TestWithParam<PromptCase> {};

TEST_P(Prompt, IsLaidOutAsTheTerminalLaysItOut)
{
    const PromptCase& c = GetParam();
    const PromptLayout laidOut = layOutPrompt(c.written, c.width);
    EXPECT_EQ(laidOut.rows, c.rows);
    EXPECT_EQ(laidOut.endColumn, c.endColumn);
    EXPECT_EQ(laidOut.waitingToWrap, c.waitingToWrap);
}

INSTANTIATE_TEST_SUITE_P(Table, Prompt, ::testing::ValuesIn(kPromptCases), testing::CaseName());

}  // namespace
}  // namespace kestro::io

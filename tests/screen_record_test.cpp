#include "console/screen_record.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "console/text.h"

namespace kestro::io {
namespace {

// One step of output: a clear, a colour, or text.
struct Shown {
    enum Kind { clear, colour, text } kind;
    std::string bytes;
};

struct RecordCase {
    std::string name;
    std::vector<Shown> shown;
    std::string repaint;
    int column;               // where the record takes the cursor to stand
    std::string currentLine;  // what the cursor's row holds, in its colour
};

// The column the record takes the cursor to stand in, as the cut of a long line written after
// it shows: that cut is at the start of a row, here of 97 columns.
int columnOf(ScreenRecord record)
{
    constexpr int kWidth = 97;
    const std::size_t written = 3 * ScreenRecord::kLimit;
    record.setWidth(kWidth);
    record.write(std::string(written, 'x'));
    const std::string kept = record.repaint();
    const auto keptCount = static_cast<long>(kept.size() - kept.find('x'));
    const long cut = static_cast<long>(written) - keptCount;
    return static_cast<int>(((kWidth - cut) % kWidth + kWidth) % kWidth);
}

const std::string kRed = "\x1b[0;91m";
const std::string kBlue = "\x1b[0;94m";

// clang-format off
const std::vector<RecordCase> kCases = {
    {"Nothing", {}, "", 0, ""},
    {"TextAfterAPromptWithoutLineEnd", {{Shown::text, "line\nprompt:"}}, "line\nprompt:", 7, "prompt:"},
    {"AClearForgetsTheTextAndKeepsTheColour",
     {{Shown::colour, kRed}, {Shown::text, "gone\n"}, {Shown::clear, ""}, {Shown::text, "kept"}},
     kRed + "kept", 4, kRed + "kept"},
    {"ColoursWhereTheyChange",
     {{Shown::colour, kBlue}, {Shown::text, "menu\n"}, {Shown::colour, kRed}, {Shown::text, "a"}},
     kBlue + "menu\n" + kRed + "a", 1, kRed + "a"},
    {"TheColourOfAnEarlierLineGoesOn",
     {{Shown::colour, kBlue}, {Shown::text, "me"}, {Shown::colour, kRed}, {Shown::text, "nu\nb"}},
     kBlue + "me" + kRed + "nu\nb", 1, kRed + "b"},
    {"AColourReplacedBeforeAnyTextIsOne",
     {{Shown::text, "x"}, {Shown::colour, kBlue}, {Shown::colour, kRed}, {Shown::text, "y"}}, "x" + kRed + "y", 2,
     "x" + kRed + "y"},
    {"ABellIsNoText", {{Shown::text, "\aab\a"}}, "ab", 2, "ab"},
    {"UtfEightCharactersTakeOneColumn", {{Shown::text, "Z\xc3\xb3\xc5\x82w "}}, "Z\xc3\xb3\xc5\x82w ", 5,
     "Z\xc3\xb3\xc5\x82w "},
    // As the tests' terminal has them: wide characters two columns, a combining mark none.
    {"WideCharactersTakeTwoColumnsAndMarksNone", {{Shown::text, "\u674e\u5c0fe\u0301"}}, "\u674e\u5c0fe\u0301", 5,
     "\u674e\u5c0fe\u0301"},
    {"EscapeSequencesTakeNoColumn", {{Shown::text, "a\x1b[1mb\x1b[0m"}}, "a\x1b[1mb\x1b[0m", 2, "a\x1b[1mb\x1b[0m"},
    {"CarriageReturnTabAndBackspace", {{Shown::text, "abc\rd\te\bf"}}, "abc\rd\te\bf", 9, "abc\rd\te\bf"},
    {"AnEscapeSequenceSplitAcrossWrites", {{Shown::text, "a\x1b["}, {Shown::text, "31mb"}}, "a\x1b[31mb", 2,
     "a\x1b[31mb"},
};
// clang-format on

struct Recorded : ::testing::TestWithParam<RecordCase> {};

TEST_P(Recorded, RepaintsTheScreenSinceTheLastClearWithTheCursorColumn)
{
    ScreenRecord record;
    for (const Shown& shown : GetParam().shown) {
        switch (shown.kind) {
        case Shown::clear:
            record.clear();
            break;
        case Shown::colour:
            record.setColour(shown.bytes);
            break;
        case Shown::text:
            record.write(shown.bytes);
            break;
        }
    }
    EXPECT_EQ(record.repaint(), GetParam().repaint);
    EXPECT_EQ(columnOf(record), GetParam().column);
    EXPECT_EQ(record.currentLine(), GetParam().currentLine);
}

INSTANTIATE_TEST_SUITE_P(Table, Recorded, ::testing::ValuesIn(kCases), kestro::testing::CaseName());

// Endless text (inf's thousands of lines) keeps only about the newest kLimit bytes, from a line
// start, in the colour that was in force there.
TEST(ScreenRecordLimit, KeepsTheNewestLinesInTheColourInForceWhereTheyStart)
{
    ScreenRecord record;
    record.setColour(kBlue);
    record.write("first\n");
    record.setColour(kRed);
    std::string all;
    for (int line = 0; line < 40000; ++line) {
        const std::string text = std::to_string(line) + "\n";
        record.write(text);
        all += text;
    }
    record.write("end:");
    const std::string repaint = record.repaint();
    ASSERT_EQ(repaint.substr(0, kRed.size()), kRed);
    const std::string kept = repaint.substr(kRed.size());
    EXPECT_LE(kept.size(), 2 * ScreenRecord::kLimit);
    EXPECT_GE(kept.size(), ScreenRecord::kLimit);
    EXPECT_EQ(kept.find('\x1b'), std::string::npos);
    // It starts at a line's start and ends with all that was written last.
    const std::string tail = all + "end:";
    EXPECT_EQ(tail.compare(tail.size() - kept.size(), std::string::npos, kept), 0);
    EXPECT_EQ(tail[tail.size() - kept.size() - 1], '\n');
    EXPECT_EQ(columnOf(record), 4);
}

// A long text written at once, whose cut point is an edge case: the newest kLimit bytes always
// stay, and the kept text starts at a character's start.
struct LongTextCase {
    std::string name;
    std::string text;
    std::string keptStart;
};

std::string repeated(const std::string& piece, std::size_t size)
{
    std::string text;
    while (text.size() < size) {
        text += piece;
    }
    return text;
}

constexpr std::size_t kLimit = ScreenRecord::kLimit;

const std::vector<LongTextCase> kLongTexts = {
    // 3-byte characters: the newest kLimit bytes begin inside one.
    {"CutInsideACharacter", repeated("\xe2\x82\xac", 2 * kLimit + 1), "\xe2\x82\xac"},
    // The only line end is just where the newest kLimit bytes begin: they start inside the row
    // of 80 columns that ends the line of x, so that row is kept whole.
    {"LineEndAtTheCut", std::string(kLimit + 2, 'x') + "\n" + std::string(kLimit - 1, 'y'),
     std::string((kLimit + 2) % 80, 'x') + "\ny"},
};

struct LongText : ::testing::TestWithParam<LongTextCase> {};

TEST_P(LongText, KeepsTheNewestBytesFromACharacterStart)
{
    const std::string& text = GetParam().text;
    ScreenRecord record;
    record.write(text);
    const std::string kept = record.repaint();
    EXPECT_GE(kept.size(), kLimit);
    EXPECT_LE(kept.size(), 2 * kLimit);
    EXPECT_EQ(text.compare(text.size() - kept.size(), std::string::npos, kept), 0);
    EXPECT_EQ(kept.substr(0, GetParam().keptStart.size()), GetParam().keptStart);
}

INSTANTIATE_TEST_SUITE_P(Table, LongText, ::testing::ValuesIn(kLongTexts), kestro::testing::CaseName());

// A line longer than the limit (a pasted guess of 200 001 digits) is cut at the start of one of
// its rows on the terminal, so that the repaint puts every character in the row and column it
// had. Rows are counted from the line's start, even where the line began before an earlier cut,
// as the terminal lays them out at its width when the cut is made.
struct LongLineCase {
    std::string name;
    std::vector<std::pair<int, std::string>> pieces;  // each written with the width before it
    std::size_t keptFrom;                             // where in all that was written the kept text starts
};

std::string digits(std::size_t count)
{
    return repeated("0123456789", count).substr(0, count);
}

// The same text in pieces of the given size.
std::vector<std::pair<int, std::string>> inPieces(int width, const std::string& text, std::size_t size)
{
    std::vector<std::pair<int, std::string>> pieces;
    for (std::size_t at = 0; at < text.size(); at += size) {
        pieces.emplace_back(width, text.substr(at, size));
    }
    return pieces;
}

// The newest kLimit bytes of text start at text.size() - kLimit; the row they start in begins at
// the last multiple of width columns from lineStart before it (one byte a column).
std::size_t rowStartBefore(std::size_t size, std::size_t lineStart, std::size_t width)
{
    const std::size_t newest = size - kLimit;
    return lineStart + (newest - lineStart) / width * width;
}

const std::string kGuessLine = "guess:\n" + digits(200001);
const std::string kPromptAndGuess = "Your guess: " + digits(200001);
const std::string kEuros = repeated("\xe2\x82\xac", std::size_t{3} * 100000);
const std::string kBoldEvery4 = repeated("ab\x1b[1mcd", std::size_t{8} * 30000);
const std::string kWide = repeated("\u674e", std::size_t{3} * 100000);

const std::vector<LongLineCase> kLongLines = {
    {"ALineOfItsOwn", {{80, kGuessLine}}, rowStartBefore(kGuessLine.size(), 7, 80)},
    {"AfterAPromptWithoutLineEnd", {{80, kPromptAndGuess}}, rowStartBefore(kPromptAndGuess.size(), 0, 80)},
    {"OfAnyWidth", {{37, kPromptAndGuess}}, rowStartBefore(kPromptAndGuess.size(), 0, 37)},
    {"OneColumnWide", {{1, kPromptAndGuess}}, kPromptAndGuess.size() - kLimit},
    // Characters of three bytes: 80 of them a row.
    {"UtfEight", {{80, kEuros}}, (kEuros.size() - kLimit) / 240 * 240},
    // Eight bytes, four columns: the rows of 80 columns start every 160 bytes.
    {"EscapeSequencesInTheLine", {{80, kBoldEvery4}}, (kBoldEvery4.size() - kLimit) / 160 * 160},
    // Wide characters at an odd width: 39 of them a row, its last column left blank.
    {"WideCharactersAtAnOddWidth", {{79, kWide}}, (kWide.size() - kLimit) / 117 * 117},
    // Cut again and again: the phase is the line's, not that of the last cut.
    {"WrittenInPieces", inPieces(80, kPromptAndGuess, 999), 0},
    {"WrittenInPiecesAfterALineEnd", inPieces(80, kGuessLine, 4093), 0},
    {"WideCharactersWrittenInPieces", inPieces(79, kWide, 1000), 0},
};

// Whether the text from at starts a row of its line on a terminal width columns wide: its
// characters laid out from the line's start by their widths, one that does not fit in the rest
// of a row going whole to the next; an escape sequence (ESC [ up to its final byte) takes none.
bool startsRowAt(const std::string& text, std::size_t at, int width)
{
    const std::size_t lineEnd = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
    int column = 0;
    for (std::size_t i = lineEnd == std::string::npos ? 0 : lineEnd + 1; i < at;) {
        if (text[i] == '\x1b') {
            for (i += 2; i < at && !(text[i] >= 0x40 && text[i] <= 0x7e); ++i) {
            }
            ++i;
            continue;
        }
        const auto character = text::decode(std::string_view(text).substr(i));
        const int columns = character ? text::displayWidth(character->codePoint) : 1;
        if (column + columns > width) {
            column = 0;
        }
        column += columns;
        i += character ? character->length : 1;
    }
    const auto next = text::decode(std::string_view(text).substr(at));
    return column == 0 || column + (next ? text::displayWidth(next->codePoint) : 1) > width;
}

struct LongLine : ::testing::TestWithParam<LongLineCase> {};

TEST_P(LongLine, IsCutAtTheStartOfARow)
{
    ScreenRecord record;
    std::string all;
    for (const auto& [width, piece] : GetParam().pieces) {
        record.setWidth(width);
        record.write(piece);
        all += piece;
    }
    const std::string kept = record.repaint();
    ASSERT_GE(kept.size(), kLimit);
    ASSERT_LE(kept.size(), 2 * kLimit);
    const std::size_t from = all.size() - kept.size();
    EXPECT_EQ(all.compare(from, std::string::npos, kept), 0);
    EXPECT_TRUE(startsRowAt(all, from, GetParam().pieces.back().first)) << "kept from " << from;
    if (GetParam().keptFrom != 0) {
        EXPECT_EQ(from, GetParam().keptFrom);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LongLine, ::testing::ValuesIn(kLongLines), kestro::testing::CaseName());

// After the width changes, the terminal shows the kept text as the repaint lays it out, from
// the top left: the next cut counts rows of the new width from where the kept text starts.
TEST(ScreenRecordLimit, AfterAWidthChangeRowsCountFromTheKeptText)
{
    ScreenRecord record;
    const std::string before = digits(150000);
    for (const auto& [width, piece] : inPieces(80, before, 4096)) {
        record.write(piece);
    }
    const std::size_t keptFrom = before.size() - record.repaint().size();
    record.setWidth(97);
    const std::string after = digits(150000);
    for (const auto& [width, piece] : inPieces(97, after, 4096)) {
        record.write(piece);
    }
    const std::size_t from = before.size() + after.size() - record.repaint().size();
    EXPECT_EQ((from - keptFrom) % 97, 0U) << "kept from " << from << ", the text before from " << keptFrom;
}

}  // namespace
}  // namespace kestro::io

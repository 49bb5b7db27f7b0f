#include "console/shown_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"

namespace kestro::io::text {
namespace {

// Text split into characters as the screen shows them, in a room of so many columns: each
// character's bytes as shown, and its columns. (The tests' width table: 李 wide, U+0301 a mark.)
struct SplitCase {
    const char* name;
    std::string text;
    // A character wider than this is shown as '?' in one column: a wide one in a room of 1, for
    // example.
    int room;
    std::vector<std::string> shown;
    std::vector<int> widths;
};

const std::string kLi = "\u674e";
const std::string kAcute = "\u0301";

std::string marks(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += kAcute;
    }
    return text;
}

// clang-format off
const SplitCase kSplitCases[] = {
    {"Ascii", "ab", kAnyRoom, {"a", "b"}, {1, 1}},
    {"PolishLetters", "zł", kAnyRoom, {"z", "ł"}, {1, 1}},
    {"AWideCharacter", "a" + kLi, kAnyRoom, {"a", kLi}, {1, 2}},
    {"TooWideForTheRoom", kLi + "a", 1, {"?", "a"}, {1, 1}},
    {"AMarkGoesWithItsLetter", "e" + kAcute + kAcute + "x", kAnyRoom, {"e" + kAcute + kAcute, "x"}, {1, 1}},
    {"AMarkWithNothingBeforeIt", kAcute + "a", kAnyRoom, {"?", "a"}, {1, 1}},
    // A character carries thirty marks; each mark past them stands alone as '?'.
    {"ACharacterCarriesThirtyMarks", "e" + marks(32) + "x", kAnyRoom, {"e" + marks(30), "?", "?", "x"}, {1, 1, 1, 1}},
    {"AMarkAtTheStartCarriesThirtyToo", marks(32), kAnyRoom, {"?" + marks(30), "?"}, {1, 1}},
    {"MarksAfterALoneMarkGoWithIt", kAcute + kAcute + "a", kAnyRoom, {"?" + kAcute, "a"}, {1, 1}},
    {"AMarkOnAByteThatIsNoUtf8", "\xff" + kAcute, kAnyRoom, {"?" + kAcute}, {1}},
    {"ControlsAreQuestionMarks", "\t\x1b\x7f\xc2\x9b", kAnyRoom, {"?", "?", "?", "?"}, {1, 1, 1, 1}},
    // A right-to-left override, a pop, an isolate, a mark, and noncharacters (U+FFFE, U+FDD0).
    {"BidiControlsAndNoncharactersAreQuestionMarks", "\u202ex\u202c\u2067\u200f\ufffe\ufdd0", kAnyRoom,
     {"?", "x", "?", "?", "?", "?", "?"}, {1, 1, 1, 1, 1, 1, 1}},
    // The Arabic letter mark (U+061C) is one of them; the Arabic semicolon and question mark
    // around it are text.
    {"TheArabicLetterMarkIsAQuestionMark", "\u061b\u061c\u061f", kAnyRoom, {"\u061b", "?", "\u061f"}, {1, 1, 1}},
    {"TheirNeighboursAreShownAsTheyAre", "\u202d\u2069\u200d\ufdcf\ufdf0\ufffd", kAnyRoom,
     {"?", "?" + std::string("\u200d"), "\ufdcf", "\ufdf0", "\ufffd"}, {1, 1, 1, 1, 1}},
    {"ACharacterCutShortIsOneQuestionMarkPerByte", "\xe2\x82" "a", kAnyRoom, {"?", "?", "a"}, {1, 1, 1}},
};
// clang-format on

class Splitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Splitting, GivesEachCharacterAsShownAndItsStart)
{
    const SplitCase& c = GetParam();
    std::vector<std::string> shown;
    std::vector<int> widths;
    for (std::size_t at = 0; at < c.text.size();) {
        const ShownCharacter character = characterAt(c.text, at, c.room);
        // The loop moves on by this length, so a length of 0 would never end; the assertion stops
        // the test first.
        ASSERT_GT(character.length, 0U);
        shown.emplace_back();
        appendShown(shown.back(), c.text, at, character);
        widths.push_back(character.width);
        // Every byte of the character leads back to its start; the boundary from any of them
        // after the first is the next character's start.
        for (std::size_t inside = at; inside < at + character.length; ++inside) {
            // For "e" with two marks, five bytes in all, bytes 0 to 4 lead back to 0, while the
            // boundary is 0 from byte 0 and 5 from bytes 1 to 4.
            EXPECT_EQ(characterStart(c.text, inside), at) << "byte " << inside;
            EXPECT_EQ(boundaryFrom(c.text, inside), inside == at ? at : at + character.length) << "byte " << inside;
        }
        at += character.length;
        // Stepping back from the end just reached must undo the step forward, marks included.
        EXPECT_EQ(characterBefore(c.text, at), at - character.length);
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(widths, c.widths);
}

INSTANTIATE_TEST_SUITE_P(Table, Splitting, ::testing::ValuesIn(kSplitCases), kestro::testing::CaseName());

TEST(ShownText, EchoedTextIsItsCharactersAsShown)
{
    std::string shown;
    // The literal is in two parts because b is a hex digit and would otherwise be read into the
    // \x9b escape. That byte alone is no UTF-8, so it is echoed as '?'.
    showAsEchoed("a\x9b" "b" + kLi + kAcute, [&shown](std::string_view piece) { shown += piece; });
    EXPECT_EQ(shown, "a?b" + kLi + kAcute);
}

TEST(ShownText, EscapeSequencesEndAtTheirFinalByte)
{
    const struct {
        std::string bytes;
        // One past the final byte: in "\x1b[0;91mtext" the m is byte 6, so 7. A sequence cut short
        // ends where the text does.
        std::size_t end;
    } kSequences[] = {
        {"\x1b[0;91mtext", 7}, {"\x1b[?1049h", 8}, {"\x1b[J", 3}, {"\x1b" "7x", 2}, {"\x1b[12", 4}, {"\x1b", 1},
    };
    for (const auto& sequence : kSequences) {
        // The message leaves out the leading ESC, so that a terminal showing a failure does not
        // obey the sequence.
        EXPECT_EQ(escapeSequenceEnd(sequence.bytes, 0), sequence.end) << sequence.bytes.substr(1);
    }
    // The end is counted from the start of the whole text, not from the sequence: ESC at 2, m at
    // 5, end at 6.
    EXPECT_EQ(escapeSequenceEnd("ab\x1b[1mc", 2), 6U);
}

// Text written to a terminal byte by byte, and where the cursor stands after it.
struct ColumnCase {
    const char* name;
    int width;
    // Runs from 0 to the width itself: after "abcd" on 4 columns the cursor stands at 4, still in
    // the full row, until another character wraps it.
    int column;
    std::string written;
    // How many rows the cursor has gone down, by line ends and by wrapping alike.
    std::size_t rows;
};

// clang-format off
const ColumnCase kColumnCases[] = {
    {"Text", 10, 3, "abc", 0},
    {"ALineEndAndACarriageReturn", 10, 1, "abc\nde\rf", 1},
    {"EscapeSequencesTakeNoRoom", 10, 3, "a\x1b[0;91mb\x1b" "7c", 0},
    {"TabStops", 20, 16, "a\tb\t", 0},
    {"ATabStopsShortOfTheLastColumn", 10, 9, "abcdefghi\t", 0},
    {"BackspaceStopsAtTheRowsStart", 10, 0, "a\b\b", 0},
    {"OtherControlsTakeNoRoom", 10, 2, "a\a\x7f" "b", 0},
    {"AFullRowWaitsToWrap", 4, 4, "abcd", 0},
    {"TheNextCharacterWraps", 4, 1, "abcde", 1},
    {"ACarriageReturnOnAFullRowStaysInIt", 4, 0, "abcd\r", 0},
    {"WideCharactersTakeTwo", 10, 5, "a" + kLi + kLi, 0},
    {"AWideCharacterThatDoesNotFitGoesWhole", 5, 2, "abcd" + kLi, 1},
    {"AMarkTakesNoneAndNeverWraps", 4, 4, "abcd" + kAcute, 0},
    {"AByteThatIsNoUtf8TakesOne", 10, 3, "a\xff" "b", 0},
    {"ACharacterCutShortTakesOne", 10, 2, "\xe2\x82" "a", 0},
    {"WiderThanTheTerminal", 1, 1, kLi + "a", 1},
};
// clang-format on

class Columns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(Columns, FollowTheCursorAsTheTerminalMovesIt)
{
    const ColumnCase& c = GetParam();
    ColumnCounter counter(c.width);
    for (const char byte : c.written) {
        // Goes in one byte at a time, so the counter has to carry unfinished characters and escape
        // sequences from one call to the next.
        counter.write(static_cast<unsigned char>(byte));
    }
    EXPECT_EQ(counter.column(), c.column);
    EXPECT_EQ(counter.rows(), c.rows);
    // Holds even where the text has a stray byte or a character cut short, as each case ends after
    // something complete.
    EXPECT_TRUE(counter.betweenCharacters());
}

INSTANTIATE_TEST_SUITE_P(Table, Columns, ::testing::ValuesIn(kColumnCases), kestro::testing::CaseName());

TEST(ShownText, ACounterKnowsWhereTheNextCharacterStartsARow)
{
    ColumnCounter counter(5);
    EXPECT_TRUE(counter.startsRow(1));
    for (const char byte : "ab" + kLi.substr(0, 1)) {
        counter.write(static_cast<unsigned char>(byte));
    }
    EXPECT_FALSE(counter.betweenCharacters());  // inside the wide character
    counter.write(static_cast<unsigned char>(kLi[1]));
    counter.write(static_cast<unsigned char>(kLi[2]));
    EXPECT_FALSE(counter.startsRow(1));
    EXPECT_TRUE(counter.startsRow(2));
    EXPECT_TRUE(counter.wraps(4));
    EXPECT_FALSE(counter.wraps(0));
    // Placed, a character says whether it went whole to the next row.
    EXPECT_TRUE(counter.place(2));
    EXPECT_EQ(counter.column(), 2);
    EXPECT_FALSE(counter.place(3));
    EXPECT_EQ(counter.column(), 5);
}

}  // namespace
}  // namespace kestro::io::text

/*
 * Checks what a line channel returns for mixed reads of numbers, words, lines and characters, and
 * how many source bytes each read pulls in. The table-driven test runs a list of reads on one
 * channel, so each step starts from what the steps before it left, and compares the results
 * through a single variant type. The tests after the table look at the count of bytes taken, which
 * shows whether a read was answered from bytes already held or had to ask the source for more. The
 * in-memory source hands over one byte per call and gives -1 once its text is used up.
 */
#include "console/line_channel.h"

#include <climits>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"

namespace kestro::io {
namespace {

// Feeds a LineChannel from a string and counts how many bytes it has taken, so a test can tell
// whether a read waited for (fetched) new input.
struct Input {
    explicit Input(std::string text) : bytes(std::move(text)) {}
    std::string bytes;
    // The source lambda advances this on each byte it hands over, so it also counts bytes the
    // channel has fetched but no read has returned yet.
    std::size_t taken = 0;
    // The cast keeps byte 0xff as 255, apart from the -1 that means end of input. The lambda holds
    // this object's address, so a copied or moved Input would have a channel still reading from
    // the old one.
    LineChannel channel{[this] { return taken < bytes.size() ? static_cast<unsigned char>(bytes[taken++]) : -1; }};
};

// What a read gave: a number, a text, a character, or kEnd at the end of input.
using Value = std::variant<int, std::string, unsigned char, std::monostate>;
// Equal only to another monostate, so a failed number read that gives 0 is never mistaken for the
// end of input. It has to be defined before kCases, which copies it while the file's constants are
// set up from top to bottom.
const Value kEnd = std::monostate{};
enum class Read { number, word, line, character };

// Turns the differing optional results into one comparable type. An empty optional becomes kEnd,
// and a value keeps its kind as well as its content.
Value read(LineChannel& channel, Read kind)
{
    switch (kind) {
    case Read::number:
        if (auto v = channel.readNumber()) return *v;
        return kEnd;
    case Read::word:
        if (auto v = channel.readWord()) return *v;
        return kEnd;
    case Read::line:
        if (auto v = channel.readLine()) return *v;
        return kEnd;
    case Read::character:
        if (auto v = channel.readChar()) return *v;
        return kEnd;
    }
    // Reached only for a value outside the four enumerators, since each case above returns.
    return kEnd;
}

struct Step {
    Read kind;
    Value expected;
};

struct Case {
    const char* name;
    std::string input;
    // Order matters: with "12abc\n" the number read stops at the letters, and the word read after
    // it gets "abc".
    std::vector<Step> steps;
};

// The cast selects the unsigned char alternative. A plain char would be promoted to int and be
// held as the number 10, which is unequal to a character read.
const Value kLineEnd = static_cast<unsigned char>('\n');

// Keeps characters apart from numbers: ch('7') holds the byte 55 as a character and differs from
// the number 7.
Value ch(char c)
{
    return static_cast<unsigned char>(c);
}

class LineChannelReads : public ::testing::TestWithParam<Case> {};

TEST_P(LineChannelReads, GiveWhatEachReadLeaves)
{
    Input input(GetParam().input);
    for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
        const Step& step = GetParam().steps[i];
        // A mismatch does not stop the loop, so later steps may fail only because an earlier one
        // left the channel elsewhere. Look at the lowest index first; it counts from 0.
        EXPECT_EQ(read(input.channel, step.kind), step.expected) << "read " << i;
    }
}

// clang-format off
const Case kCases[] = {
    {"NumberThenLineEndThenWait", "50\n7\n",
     {{Read::number, 50}, {Read::character, kLineEnd}, {Read::character, ch('7')}}},
    {"TwoNumbersOnOneLine", "12 34\n", {{Read::number, 12}, {Read::number, 34}, {Read::character, kLineEnd}}},
    {"NumberSkipsBlankLines", "\n   \n\t 42\n", {{Read::number, 42}}},
    {"SignedNumbers", "+7 -3 -0\n", {{Read::number, 7}, {Read::number, -3}, {Read::number, 0}}},
    {"LeadingZeros", "007\n", {{Read::number, 7}}},
    {"DigitsStopAtLetters", "12abc\n", {{Read::number, 12}, {Read::word, std::string("abc")}}},
    {"FailedNumberDropsRestOfLine", "abc 5\n6\n",
     {{Read::number, 0}, {Read::character, kLineEnd}, {Read::number, 6}}},
    {"FailedNumberThenNumberWaitsForNewLine", "x\n9\n", {{Read::number, 0}, {Read::number, 9}}},
    {"LoneSignFails", "- 5\n8\n", {{Read::number, 0}, {Read::number, 8}}},
    {"OverflowGivesMaximum", "99999999999999999999 1\n", {{Read::number, INT_MAX}, {Read::number, 1}}},
    {"UnderflowGivesMinimum", "-99999999999999999999\n", {{Read::number, INT_MIN}}},
    {"Limits", "2147483647 -2147483648 2147483648\n",
     {{Read::number, INT_MAX}, {Read::number, INT_MIN}, {Read::number, INT_MAX}}},
    {"HundredDigits", std::string(100, '9') + "\n", {{Read::number, INT_MAX}, {Read::character, kLineEnd}}},
    {"WordLeavesTrailingBlanks", "  showacat  \n",
     {{Read::word, std::string("showacat")}, {Read::character, ch(' ')}, {Read::line, std::string(" ")}}},
    {"TwoWordsOnOneLine", "bomb inf\n", {{Read::word, std::string("bomb")}, {Read::word, std::string("inf")}}},
    {"LineKeepsBlanks", "  my nick  \nnext\n",
     {{Read::line, std::string("  my nick  ")}, {Read::line, std::string("next")}}},
    {"EmptyLine", "\n\n", {{Read::line, std::string()}, {Read::line, std::string()}}},
    {"LineTakesRestAfterCharacter", "xnick\n", {{Read::character, ch('x')}, {Read::line, std::string("nick")}}},
    {"LineAfterNumberIsItsRest", "5 tail\n", {{Read::number, 5}, {Read::line, std::string(" tail")}}},
    {"CharacterTakesFirstOfRest", "abc\n", {{Read::character, ch('a')}, {Read::character, ch('b')}}},
    {"LastLineWithoutLineEnd", "12", {{Read::number, 12}, {Read::character, kEnd}}},
    {"LineWithoutLineEndAtEnd", "nick", {{Read::line, std::string("nick")}, {Read::line, kEnd}}},
    {"EndOfInputForEveryRead", "",
     {{Read::number, kEnd}, {Read::word, kEnd}, {Read::line, kEnd},
      {Read::character, kEnd}}},
    {"OnlyBlanksThenEnd", "   \n \n", {{Read::number, kEnd}}},
    {"EndStaysEnded", "1\n", {{Read::number, 1}, {Read::character, kLineEnd}, {Read::number, kEnd},
                             {Read::word, kEnd}}},
    {"NulAndHighBytes", std::string("a\0b\xff\xc3\n", 6),
     {{Read::character, ch('a')}, {Read::character, ch(0)}, {Read::line, std::string("b\xff\xc3")}}},
    {"LongWordKeepsItsStart", std::string(1000, 'w') + " next\n",
     {{Read::word, std::string(LineChannel::kKeptWordBytes, 'w')}, {Read::word, std::string("next")}}},
    {"WordOfTheKeptLength", std::string(LineChannel::kKeptWordBytes, 'w') + "\n",
     {{Read::word, std::string(LineChannel::kKeptWordBytes, 'w')}, {Read::character, kLineEnd}}},
    // A CR LF line end is one line end; any other CR is a byte of its line.
    {"CrLfAfterNumber", "50\r\n\r\nBob\r\n",
     {{Read::number, 50}, {Read::character, kLineEnd}, {Read::character, kLineEnd}, {Read::line, std::string("Bob")}}},
    {"CrLfAfterWord", "inf\r\n", {{Read::word, std::string("inf")}, {Read::character, kLineEnd}, {Read::character, kEnd}}},
    {"LoneCrStays", "a\rb\n", {{Read::line, std::string("a\rb")}}},
    {"CrBeforeCrLf", "x\r\r\ny\n", {{Read::line, std::string("x\r")}, {Read::line, std::string("y")}}},
    {"CrAtTheEnd", "7\r", {{Read::number, 7}, {Read::character, ch('\r')}, {Read::character, kEnd}}},
    // A lone CR is a blank to the number and word reads, as the C library's whitespace is.
    {"LoneCrBetweenNumberAndWord", "7\rinf\n",
     {{Read::number, 7}, {Read::word, std::string("inf")}, {Read::character, kLineEnd}}},
    {"LoneCrsBeforeANumber", "\r\r12\n", {{Read::number, 12}, {Read::character, kLineEnd}}},
    {"LoneCrEndsAWord", "bomb\rx\n",
     {{Read::word, std::string("bomb")}, {Read::character, ch('\r')}, {Read::word, std::string("x")}}},
    {"LoneCrBetweenTwoNumbers", "3\r4\n", {{Read::number, 3}, {Read::number, 4}, {Read::character, kLineEnd}}},
    {"NulIsNotABlank", std::string("\0 7\n", 4), {{Read::number, 0}, {Read::number, kEnd}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, LineChannelReads, ::testing::ValuesIn(kCases), kestro::testing::CaseName());

// The channel takes a byte from its source only when a read needs it: a number read looks one
// byte past its digits, and no read goes past the line end it needs.
TEST(LineChannel, FetchesOnlyTheBytesItNeeds)
{
    Input input("12 34\nrest\n");
    EXPECT_EQ(input.channel.readNumber(), 12);
    // Three bytes: '1', '2' and the blank that ended the number.
    EXPECT_EQ(input.taken, 3u);
    EXPECT_EQ(input.channel.readNumber(), 34);
    EXPECT_EQ(input.taken, 6u);
    EXPECT_EQ(input.channel.readChar(), '\n');
    // The second number read had already fetched the line end as its look-ahead byte, so the
    // character read is served without a new fetch.
    EXPECT_EQ(input.taken, 6u);
}

TEST(LineChannel, HoldsTheRestOfTheLineForTheNextRead)
{
    Input input("5 rest\nnext\n");
    EXPECT_EQ(input.channel.readNumber(), 5);
    EXPECT_EQ(input.taken, 2u);
    input.channel.holdRestOfLine();
    // The five bytes "rest\n" join the two already taken. The blank after the 5 was fetched
    // earlier and is still held, which is why the line read below gives " rest".
    EXPECT_EQ(input.taken, 7u);
    input.channel.holdRestOfLine();
    // With the line end already held, a second call has nothing to fetch.
    EXPECT_EQ(input.taken, 7u);
    EXPECT_EQ(input.channel.readLine(), " rest");
    EXPECT_EQ(input.taken, 7u);
    EXPECT_EQ(input.channel.readLine(), "next");
}

TEST(LineChannel, HoldingAtALineEndTakesNothing)
{
    Input input("5\nnext\n");
    EXPECT_EQ(input.channel.readNumber(), 5);
    input.channel.holdRestOfLine();
    EXPECT_EQ(input.taken, 2u);
    EXPECT_EQ(input.channel.readChar(), '\n');
    input.channel.holdRestOfLine();
    // The line end has been consumed and nothing is held, yet the call does not start fetching the
    // next line.
    EXPECT_EQ(input.taken, 2u);
}

TEST(LineChannel, CharacterWaitsOnlyWhenBufferIsEmpty)
{
    Input input("5\nx\n");
    EXPECT_EQ(input.channel.readNumber(), 5);
    EXPECT_EQ(input.channel.readChar(), '\n');
    EXPECT_EQ(input.taken, 2u);
    EXPECT_EQ(input.channel.readChar(), 'x');
    // Only 'x' is fetched; its line end stays in the source.
    EXPECT_EQ(input.taken, 3u);
}

TEST(LineChannel, MegabyteLine)
{
    const std::string nick(1 << 20, 'n');
    Input input(nick + "\n" + std::string(1 << 20, 'z') + "\n42\n");
    EXPECT_EQ(input.channel.readLine(), nick);
    // The line of z's is no number, so the read gives 0 and drops the letters. The next number
    // read skips the line end left behind and finds 42.
    EXPECT_EQ(input.channel.readNumber(), 0);
    EXPECT_EQ(input.channel.readNumber(), 42);
}

}  // namespace
}  // namespace kestro::io

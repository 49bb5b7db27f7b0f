#include "platform/posix/screen_record.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"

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
    int column;
    std::string currentLine;  // what the cursor's row holds, in its colour
};

void PrintTo(const RecordCase& recordCase, std::ostream* out)
{
    *out << recordCase.name;
}

const std::string kRed = "\x1b[0;91m";
const std::string kBlue = "\x1b[0;94m";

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
    {"EscapeSequencesTakeNoColumn", {{Shown::text, "a\x1b[1mb\x1b[0m"}}, "a\x1b[1mb\x1b[0m", 2, "a\x1b[1mb\x1b[0m"},
    {"CarriageReturnTabAndBackspace", {{Shown::text, "abc\rd\te\bf"}}, "abc\rd\te\bf", 9, "abc\rd\te\bf"},
    {"AnEscapeSequenceSplitAcrossWrites", {{Shown::text, "a\x1b["}, {Shown::text, "31mb"}}, "a\x1b[31mb", 2,
     "a\x1b[31mb"},
};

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
    EXPECT_EQ(record.column(), GetParam().column);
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
    EXPECT_EQ(record.column(), 4);
}

// A long text written at once, whose cut point is an edge case: the newest kLimit bytes always
// stay, and the kept text starts at a character's start.
struct LongTextCase {
    std::string name;
    std::string text;
    std::string keptStart;
};

void PrintTo(const LongTextCase& longText, std::ostream* out)
{
    *out << longText.name;
}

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
    // The only line end is just where the newest kLimit bytes begin.
    {"LineEndAtTheCut", std::string(kLimit + 2, 'x') + "\n" + std::string(kLimit - 1, 'y'), "\ny"},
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

}  // namespace
}  // namespace kestro::io

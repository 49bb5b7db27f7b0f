/*
 * Plays scripted bursts of typed bytes through editTypedLine into a real LineEditor. Each table
 * row then checks the finished line, the bytes left unread, the timeout of each wait and the
 * number of echoes.
 */
#include "console/line_read.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "console/backend.h"
#include "console/key_decoder.h"
#include "scripted_typing.h"
#include "typed_keys.h"

namespace kestro::io {
namespace {

using namespace kestro::testing::keys;
using kestro::testing::ScriptedTyping;

constexpr int kForever = -1;
constexpr int kGap = KeyDecoder::kSequenceGapMs;

struct Case {
    const char* name;
    std::vector<std::string> bursts;
    std::string line;  // what the editor gives once finished; empty if it never is
    // Bytes past the one that ended the read: "12", Enter, "3" leaves "3".
    std::string untaken;
    std::vector<int> waits;
    int echoesShown;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// struct's raw bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// An empty burst is a wait that passes with nothing typed, so the escape before it stands alone.
// "\x04" "5" is split because a hex escape would take the 5 as another digit.
const Case kCases[] = {
    {"TypedAheadIsEchoedOnce", {"12" + kEnter + "3"}, "12\n", "3", {kForever}, 1},
    {"EachBurstIsEchoedAsItComes", {"1", "2", kEnter}, "12\n", "", {kForever, kForever, kForever}, 3},
    {"ASequenceWaitsOnlyTheGap", {"ab\x1b", "[D", "X" + kEnter}, "aXb\n", "",
     {kForever, kGap, kForever}, 3},
    {"ALoneEscapeClearsAfterTheGap", {"ab\x1b", "", "c" + kEnter}, "c\n", "",
     {kForever, kGap, kForever}, 3},
    {"TheEndOfInputMidLine", {"ab"}, "", "", {kForever, kForever}, 1},
    {"CtrlDOnAnEmptyLineTakesNoMore", {"\x04" "5" + kEnter}, "", "5" + kEnter, {kForever}, 0},
};

class LineRead : public ::testing::TestWithParam<Case> {};

TEST_P(LineRead, FeedsTheEditorAndShowsEachBurst)
{
    const Case& c = GetParam();
    ScriptedTyping typing(c.bursts);
    LineEditor editor;
    editor.begin(0, 80);
    // A finished line holds at least its newline, so an empty one means none was finished.
    EXPECT_EQ(editTypedLine(editor, typing), !c.line.empty());
    EXPECT_EQ(editor.takeLine(), c.line);
    EXPECT_EQ(typing.untaken(), c.untaken);
    EXPECT_EQ(typing.waits, c.waits);
    EXPECT_EQ(typing.waitsWithBytesTypedAhead, 0) << "waited with bytes typed ahead";
    EXPECT_EQ(typing.echoesShown, c.echoesShown);
}

INSTANTIATE_TEST_SUITE_P(Table, LineRead, ::testing::ValuesIn(kCases), testing::CaseName());

}  // namespace
}  // namespace kestro::io

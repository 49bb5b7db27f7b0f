#include "console/typed_reader.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "console/backend.h"
#include "console/key_decoder.h"
#include "screen_model.h"
#include "scripted_typing.h"
#include "typed_keys.h"

namespace kestro::io {
namespace {

using namespace kestro::testing::keys;
using kestro::testing::ScriptedTyping;
using Rows = std::vector<std::string>;

constexpr int kForever = -1;
constexpr int kGap = KeyDecoder::kSequenceGapMs;

// A key press as text: a character's bytes, "<named>" for a named key, "<end>" for none.
std::string shown(const std::optional<KeyPress>& key)
{
    if (!key) {
        return "<end>";
    }
    return key->name == KeyName::character ? key->text : "<named>";
}

// The bytes of the line in hand, as the line channel takes them.
std::string takeWholeLine(TypedReader& reader)
{
    std::string taken;
    while (reader.lineInHand()) {
        taken.push_back(static_cast<char>(reader.takeLineByte()));
    }
    return taken;
}

TEST(TypedReader, KeysAndLinesTakeTurnsOnOneStream)
{
    // A key, then a line typed with a key after it in the same burst, then an arrow, then an
    // Escape that a silence tells from the start of a sequence.
    ScriptedTyping typing({"1", "ab" + kEnter + "#", kUp, "\x1b", ""});
    TypedReader reader(typing);
    EXPECT_EQ(shown(reader.readKey()), "1");
    EXPECT_FALSE(reader.lineInHand());
    ASSERT_TRUE(reader.editLine(0, 80, 24));
    EXPECT_EQ(reader.line(), "ab\n");
    EXPECT_EQ(typing.untaken(), "#" + kUp + "\x1b");
    EXPECT_EQ(takeWholeLine(reader), "ab\n");
    EXPECT_EQ(reader.takeLineByte(), kEndOfInput);
    EXPECT_EQ(shown(reader.readKey()), "#");
    const std::optional<KeyPress> up = reader.readKey();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->name, KeyName::up);
    EXPECT_EQ(shown(reader.readKey()), "\x1b");
    EXPECT_EQ(typing.untaken(), "");
    EXPECT_EQ(typing.waits, (std::vector<int>{kForever, kForever, kForever, kForever, kGap}));
    EXPECT_EQ(typing.echo, "ab\n");
}

TEST(TypedReader, CtrlDOnAnEmptyLineEndsEveryRead)
{
    ScriptedTyping typing({"\x04" "5" + kEnter});
    TypedReader reader(typing);
    EXPECT_FALSE(reader.editLine(0, 80, 24));
    EXPECT_EQ(shown(reader.readKey()), "<end>");
    EXPECT_FALSE(reader.editLine(0, 80, 24));
    EXPECT_FALSE(reader.lineInHand());
    // Nothing after the Ctrl-D is taken, and nothing more is waited for.
    EXPECT_EQ(typing.untaken(), "5" + kEnter);
    EXPECT_EQ(typing.waits, (std::vector<int>{kForever}));
}

TEST(TypedReader, TheEndOfTheStreamMidLineEndsEveryRead)
{
    ScriptedTyping typing({"ab"});
    TypedReader reader(typing);
    EXPECT_FALSE(reader.editLine(0, 80, 24));
    EXPECT_EQ(shown(reader.readKey()), "<end>");
    EXPECT_EQ(typing.waits, (std::vector<int>{kForever, kForever}));
}

TEST(TypedReader, EachLineIsEditedAnewAndRecallsTheOneBefore)
{
    ScriptedTyping typing({"12" + kEnter, kUp + "3" + kEnter});
    TypedReader reader(typing);
    ASSERT_TRUE(reader.editLine(0, 80, 24));
    EXPECT_EQ(takeWholeLine(reader), "12\n");
    ASSERT_TRUE(reader.editLine(0, 80, 24));
    EXPECT_EQ(takeWholeLine(reader), "123\n");
}

// Keys no row names, whose last byte is a cursor key's PC scan code (G Home, K Left, M Right,
// O End), move nothing; nor do keys named but not editing keys.
TEST(TypedReader, KeysThatAreNoEditingKeysMoveNothing)
{
    ScriptedTyping typing({"abc" + kLeft + "\x1b[G\x1b[K\x1b[M\x1b[O" "\x1b[2~\x1b[5~\x1bOP" "X" + kEnter});
    TypedReader reader(typing);
    ASSERT_TRUE(reader.editLine(0, 80, 24));
    EXPECT_EQ(reader.line(), "abXc\n");
}

// The echo of a line begun after a prompt, wrapped at the terminal's width, on the screen.
TEST(TypedReader, EditsFromTheColumnGiven)
{
    ScriptedTyping typing({"abcdefgh" + kLeft + kLeft + "X" + kEnter});
    TypedReader reader(typing);
    kestro::testing::ScreenModel screen(10, 5);
    screen.write("Guess:");
    ASSERT_TRUE(reader.editLine(screen.cursorColumn(), 10, 5));
    screen.write(typing.echo);
    EXPECT_EQ(screen.rows(), (Rows{"Guess:abcd", "efXgh", ""}));
    EXPECT_EQ(reader.line(), "abcdefXgh\n");
}

TEST(TypedReader, DrawsTheLineAgainOnAResizeOrRepaintOnlyWhileEditing)
{
    kestro::testing::ScreenModel screen(10, 5);
    ScriptedTyping typing({"abcdefgh", "Z", "Y" + kEnter});
    TypedReader reader(typing);
    reader.resize(20, 5);
    reader.redraw(20, 5);
    EXPECT_EQ(typing.echo, "");
    typing.beforeEachWait = [&](std::size_t wait) {
        screen.write(typing.echo);
        typing.echo.clear();
        if (wait == 2) {
            EXPECT_TRUE(reader.editing());
            screen.resize(20);
            reader.resize(20, 5);
        } else if (wait == 3) {
            // The screen painted again up to where the line starts.
            screen.write("\r\x1b[J" "Guess:");
            reader.redraw(20, 5);
        }
    };
    screen.write("Guess:");
    ASSERT_TRUE(reader.editLine(screen.cursorColumn(), 10, 5));
    screen.write(typing.echo);
    EXPECT_FALSE(reader.editing());
    EXPECT_EQ(screen.rows(), (Rows{"Guess:abcdefghZY", ""}));
    EXPECT_EQ(reader.line(), "abcdefghZY\n");
}

// A line read: the reader feeds its editor the typed bytes until the line is finished or the
// input ends, shows the echo of each burst once it is all in, and takes no byte after the line.
struct LineReadCase {
    const char* name;
    std::vector<std::string> bursts;
    std::string line;  // what the reader gives once finished; empty if it never is
    std::string untaken;
    std::vector<int> waits;
    int echoesShown;
};

// clang-format off
const LineReadCase kLineReads[] = {
    {"TypedAheadIsEchoedOnce", {"12" + kEnter + "3"}, "12\n", "3", {kForever}, 1},
    {"EachBurstIsEchoedAsItComes", {"1", "2", kEnter}, "12\n", "", {kForever, kForever, kForever}, 3},
    {"ASequenceWaitsOnlyTheGap", {"ab\x1b", "[D", "X" + kEnter}, "aXb\n", "",
     {kForever, kGap, kForever}, 3},
    {"ALoneEscapeClearsAfterTheGap", {"ab\x1b", "", "c" + kEnter}, "c\n", "",
     {kForever, kGap, kForever}, 3},
    {"TheEndOfInputMidLine", {"ab"}, "", "", {kForever, kForever}, 1},
    {"CtrlDOnAnEmptyLineTakesNoMore", {"\x04" "5" + kEnter}, "", "5" + kEnter, {kForever}, 0},
};
// clang-format on

class LineRead : public ::testing::TestWithParam<LineReadCase> {};

TEST_P(LineRead, FeedsTheEditorAndShowsEachBurst)
{
    const LineReadCase& c = GetParam();
    ScriptedTyping typing(c.bursts);
    TypedReader reader(typing);
    EXPECT_EQ(reader.editLine(0, 80, 24), !c.line.empty());
    EXPECT_EQ(reader.line(), c.line);
    EXPECT_EQ(typing.untaken(), c.untaken);
    EXPECT_EQ(typing.waits, c.waits);
    EXPECT_EQ(typing.waitsWithBytesTypedAhead, 0) << "waited with bytes typed ahead";
    EXPECT_EQ(typing.echoesShown, c.echoesShown);
}

INSTANTIATE_TEST_SUITE_P(Table, LineRead, ::testing::ValuesIn(kLineReads), testing::CaseName());

}  // namespace
}  // namespace kestro::io

#include "console/line_editor.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "screen_model.h"
#include "typed_keys.h"

namespace kestro::io {
namespace {

using test::ScreenModel;
using Rows = std::vector<std::string>;

constexpr int kScreenHeight = 24;
using namespace kestro::testing::keys;

// A line editor on a screen: the prompt is written, then the editor's echo, as a terminal
// backend does.
class Terminal {
public:
    explicit Terminal(int width, bool echoEachByte = true)
        : screen(width, kScreenHeight), width_(width), echoEachByte_(echoEachByte)
    {
    }

    void prompt(std::string_view text)
    {
        screen.write(text);
        editor.begin(screen.cursorColumn(), width_);
    }

    // Each burst is typed at once; after it the gap passes with nothing more (a lone Escape).
    // Gives back what was typed after the line's end, which the editor must not take.
    std::string type(const std::vector<std::string>& bursts)
    {
        std::string left;
        for (const std::string& burst : bursts) {
            for (const char byte : burst) {
                if (editor.state() != LineEditor::State::editing) {
                    left.push_back(byte);
                    continue;
                }
                editor.feed(static_cast<unsigned char>(byte));
                if (echoEachByte_) {
                    screen.write(editor.takeEcho());
                }
            }
            if (editor.awaitingMore()) {
                editor.finishSequence();
            }
            screen.write(editor.takeEcho());
        }
        return left;
    }

    // A whole line read: prompt, keys, the finished line.
    std::string readLine(std::string_view promptText, const std::vector<std::string>& bursts)
    {
        prompt(promptText);
        type(bursts);
        return editor.takeLine();
    }

    void resize(int width)
    {
        width_ = width;
        screen.resize(width);
        editor.resize(width);
        screen.write(editor.takeEcho());
    }

    LineEditor editor;
    ScreenModel screen;

private:
    int width_;
    bool echoEachByte_;
};

constexpr auto kEditing = LineEditor::State::editing;
constexpr auto kFinished = LineEditor::State::finished;
constexpr auto kEnded = LineEditor::State::endOfInput;

struct Case {
    const char* name;
    int width;
    LineEditor::State state;
    std::vector<std::string> bursts;
    std::string line;  // what takeLine() gives; empty when the line is not finished
    Rows rows;
    int cursorRow;
    int cursorColumn;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class Editing : public ::testing::TestWithParam<Case> {};

// The echo is taken after every byte, as when typing, and after each burst only, as when text
// is pasted: the screen must come out the same.
TEST_P(Editing, GivesTheLineAndTheScreen)
{
    const Case& c = GetParam();
    for (const bool echoEachByte : {true, false}) {
        SCOPED_TRACE(echoEachByte ? "echo after each byte" : "echo after each burst");
        Terminal terminal(c.width, echoEachByte);
        terminal.prompt("> ");
        EXPECT_EQ(terminal.type(c.bursts), "");
        EXPECT_EQ(terminal.editor.state(), c.state);
        EXPECT_EQ(terminal.editor.takeLine(), c.line);
        EXPECT_EQ(terminal.screen.rows(), c.rows);
        EXPECT_EQ(terminal.screen.cursorRow(), c.cursorRow);
        EXPECT_EQ(terminal.screen.cursorColumn(), c.cursorColumn);
    }
}

const std::string kTwelve = "abcdefghijkl";

std::string times(std::size_t count, const std::string& key)
{
    std::string keys;
    for (std::size_t i = 0; i < count; ++i) {
        keys += key;
    }
    return keys;
}

const Case kCases[] = {
    {"Typed", 20, kFinished, {"abc" + kEnter}, "abc\n", {"> abc", ""}, 1, 0},
    {"LineFeedEnds", 20, kFinished, {"abc\n"}, "abc\n", {"> abc", ""}, 1, 0},
    {"EmptyLine", 20, kFinished, {kEnter}, "\n", {">", ""}, 1, 0},
    {"Unfinished", 20, kEditing, {"abc" + kLeft}, "", {"> abc"}, 0, 4},
    {"InsertInTheMiddle", 20, kFinished, {"ac" + kLeft + "b" + kEnter}, "abc\n", {"> abc", ""}, 1, 0},
    {"EnterInTheMiddleTakesTheWholeLine", 20, kFinished, {"abc" + kHome + kEnter}, "abc\n", {"> abc", ""}, 1, 0},
    {"BackspaceInTheMiddle", 20, kFinished, {"abxc" + kLeft + kBackspace + kEnter}, "abc\n", {"> abc", ""}, 1, 0},
    {"CtrlHIsBackspace", 20, kFinished, {"abx\b" + kEnter}, "ab\n", {"> ab", ""}, 1, 0},
    {"BackspaceAtTheStart", 20, kFinished, {"ab" + kHome + kBackspace + kEnter}, "ab\n", {"> ab", ""}, 1, 0},
    {"DeleteUnderTheCursor", 20, kEditing, {"abxc" + kLeft + kLeft + kDelete}, "", {"> abc"}, 0, 4},
    {"DeleteAtTheEnd", 20, kFinished, {"ab" + kDelete + kEnter}, "ab\n", {"> ab", ""}, 1, 0},
    {"HomeAndEnd", 20, kFinished, {"bc" + kHome + "a" + kEnd + "d" + kEnter}, "abcd\n", {"> abcd", ""}, 1, 0},
    {"CtrlAAndCtrlE", 20, kFinished, {"bc\x01" "a\x05" "d" + kEnter}, "abcd\n", {"> abcd", ""}, 1, 0},
    {"HomeAndEndOfOtherTerminals", 20, kFinished, {"c\x1b[1~b\x1bOH" "a\x1b[4~d\x1b[7~_\x1b[8~e\x1bOF" "f" + kEnter},
     "_abcdef\n", {"> _abcdef", ""}, 1, 0},
    {"RightAtTheEndStays", 20, kFinished, {"ab" + kRight + kRight + "c" + kEnter}, "abc\n", {"> abc", ""}, 1, 0},
    {"LeftAtTheStartStays", 20, kFinished, {"b" + kLeft + kLeft + "a" + kEnter}, "ab\n", {"> ab", ""}, 1, 0},
    {"EscapeClears", 20, kFinished, {"abc", "\x1b", "xy" + kEnter}, "xy\n", {"> xy", ""}, 1, 0},
    {"EscapeThenKeyAtOnceClearsToo", 20, kFinished, {"abc\x1bx" + kEnter}, "x\n", {"> x", ""}, 1, 0},
    {"BrokenSequenceIsTyped", 20, kFinished, {"a", "\x1b[", "b" + kEnter}, "[b\n", {"> [b", ""}, 1, 0},
    {"CtrlUClearsToTheStart", 20, kEditing, {"ab cd" + kLeft + kLeft + "\x15"}, "", {"> cd"}, 0, 2},
    {"CtrlWDeletesTheWordAndItsSpaces", 20, kFinished, {"one two  \x17" + kEnter}, "one \n", {"> one", ""}, 1, 0},
    {"CtrlWInsideAWord", 20, kEditing, {"one two" + kLeft + "\x17"}, "", {"> one o"}, 0, 6},
    {"CtrlWAtTheStart", 20, kFinished, {"ab" + kHome + "\x17" + kEnter}, "ab\n", {"> ab", ""}, 1, 0},
    {"CtrlDOnAnEmptyLineEndsInput", 20, kEnded, {"\x04"}, "", {">"}, 0, 2},
    {"CtrlDAfterErasingEndsInput", 20, kEnded, {"ab\x7f\x7f\x04"}, "", {">"}, 0, 2},
    {"CtrlDOnTextDeletesUnderTheCursor", 20, kFinished, {"ab" + kHome + "\x04" + kEnter}, "b\n", {"> b", ""}, 1, 0},
    {"OtherControlsDoNothing", 20, kFinished, {std::string("a\tb\x02\x0b") + '\0' + "c" + kEnter},
     "abc\n", {"> abc", ""}, 1, 0},
    {"OtherKeysDoNothing", 20, kFinished, {"a\x1bOP\x1b[5~\x1b[2~\x1b[24~b" + kEnter}, "ab\n", {"> ab", ""}, 1, 0},
    {"PolishLetters", 20, kFinished, {"zażółć" + kEnter}, "zażółć\n", {"> zażółć", ""}, 1, 0},
    {"PolishLettersErasedWhole", 20, kFinished, {"złóty" + kLeft + kLeft + kBackspace + kLeft + kDelete + "ł" + kEnter},
     "złty\n", {"> złty", ""}, 1, 0},
    {"PolishLettersMovedOverWhole", 20, kFinished, {"ąę" + kHome + kRight + "x" + kEnter},
     "ąxę\n", {"> ąxę", ""}, 1, 0},
    {"WideCharactersAreOneKeyEach", 20, kFinished, {"€😀" + kLeft + kBackspace + kEnter}, "😀\n", {"> 😀", ""}, 1, 0},
    {"InvalidByteKeptAndShownAsQuestionMark", 20, kFinished, {"a\xff" "b" + kEnter},
     "a\xff" "b\n", {"> a?b", ""}, 1, 0},
    {"CutCharacterKeptAsItsBytes", 20, kFinished, {"a\xc5", "b" + kEnter}, "a\xc5" "b\n", {"> a?b", ""}, 1, 0},
    {"ControlCharacterOfUnicodeDoesNothing", 20, kFinished, {"a\xc2\x9b" "b" + kEnter}, "ab\n", {"> ab", ""}, 1, 0},
    // Width 10 after a prompt of 2: eight characters fill the first row.
    {"Wraps", 10, kEditing, {kTwelve}, "", {"> abcdefgh", "ijkl"}, 1, 4},
    {"WrapsAndEnds", 10, kFinished, {kTwelve + kEnter}, kTwelve + "\n", {"> abcdefgh", "ijkl", ""}, 2, 0},
    {"FillsTheRowExactly", 10, kEditing, {"abcdefgh"}, "", {"> abcdefgh", ""}, 1, 0},
    {"FillsTheRowExactlyAndEnds", 10, kFinished, {"abcdefgh" + kEnter}, "abcdefgh\n", {"> abcdefgh", ""}, 1, 0},
    {"LeftBackOverTheWrap", 10, kEditing, {"abcdefghij" + kLeft + kLeft + kLeft}, "", {"> abcdefgh", "ij"}, 0, 9},
    {"RightOverTheWrap", 10, kEditing, {"abcdefghij" + kHome + times(8, kRight)}, "", {"> abcdefgh", "ij"}, 1, 0},
    {"InsertAtTheStartOfAWrappedLine", 10, kEditing, {kTwelve + kHome + "X"}, "", {"> Xabcdefg", "hijkl"}, 0, 3},
    {"InsertPushesOntoANewRow", 10, kEditing, {"abcdefgh" + kHome + "X"}, "", {"> Xabcdefg", "h"}, 0, 3},
    {"BackspaceBackToAFullRow", 10, kEditing, {"abcdefghi" + kBackspace}, "", {"> abcdefgh", ""}, 1, 0},
    {"BackspaceOverTheWrap", 10, kEditing, {"abcdefghi" + kBackspace + kBackspace}, "", {"> abcdefg"}, 0, 9},
    {"DeleteAtTheStartPullsTheRowsBack", 10, kEditing, {std::string(25, 'x') + "a" + kHome + kDelete},
     "", {"> xxxxxxxx", "xxxxxxxxxx", "xxxxxxa"}, 0, 2},
    {"EndOnTheThirdRow", 10, kEditing, {std::string(25, 'x') + kHome + kEnd},
     "", {"> xxxxxxxx", "xxxxxxxxxx", "xxxxxxx"}, 2, 7},
    {"EscapeClearsAllRows", 10, kEditing, {std::string(25, 'x'), "\x1b"}, "", {">"}, 0, 2},
    {"CtrlUFromTheThirdRow", 10, kEditing, {std::string(25, 'x') + kLeft + "\x15"}, "", {"> x"}, 0, 2},
    {"EnterFromTheFirstRowOfAWrappedLine", 10, kFinished, {kTwelve + kHome + kEnter},
     kTwelve + "\n", {"> abcdefgh", "ijkl", ""}, 2, 0},
    {"PolishLettersWrap", 10, kEditing, {"żółćżółćżó" + kLeft + kLeft + kLeft + kBackspace},
     "", {"> żółćżóćż", "ó"}, 0, 8},
};

INSTANTIATE_TEST_SUITE_P(Table, Editing, ::testing::ValuesIn(kCases), testing::CaseName());

TEST(LineEditor, LeavesWhatIsTypedAfterTheLineEnd)
{
    Terminal terminal(20);
    terminal.prompt("> ");
    EXPECT_EQ(terminal.type({"ab\r\ncd\x1b[A"}), "\ncd\x1b[A");
    EXPECT_EQ(terminal.editor.takeLine(), "ab\n");
    EXPECT_EQ(terminal.editor.takeLine(), "");
}

TEST(LineEditor, UpAndDownWalkTheEarlierLines)
{
    Terminal terminal(20);
    EXPECT_EQ(terminal.readLine("> ", {"one\r"}), "one\n");
    EXPECT_EQ(terminal.readLine("> ", {"two\r"}), "two\n");
    terminal.prompt("> ");
    terminal.type({"par" + kUp});
    EXPECT_EQ(terminal.screen.rows().back(), "> two");
    terminal.type({kUp});
    EXPECT_EQ(terminal.screen.rows().back(), "> one");
    terminal.type({kUp});
    EXPECT_EQ(terminal.screen.rows().back(), "> one");
    terminal.type({kDown});
    EXPECT_EQ(terminal.screen.rows().back(), "> two");
    terminal.type({kDown});
    EXPECT_EQ(terminal.screen.rows().back(), "> par");
    EXPECT_EQ(terminal.screen.cursorColumn(), 5);
    terminal.type({kDown + "t\r"});
    EXPECT_EQ(terminal.editor.takeLine(), "part\n");
    EXPECT_EQ(terminal.screen.rows(), (Rows{"> one", "> two", "> part", ""}));
}

TEST(LineEditor, RecalledLineIsTakenAsEdited)
{
    Terminal terminal(20);
    terminal.readLine("? ", {"50\r"});
    EXPECT_EQ(terminal.readLine("? ", {kUp + kBackspace + "7" + kHome + "2\r"}), "257\n");
    EXPECT_EQ(terminal.readLine("? ", {kUp + kUp + "\r"}), "50\n");
    EXPECT_EQ(terminal.screen.rows(), (Rows{"? 50", "? 257", "? 50", ""}));
}

TEST(LineEditor, RecallRedrawsAcrossRows)
{
    Terminal terminal(10);
    terminal.readLine("> ", {"short\r"});
    terminal.readLine("> ", {std::string(20, 'x') + "\r"});
    terminal.prompt("> ");
    terminal.type({kUp});
    EXPECT_EQ(terminal.screen.rows(), (Rows{"> short", "> xxxxxxxx", "xxxxxxxxxx", "xx", "> xxxxxxxx", "xxxxxxxxxx",
                                            "xx"}));
    terminal.type({kUp});
    EXPECT_EQ(terminal.screen.rows(), (Rows{"> short", "> xxxxxxxx", "xxxxxxxxxx", "xx", "> short"}));
    EXPECT_EQ(terminal.screen.cursorRow(), 4);
    EXPECT_EQ(terminal.screen.cursorColumn(), 7);
}

TEST(LineEditor, HistoryKeepsARepeatedLineOnceAndNoEmptyLine)
{
    Terminal terminal(20);
    for (const char* line : {"a\r", "a\r", "\r", "b\r", "a\r"}) {
        terminal.readLine("", {line});
    }
    terminal.prompt("");
    for (const char* expected : {"a", "b", "a", "a"}) {
        terminal.type({kUp});
        EXPECT_EQ(terminal.screen.rows().back(), expected);
    }
}

TEST(LineEditor, HistoryKeepsTheLastLines)
{
    Terminal terminal(20);
    for (std::size_t i = 0; i < LineEditor::kHistoryLimit + 5; ++i) {
        terminal.readLine("", {"line " + std::to_string(i) + "\r"});
    }
    terminal.prompt("");
    for (std::size_t i = 0; i < LineEditor::kHistoryLimit + 5; ++i) {
        terminal.type({kUp});
    }
    EXPECT_EQ(terminal.screen.rows().back(), "line 5");
}

TEST(LineEditor, ResizeWiderDrawsTheLineAgain)
{
    Terminal terminal(10);
    terminal.prompt("> ");
    terminal.type({kTwelve + kLeft});
    terminal.resize(20);
    EXPECT_EQ(terminal.screen.rows(), (Rows{"> abcdefghijkl"}));
    EXPECT_EQ(terminal.screen.cursorColumn(), 13);
    terminal.type({"X\r"});
    EXPECT_EQ(terminal.editor.takeLine(), "abcdefghijkXl\n");
}

TEST(LineEditor, ResizeNarrowerWrapsTheLine)
{
    Terminal terminal(20);
    terminal.prompt("> ");
    terminal.type({kTwelve + kHome + kRight});
    terminal.resize(10);
    EXPECT_EQ(terminal.screen.rows(), (Rows{"> abcdefgh", "ijkl"}));
    EXPECT_EQ(terminal.screen.cursorRow(), 0);
    EXPECT_EQ(terminal.screen.cursorColumn(), 3);
    terminal.type({kEnd + kBackspace + kBackspace + kBackspace + kBackspace});
    EXPECT_EQ(terminal.screen.rows(), (Rows{"> abcdefgh", ""}));
    EXPECT_EQ(terminal.screen.cursorRow(), 1);
}

TEST(LineEditor, ResizeFromALowerRow)
{
    Terminal terminal(10);
    terminal.prompt("> ");
    terminal.type({std::string(25, 'x')});
    terminal.resize(30);
    EXPECT_EQ(terminal.screen.rows(), (Rows{"> " + std::string(25, 'x')}));
    EXPECT_EQ(terminal.screen.cursorColumn(), 27);
}

TEST(LineEditor, RedrawShowsTheLineOnARepaintedScreen)
{
    Terminal terminal(10);
    terminal.prompt("> ");
    terminal.type({kTwelve + kLeft});
    ScreenModel repainted(10, kScreenHeight);
    repainted.write("> ");
    terminal.editor.redraw();
    repainted.write(terminal.editor.takeEcho());
    EXPECT_EQ(repainted.rows(), (Rows{"> abcdefgh", "ijkl"}));
    EXPECT_EQ(repainted.cursorRow(), 1);
    EXPECT_EQ(repainted.cursorColumn(), 3);
}

TEST(LineEditor, AStartBeyondTheWidthCountsAsTheLastColumn)
{
    Terminal terminal(10);
    terminal.screen.write("123456789");
    terminal.editor.begin(15, 10);
    terminal.type({"ab\r"});
    EXPECT_EQ(terminal.editor.takeLine(), "ab\n");
    EXPECT_EQ(terminal.screen.rows(), (Rows{"123456789a", "b", ""}));
}

TEST(LineEditor, OneColumnWide)
{
    Terminal terminal(1);
    EXPECT_EQ(terminal.readLine("", {"ab" + kLeft + "x" + kEnter}), "axb\n");
    EXPECT_EQ(terminal.screen.rows(), (Rows{"a", "x", "b", ""}));
    EXPECT_EQ(terminal.screen.cursorRow(), 3);
}

// Typing at the end writes each character once, not the line again and again.
TEST(LineEditor, TypingAtTheEndEchoesEachCharacterOnce)
{
    LineEditor editor;
    editor.begin(0, 80);
    std::size_t echoed = 0;
    constexpr std::size_t kLength = 100000;
    for (std::size_t i = 0; i < kLength; ++i) {
        editor.feed('x');
        echoed += editor.takeEcho().size();
    }
    editor.feed('\r');
    EXPECT_EQ(editor.takeLine(), std::string(kLength, 'x') + "\n");
    EXPECT_LT(echoed, kLength + kLength / 10);
}

TEST(LineEditor, AMegabyteLineOnTheScreen)
{
    Terminal terminal(80, false);
    terminal.prompt("> ");
    const std::string text(1 << 20, 'y');
    terminal.type({text + "\r"});
    EXPECT_EQ(terminal.editor.takeLine(), text + "\n");
    EXPECT_EQ(terminal.screen.rows().back(), "");
}

}  // namespace
}  // namespace kestro::io

namespace kestro::io {
namespace {

// A finished line as its echo shows it, which is not always the bytes typed: what the screen
// record keeps of it for the repaint after a stop.
struct ShownCase {
    const char* name;
    std::vector<std::string> bursts;
    std::string shown;
};

void PrintTo(const ShownCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<ShownCase> kShownCases = {
    {"PlainText", {"nick" + kEnter}, "nick"},
    {"UtfEight", {"Zo\xc5\xbc" + kEnter}, "Zo\xc5\xbc"},
    // The 8-bit CSI and bytes that are never UTF-8, each shown as one '?'.
    {"RawControlBytes", {"ab\x9b" "2Jcd\xff\xfe" "ef" + kEnter}, "ab?2Jcd??ef"},
    // A character cut short by the gap is two bytes of their own, each one '?', even where
    // deleting what lay between them puts them side by side as valid UTF-8.
    {"BytesThatMeetAfterAnEdit", {"\xc3", "x\xa9", kLeft + kBackspace + kEnter}, "??"},
    {"EditedAway", {"abc\x9b", kBackspace + kLeft + kLeft + kBackspace + kEnter}, "bc"},
    {"Empty", {kEnter}, ""},
};

struct ShownLine : ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownLine, IsWhatTheEchoLeftOnTheScreen)
{
    Terminal terminal(40);
    terminal.prompt(">");
    terminal.type(GetParam().bursts);
    ASSERT_EQ(terminal.editor.state(), kFinished);
    const std::string shown = terminal.editor.shownLine();
    EXPECT_EQ(shown, GetParam().shown);
    EXPECT_EQ(terminal.screen.row(0), ">" + shown);
}

INSTANTIATE_TEST_SUITE_P(Table, ShownLine, ::testing::ValuesIn(kShownCases), kestro::testing::CaseName());

}  // namespace
}  // namespace kestro::io

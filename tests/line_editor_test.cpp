#include "console/line_editor.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "console/shown_text.h"
#include "console/text.h"
#include "screen_model.h"
#include "typed_keys.h"

namespace kestro::io {
namespace {

using testing::ScreenModel;
using Rows = std::vector<std::string>;

constexpr int kScreenHeight = 24;
using namespace kestro::testing::keys;

// Characters of each width, as the tests' terminal has them.
const std::string kLi = "\u674e";        // 李, wide
const std::string kXiao = "\u5c0f";      // 小, wide
const std::string kLong = "\u9f8d";      // 龍, wide
const std::string kGrin = "\U0001F600";  // 😀, wide
const std::string kAcute = "\u0301";     // a combining acute accent, zero-width

// A line editor on a screen: the prompt is written, then the editor's echo, as a terminal
// backend does.
class Terminal {
public:
    explicit Terminal(int width, bool echoEachByte = true, int height = kScreenHeight)
        : screen(width, height), width_(width), height_(height), echoEachByte_(echoEachByte)
    {
    }

    void prompt(std::string_view text)
    {
        screen.write(text);
        editor.begin(screen.cursorColumn(), width_, height_);
    }

    // The prompt given to the editor whole, as the terminal backend gives it.
    void promptAfter(std::string_view text)
    {
        promptText_ = text;
        screen.write(text);
        editor.beginAfter(text, width_, height_);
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
        editor.resize(width, height_);
        screen.write(editor.takeEcho());
    }

    // A resize as the terminal backend takes it: the screen painted again at the new size (here
    // only the prompt given to promptAfter), then the line.
    void resizeAndRepaint(int width, int height)
    {
        width_ = width;
        height_ = height;
        screen = ScreenModel(width, height);
        screen.write(promptText_);
        editor.redraw(width, height);
        screen.write(editor.takeEcho());
    }

    LineEditor editor;
    ScreenModel screen;

private:
    int width_;
    int height_;
    bool echoEachByte_;
    std::string promptText_;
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

// clang-format off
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
    {"CtrlKDeletesToTheEnd", 20, kEditing, {"abcd" + kLeft + kLeft + "\x0b"}, "", {"> ab"}, 0, 4},
    // Tab, Ctrl-G, Ctrl-L, Ctrl-V, NUL: kept as typed, as the line read keeps them, and shown as '?'.
    {"OtherControlsAreKeptAndShownAsQuestionMarks", 20, kFinished,
     {std::string("a\tb\x07\x0c\x16") + '\0' + "c" + kEnter}, std::string("a\tb\x07\x0c\x16") + '\0' + "c\n",
     {"> a?b????c", ""}, 1, 0},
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
    // The C1 controls NEL and CSI, and bidirectional controls (an override, an isolate, a mark).
    {"UnicodeControlsAreKeptAndShownAsQuestionMarks", 20, kFinished,
     {"a\xc2\x85\xc2\x9b" "b\u202e\u2066\u200f" "c" + kEnter}, "a\xc2\x85\xc2\x9b" "b\u202e\u2066\u200f" "c\n",
     {"> a??b???c", ""}, 1, 0},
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
    // Wide and zero-width characters, by the columns they take.
    {"WideCharactersTakeTwoColumns", 20, kEditing, {kLi + kXiao + kLong}, "", {"> " + kLi + kXiao + kLong}, 0, 8},
    {"HomeBeforeWideCharacters", 20, kEditing, {kLi + kXiao + kLong + kHome}, "", {"> " + kLi + kXiao + kLong}, 0, 2},
    {"InsertAfterAWideCharacter", 20, kFinished, {kLi + kXiao + kLong + kHome + kRight + "X" + kEnter},
     kLi + "X" + kXiao + kLong + "\n", {"> " + kLi + "X" + kXiao + kLong, ""}, 1, 0},
    {"LeftOverAWideCharacter", 20, kEditing, {"A" + kGrin + "B" + kLeft + kLeft}, "", {"> A" + kGrin + "B"}, 0, 3},
    {"BackspaceBeforeAWideCharacter", 20, kFinished, {"A" + kGrin + "B" + kLeft + kLeft + kBackspace + kEnter},
     kGrin + "B\n", {"> " + kGrin + "B", ""}, 1, 0},
    {"BackspaceOverAWideCharacter", 20, kEditing, {"A" + kGrin + "B" + kLeft + kBackspace}, "", {"> AB"}, 0, 3},
    {"DeleteAWideCharacterPullsTheRestBack", 20, kEditing, {kLi + kXiao + "ab" + kHome + kDelete},
     "", {"> " + kXiao + "ab"}, 0, 2},
    {"ACombiningMarkGoesWithItsLetter", 20, kFinished, {"e" + kAcute + "x" + kLeft + kLeft + "Y" + kEnter},
     "Ye" + kAcute + "x\n", {"> Ye" + kAcute + "x", ""}, 1, 0},
    {"ACombiningMarkTypedApartFromItsLetter", 20, kEditing, {"e", kAcute, "x" + kLeft + kLeft},
     "", {"> e" + kAcute + "x"}, 0, 2},
    {"BackspaceErasesALetterWithItsMark", 20, kFinished, {"ae" + kAcute + kBackspace + kEnter},
     "a\n", {"> a", ""}, 1, 0},
    {"DeleteErasesALetterWithItsMarks", 20, kEditing, {"e" + kAcute + kAcute + "x" + kHome + kDelete},
     "", {"> x"}, 0, 2},
    {"AMarkWithNothingBeforeItIsShownAsQuestionMark", 20, kFinished, {kAcute + "a" + kEnter},
     kAcute + "a\n", {"> ?a", ""}, 1, 0},
    {"ALetterTypedBeforeALoneMarkTakesIt", 20, kEditing, {kAcute + "a" + kHome + "e"},
     "", {"> e" + kAcute + "a"}, 0, 3},
    {"AControlCharacterTypedApartIsShownAsQuestionMark", 20, kFinished, {"a\xc2", "\x9b", "b" + kEnter},
     "a\xc2\x9b" "b\n", {"> a?b", ""}, 1, 0},
    {"AUtf8CharacterTypedApartIsOneCharacter", 20, kFinished, {"a\xc5", "\x82", "b" + kLeft + kLeft + "X" + kEnter},
     "aX\xc5\x82" "b\n", {"> aXłb", ""}, 1, 0},
    {"CtrlWOverWideCharacters", 20, kEditing, {"ab " + kLi + kXiao + "\x17"}, "", {"> ab"}, 0, 5},
    // Width 10 after a prompt of 2: eight columns in the first row.
    {"WideCharactersWrap", 10, kEditing, {"\u4e00\u4e8c\u4e09\u56db\u4e94"},
     "", {"> \u4e00\u4e8c\u4e09\u56db", "\u4e94"}, 1, 2},
    {"AWideCharacterGoesWholeToTheNextRow", 10, kEditing, {"abcdefg" + kLi}, "", {"> abcdefg", kLi}, 1, 2},
    {"TheCursorBeforeAWideCharacterOnTheNextRow", 10, kEditing, {"abcdefg" + kLi + kLeft},
     "", {"> abcdefg", kLi}, 1, 0},
    {"AWideCharacterComesBackWhenItFits", 10, kEditing, {"abcdefg" + kLi + kLeft + kBackspace},
     "", {"> abcdef" + kLi}, 0, 8},
    {"AWideCharacterPushedOffTheRowLeavesItsEndBlank", 10, kEditing, {"abcdefgh" + kHome + times(7, kRight) + kLi},
     "", {"> abcdefg", kLi + "h"}, 1, 2},
    {"InsertBeforeAWideCharacterAtTheMargin", 10, kEditing, {"abcdef" + kLi + kHome + "X"},
     "", {"> Xabcdef", kLi}, 0, 3},
    {"AMarkAtTheEndOfAFullRow", 10, kEditing, {"abcdefgh", kAcute}, "", {"> abcdefgh" + kAcute, ""}, 1, 0},
    {"AWideLineEndsInTheLastColumn", 10, kFinished, {"ab" + kLi + kXiao + kLong + kEnter},
     "ab" + kLi + kXiao + kLong + "\n", {"> ab" + kLi + kXiao + kLong, ""}, 1, 0},
    {"WideCharactersOnOneColumnAreQuestionMarks", 1, kFinished, {kLi + "a" + kEnter},
     kLi + "a\n", {">", "", "?", "a", ""}, 4, 0},
};
// clang-format on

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
    EXPECT_EQ(terminal.screen.rows(),
              (Rows{"> short", "> xxxxxxxx", "xxxxxxxxxx", "xx", "> xxxxxxxx", "xxxxxxxxxx", "xx"}));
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
    for (std::size_t i = 0; i < LineHistory::kMostLines + 5; ++i) {
        terminal.readLine("", {"line " + std::to_string(i) + "\r"});
    }
    terminal.prompt("");
    for (std::size_t i = 0; i < LineHistory::kMostLines + 5; ++i) {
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
    terminal.editor.redraw(10, kScreenHeight);
    repainted.write(terminal.editor.takeEcho());
    EXPECT_EQ(repainted.rows(), (Rows{"> abcdefgh", "ijkl"}));
    EXPECT_EQ(repainted.cursorRow(), 1);
    EXPECT_EQ(repainted.cursorColumn(), 3);
}

TEST(LineEditor, AStartBeyondTheWidthCountsAsTheLastColumn)
{
    Terminal terminal(10);
    terminal.screen.write("123456789");
    terminal.editor.begin(15, 10, kScreenHeight);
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
    editor.begin(0, 80, kScreenHeight);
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

// A paste of any mix is taken in time linear in its size: marks past the thirty a character
// carries stand alone, so no step over the line walks all of a run of them, and no burst's echo
// draws again what earlier ones drew. The echo of each burst stays about the size of the burst
// (a redraw of the character under way at each burst would be the square of it).
TEST(LineEditor, APasteOfMarksWideCharactersAndControlsIsEchoedOnce)
{
    std::string pasted = "a";
    for (int i = 0; i < 200000; ++i) {
        pasted += kAcute;
    }
    const std::string mixed = kLi + kAcute + "\t" + kAcute + kAcute;
    for (int i = 0; i < 20000; ++i) {
        pasted += mixed;
    }
    LineEditor editor;
    editor.begin(0, 80, kScreenHeight);
    std::size_t echoed = 0;
    constexpr std::size_t kBurst = 4096;
    for (std::size_t at = 0; at < pasted.size(); at += kBurst) {
        for (const char byte : pasted.substr(at, kBurst)) {
            editor.feed(static_cast<unsigned char>(byte));
        }
        echoed += editor.takeEcho().size();
    }
    editor.feed('\r');
    EXPECT_EQ(editor.takeLine(), pasted + "\n");
    EXPECT_LT(echoed, 2 * pasted.size());
}

// A line taller than the screen: the screen shows the rows around the cursor, and the line's
// start, with its prompt, comes back when the cursor goes there.
TEST(TallLine, TheScreenShowsTheRowsAroundTheCursor)
{
    Terminal terminal(20, true, 5);
    terminal.promptAfter("top\nNick: ");
    std::string digits;
    for (int i = 0; i < 130; ++i) {
        digits.push_back(static_cast<char>('0' + i % 10));
    }
    // Six columns of prompt and 130 digits: 136 columns, seven rows.
    terminal.type({digits});
    EXPECT_EQ(terminal.screen.rows(), (Rows{"45678901234567890123", "45678901234567890123", "45678901234567890123",
                                            "45678901234567890123", "4567890123456789"}));
    EXPECT_EQ(terminal.screen.cursorRow(), 4);
    EXPECT_EQ(terminal.screen.cursorColumn(), 16);
    terminal.type({kHome});
    EXPECT_EQ(terminal.screen.rows(), (Rows{"Nick: 01234567890123", "45678901234567890123", "45678901234567890123",
                                            "45678901234567890123", "45678901234567890123"}));
    EXPECT_EQ(terminal.screen.cursorRow(), 0);
    EXPECT_EQ(terminal.screen.cursorColumn(), 6);
    terminal.type({"9"});
    EXPECT_EQ(terminal.screen.row(0), "Nick: 90123456789012");
    EXPECT_EQ(terminal.screen.row(1), "34567890123456789012");
    EXPECT_EQ(terminal.screen.cursorColumn(), 7);
    // Right along the first row and down past the screen's bottom: each row comes into view.
    terminal.type({times(13 + 20 * 4 + 3, kRight)});
    EXPECT_EQ(terminal.screen.cursorRow(), 4);
    EXPECT_EQ(terminal.screen.cursorColumn(), 3);
    EXPECT_EQ(terminal.screen.row(4), "34567890123456789012");
    EXPECT_EQ(terminal.screen.row(0), "34567890123456789012");
    terminal.type({kEnd});
    EXPECT_EQ(terminal.screen.rows(), (Rows{"34567890123456789012", "34567890123456789012", "34567890123456789012",
                                            "34567890123456789012", "34567890123456789"}));
    terminal.type({kEnter});
    EXPECT_EQ(terminal.editor.takeLine(), "9" + digits + "\n");
    EXPECT_EQ(terminal.screen.cursorRow(), 4);
    EXPECT_EQ(terminal.screen.row(3), "34567890123456789");
}

// A line of its own under its prompt's line (a guess): wherever the line's start comes back on
// the screen (Home, Esc, typing after it), the rows written before it come back above it, as
// many as the screen holds with the cursor's row.
TEST(TallLine, ALineOfItsOwnKeepsThePromptAboveItsStart)
{
    Terminal terminal(20, true, 5);
    terminal.promptAfter("hint\nYour guess (1 attempt)\n");
    terminal.type({std::string(130, '7')});
    EXPECT_EQ(terminal.screen.cursorRow(), 4);
    const Rows prompt{"Your guess (1 attemp", "t)"};
    const std::string row(20, '7');
    terminal.type({kHome});
    EXPECT_EQ(terminal.screen.rows(), (Rows{"hint", prompt[0], prompt[1], row, row}));
    EXPECT_EQ(terminal.screen.cursorRow(), 3);
    EXPECT_EQ(terminal.screen.cursorColumn(), 0);
    terminal.type({kEnd, "\x1b"});
    EXPECT_EQ(terminal.screen.rows(), (Rows{"hint", prompt[0], prompt[1], ""}));
    EXPECT_EQ(terminal.screen.cursorRow(), 3);
    terminal.type({"5"});
    EXPECT_EQ(terminal.screen.rows(), (Rows{"hint", prompt[0], prompt[1], "5"}));
    // The line's start on the screen's top row, the prompt scrolled away: Home brings it back.
    terminal.type({std::string(79, '7') + kHome});
    EXPECT_EQ(terminal.screen.rows(), (Rows{"hint", prompt[0], prompt[1], "5" + std::string(19, '7'), row}));
    terminal.type({"\r"});
    EXPECT_EQ(terminal.editor.takeLine(), "5" + std::string(79, '7') + "\n");
}

// Shown from its start, a tall line keeps its prompt's rows above it when the screen is
// painted again (a resize, fg) and when it is typed at there.
TEST(TallLine, ARepaintAtItsStartKeepsThePromptAboveIt)
{
    Terminal terminal(20, true, 5);
    terminal.promptAfter("Your guess (1 attempt)\n");
    const std::string row(20, '7');
    terminal.type({std::string(130, '7') + kHome});
    const Rows home{"Your guess (1 attemp", "t)", row, row, row};
    EXPECT_EQ(terminal.screen.rows(), home);
    terminal.resizeAndRepaint(20, 5);
    EXPECT_EQ(terminal.screen.rows(), home);
    EXPECT_EQ(terminal.screen.cursorRow(), 2);
    EXPECT_EQ(terminal.screen.cursorColumn(), 0);
    terminal.type({"5"});
    EXPECT_EQ(terminal.screen.rows(), (Rows{"Your guess (1 attemp", "t)", "5" + std::string(19, '7'), row, row}));
    EXPECT_EQ(terminal.screen.cursorRow(), 2);
    EXPECT_EQ(terminal.screen.cursorColumn(), 1);
}

// Left up past the screen's top brings the row above back; an erase there shows the rows
// below pulled back, down to the screen's bottom.
TEST(TallLine, LeftUpPastTheTopAndAnEraseThere)
{
    Terminal terminal(10, true, 3);
    terminal.promptAfter("> ");
    terminal.type({std::string(8, 'a') + std::string(10, 'b') + std::string(10, 'c') + std::string(10, 'd')});
    EXPECT_EQ(terminal.screen.rows(), (Rows{"cccccccccc", "dddddddddd", ""}));
    terminal.type({times(11, kLeft)});
    EXPECT_EQ(terminal.screen.rows(), (Rows{"cccccccccc", "dddddddddd"}));
    EXPECT_EQ(terminal.screen.cursorRow(), 0);
    EXPECT_EQ(terminal.screen.cursorColumn(), 9);
    terminal.type({times(10, kLeft)});
    EXPECT_EQ(terminal.screen.rows(), (Rows{"bbbbbbbbbb", "cccccccccc", "dddddddddd"}));
    EXPECT_EQ(terminal.screen.cursorRow(), 0);
    EXPECT_EQ(terminal.screen.cursorColumn(), 9);
    terminal.type({kBackspace + kBackspace});
    EXPECT_EQ(terminal.screen.rows(), (Rows{"bbbbbbbbcc", "ccccccccdd", "dddddddd"}));
    EXPECT_EQ(terminal.screen.cursorRow(), 0);
    EXPECT_EQ(terminal.screen.cursorColumn(), 7);
    terminal.type({kHome});
    EXPECT_EQ(terminal.screen.rows(), (Rows{"> aaaaaaaa", "bbbbbbbbcc", "ccccccccdd"}));
    terminal.type({"\r"});
    EXPECT_EQ(terminal.editor.takeLine(),
              std::string(8, 'a') + std::string(8, 'b') + std::string(10, 'c') + std::string(10, 'd') + "\n");
    EXPECT_EQ(terminal.screen.rows(), (Rows{"ccccccccdd", "dddddddd", ""}));
}

// A line taller than a screen of a few rows, edited out of the cursor's view: the screen shows
// the cursor's row and the rows about it, typed or pasted alike.
struct ShortScreenCase {
    const char* name;
    int width;
    int height;
    std::string prompt;
    std::vector<std::string> bursts;
    Rows rows;
    int cursorRow;
    int cursorColumn;
};

// clang-format off
const ShortScreenCase kShortScreenCases[] = {
    // End, a character and Home at once: the character goes to a row below the screen's bottom.
    {"AnEditBelowAScreenOneRowHigh", 10, 1, "> ", {"abcdefgh" + kHome, kEnd + "i" + kHome}, {"> abcdefgh"}, 0, 2},
    {"AnEditBelowAScreenTwoRowsHigh", 4, 2, "> ", {"abcdef" + kHome, kEnd + "g" + kHome}, {"> ab", "cdef"}, 0, 2},
    // The prompt filled the screen's only row: the line has a row of its own.
    {"AnEditBelowAFullPromptsRow", 10, 1, "0123456789", {"abcdefghij" + kHome, kEnd + "k" + kHome},
     {"abcdefghij"}, 0, 0},
};
// clang-format on

class ShortScreen : public ::testing::TestWithParam<ShortScreenCase> {};

TEST_P(ShortScreen, ShowsTheCursorsRow)
{
    const ShortScreenCase& c = GetParam();
    for (const bool echoEachByte : {true, false}) {
        SCOPED_TRACE(echoEachByte ? "echo after each byte" : "echo after each burst");
        Terminal terminal(c.width, echoEachByte, c.height);
        terminal.promptAfter(c.prompt);
        terminal.type(c.bursts);
        EXPECT_EQ(terminal.screen.rows(), c.rows);
        EXPECT_EQ(terminal.screen.cursorRow(), c.cursorRow);
        EXPECT_EQ(terminal.screen.cursorColumn(), c.cursorColumn);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ShortScreen, ::testing::ValuesIn(kShortScreenCases), testing::CaseName());

// A long line drawn again after a repaint shows only the screen around the cursor, not all of
// the line again.
TEST(TallLine, ARedrawShowsOnlyTheScreenAroundTheCursor)
{
    Terminal terminal(80, false, 30);
    terminal.promptAfter("> ");
    const std::string text(5000, '7');
    terminal.type({text});
    terminal.resizeAndRepaint(20, 5);
    EXPECT_EQ(terminal.screen.rows(), (Rows{std::string(20, '7'), std::string(20, '7'), std::string(20, '7'),
                                            std::string(20, '7'), std::string(2, '7')}));
    EXPECT_EQ(terminal.screen.cursorColumn(), 2);
    terminal.editor.redraw(20, 5);
    EXPECT_LT(terminal.editor.takeEcho().size(), std::size_t{200});
    terminal.type({kHome + "9\r"});
    EXPECT_EQ(terminal.editor.takeLine(), "9" + text + "\n");
}

// Narrower than the prompt and back, with the screen painted again each time: the prompt and
// the line read as before.
TEST(LineEditor, AResizeBelowThePromptsWidthAndBack)
{
    Terminal terminal(40);
    terminal.promptAfter("Your nick is:");
    terminal.type({"Nick with a long name" + kLeft});
    terminal.resizeAndRepaint(10, 24);
    EXPECT_EQ(terminal.screen.rows(), (Rows{"Your nick", "is:Nick wi", "th a long", "name"}));
    EXPECT_EQ(terminal.screen.cursorRow(), 3);
    EXPECT_EQ(terminal.screen.cursorColumn(), 3);
    terminal.resizeAndRepaint(100, 24);
    EXPECT_EQ(terminal.screen.rows(), (Rows{"Your nick is:Nick with a long name"}));
    EXPECT_EQ(terminal.screen.cursorColumn(), 33);
    terminal.type({"X\r"});
    EXPECT_EQ(terminal.editor.takeLine(), "Nick with a long namXe\n");
}

// A prompt that fills its row: the line starts on the next row, where the terminal's wrap
// would take the cursor.
TEST(LineEditor, APromptThatFillsItsRow)
{
    for (const std::string& keys : {std::string("ab") + kLeft, kLeft + kRight, std::string("\x1b")}) {
        Terminal terminal(10);
        terminal.promptAfter("0123456789");
        terminal.type({keys});
        EXPECT_EQ(terminal.screen.row(0), "0123456789");
        EXPECT_EQ(terminal.screen.cursorRow(), 1);
    }
    Terminal terminal(10);
    terminal.promptAfter("0123456789");
    terminal.type({"ab" + kLeft + "\r"});
    EXPECT_EQ(terminal.editor.takeLine(), "ab\n");
    EXPECT_EQ(terminal.screen.rows(), (Rows{"0123456789", "ab", ""}));
    Terminal empty(10);
    empty.promptAfter("0123456789");
    empty.type({"\r"});
    EXPECT_EQ(empty.editor.takeLine(), "\n");
    EXPECT_EQ(empty.screen.rows(), (Rows{"0123456789", ""}));
}

// A prompt wider than the terminal: the line starts where the prompt's last row ends, and the
// prompt's colours are drawn again with that row.
TEST(LineEditor, APromptWiderThanTheTerminal)
{
    const std::string bold = "\x1b[1m";
    ScreenModel screen(10, 2);
    screen.write("abcdefghijklm");
    LineEditor editor;
    editor.beginAfter(bold + "abcdefghijklm", 10, 2);
    for (const char byte : "xyz" + std::string(20, 'w')) {
        editor.feed(static_cast<unsigned char>(byte));
    }
    screen.write(editor.takeEcho());
    for (const char byte : kHome) {
        editor.feed(static_cast<unsigned char>(byte));
    }
    std::string echo = editor.takeEcho();
    // The prompt's row comes back with its colour before it; the screen model takes no colours.
    const std::size_t colour = echo.find(bold + "klm");
    ASSERT_NE(colour, std::string::npos) << echo;
    echo.erase(colour, bold.size());
    screen.write(echo);
    EXPECT_EQ(screen.rows(), (Rows{"klmxyzwwww", "wwwwwwwwww"}));
    EXPECT_EQ(screen.cursorColumn(), 3);
}

// With the plain echo no escape sequence is written at all: text, backspace and the line end.
struct PlainTerminal {
    explicit PlainTerminal(int width) : screen(width, kScreenHeight) {}

    void type(const std::string& keys)
    {
        for (const char byte : keys) {
            editor.feed(static_cast<unsigned char>(byte));
            const std::string shown = editor.takeEcho();
            echoed += shown;
            screen.write(shown);
        }
        if (editor.awaitingMore()) {
            editor.finishSequence();
            const std::string shown = editor.takeEcho();
            echoed += shown;
            screen.write(shown);
        }
    }

    LineEditor editor{LineEditor::Echo::plain};
    ScreenModel screen;
    std::string echoed;
};

TEST(PlainEcho, EditsWithTextBackspaceAndLineEndsOnly)
{
    PlainTerminal terminal(20);
    terminal.screen.write("> ");
    terminal.editor.beginAfter("> ", 20, kScreenHeight);
    terminal.type("abd" + kLeft + "c" + kHome + kDelete + "A" + kEnd + kBackspace + kLi + kLeft + "x");
    EXPECT_EQ(terminal.screen.rows(), (Rows{"> Abcx" + kLi}));
    EXPECT_EQ(terminal.screen.cursorColumn(), 6);
    terminal.type("\x1b");
    EXPECT_EQ(terminal.screen.rows(), (Rows{">"}));
    terminal.type("ok\r");
    EXPECT_EQ(terminal.editor.takeLine(), "ok\n");
    EXPECT_EQ(terminal.screen.rows(), (Rows{"> ok", ""}));
    EXPECT_EQ(terminal.echoed.find('\x1b'), std::string::npos);
}

// A line longer than the row is shown in part, scrolled sideways with the cursor, and written
// whole once it is finished.
TEST(PlainEcho, ALongLineScrollsSidewaysAndIsWrittenWholeAtTheEnd)
{
    PlainTerminal terminal(10);
    terminal.screen.write("> ");
    terminal.editor.beginAfter("> ", 10, kScreenHeight);
    terminal.type("abcdefghij");
    EXPECT_EQ(terminal.screen.rows(), (Rows{"> fghij"}));
    EXPECT_EQ(terminal.screen.cursorColumn(), 7);
    terminal.type(kHome);
    EXPECT_EQ(terminal.screen.rows(), (Rows{"> abcdefg"}));
    EXPECT_EQ(terminal.screen.cursorColumn(), 2);
    terminal.type("X" + kEnter);
    EXPECT_EQ(terminal.editor.takeLine(), "Xabcdefghij\n");
    EXPECT_EQ(terminal.screen.rows(), (Rows{"> Xabcdefg", "hij", ""}));
    EXPECT_EQ(terminal.echoed.find('\x1b'), std::string::npos);
}

// A finished plain line is on the screen as the terminal lays its text out: a character too
// wide for the room left in the row stands there as '?' while the line is typed, and whole once
// it is finished.
struct PlainFinishedCase {
    const char* name;
    int width;
    std::string prompt;
    std::string keys;
    Rows rows;
};

const std::vector<PlainFinishedCase> kPlainFinishedCases = {
    {"FitsInItsRow", 10, "> ", "ab" + kLi + kEnter, Rows{"> ab" + kLi, ""}},
    {"WideInANarrowRoomFillsTheRow", 2, "", kGrin + kEnter, Rows{kGrin, ""}},
    {"WideInANarrowRoomAfterAPrompt", 10, "########", kLi + kEnter, Rows{"########" + kLi, ""}},
    {"WideAfterTextGoesToTheNextRow", 5, "> ", "ab" + kLong + kEnter, Rows{"> ab", kLong, ""}},
};

struct PlainFinishedLine : ::testing::TestWithParam<PlainFinishedCase> {};

TEST_P(PlainFinishedLine, IsTheWholeLineAsTheTerminalLaysItOut)
{
    const PlainFinishedCase& given = GetParam();
    PlainTerminal terminal(given.width);
    terminal.screen.write(given.prompt);
    terminal.editor.beginAfter(given.prompt, given.width, kScreenHeight);
    terminal.type(given.keys);
    ASSERT_EQ(terminal.editor.state(), kFinished);
    EXPECT_EQ(terminal.screen.rows(), given.rows);
    EXPECT_EQ(terminal.screen.cursorRow(), static_cast<int>(given.rows.size()) - 1);
    EXPECT_EQ(terminal.screen.cursorColumn(), 0);
    EXPECT_EQ(terminal.echoed.find('\x1b'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, PlainFinishedLine, ::testing::ValuesIn(kPlainFinishedCases),
                         kestro::testing::CaseName());

TEST(LineEditor, HistoryKeepsNoLineLongerThanItsLimit)
{
    Terminal terminal(80, false);
    const std::string kept(LineHistory::kLongestLine, 'k');
    terminal.readLine("", {"short\r"});
    terminal.readLine("", {kept + "\r"});
    terminal.readLine("", {kept + "x\r"});
    terminal.prompt("");
    terminal.type({kUp + "\r"});
    EXPECT_EQ(terminal.editor.takeLine(), kept + "\n");
    terminal.prompt("");
    terminal.type({kUp + kUp + "\r"});
    EXPECT_EQ(terminal.editor.takeLine(), "short\n");
}

TEST(LineEditor, HistoryKeepsTheNewestLinesWithinItsBytes)
{
    Terminal terminal(80, false);
    // Sixteen lines of 64 KiB are one MiB: with a short line before them, the short one goes.
    terminal.readLine("", {"oldest\r"});
    for (char letter = 'a'; letter < 'a' + 16; ++letter) {
        terminal.readLine("", {std::string(LineHistory::kLongestLine, letter) + "\r"});
    }
    terminal.prompt("");
    terminal.type({times(17, kUp) + "\r"});
    EXPECT_EQ(terminal.editor.takeLine(), std::string(LineHistory::kLongestLine, 'a') + "\n");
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

const std::vector<ShownCase> kShownCases = {
    {"PlainText", {"nick" + kEnter}, "nick"},
    {"UtfEight", {"Zo\xc5\xbc" + kEnter}, "Zo\xc5\xbc"},
    // The 8-bit CSI and bytes that are never UTF-8, each shown as one '?'.
    {"RawControlBytes", {"ab\x9b" "2Jcd\xff\xfe" "ef" + kEnter}, "ab?2Jcd??ef"},
    // Bytes typed apart (a character cut short by the gap) that an edit puts side by side as
    // valid UTF-8 are the character they make, as the line holds it.
    {"BytesThatMeetAfterAnEditAreTheCharacterTheyMake", {"\xc3", "x\xa9", kLeft + kBackspace + kEnter}, "\xc3\xa9"},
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
    const std::string line = terminal.editor.takeLine();
    std::string shown;
    text::showAsEchoed(std::string_view(line).substr(0, line.size() - 1),
                       [&shown](std::string_view piece) { shown += piece; });
    EXPECT_EQ(shown, GetParam().shown);
    EXPECT_EQ(terminal.screen.row(0), ">" + shown);
}

INSTANTIATE_TEST_SUITE_P(Table, ShownLine, ::testing::ValuesIn(kShownCases), kestro::testing::CaseName());

}  // namespace
}  // namespace kestro::io

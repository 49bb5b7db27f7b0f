/*
 * Drives the real program to a chosen read, ends its input there, and checks the exit status, the
 * output after the first menu and the score file. Each entry of kCases lists the steps that lead
 * to one read; runs() turns it into a pipe run and, where a terminal can end that read, a terminal
 * run as well. While the test performs the steps it builds up the expected text, which serves both
 * for waiting until a screen is complete and for the final comparison. The Connection supplies
 * what differs between pipe and terminal.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "player.h"
#include "pty_process.h"
#include "expected_screens.h"

// End of input at every read of every screen: a piped script that ends there, and on a terminal
// Ctrl-D at the start of a line read. The program always ends through its exit routine.
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;

// The secret is known only once the game has started, so the table names it by kind and the test
// fills in the digits.
enum class Input {
    key,           // one key, once the program is ready for it
    line,          // a line and Enter
    digits,        // text with no line end (a pipe only)
    startGame,     // the English easy game, started so that its secret is known
    secret,        // the secret and Enter
    secretDigits,  // the secret with no line end (a pipe only)
};

struct Step {
    std::string screen;  // what the program shows before it (with the marks of expected_screens.h)
    Input input;
    std::string typed;
};

struct EndOfInput {
    const char* name;
    // False for single-key reads, where Ctrl-D is just another key, and for cases that send digits
    // with no line end.
    bool onTerminalToo;  // a line read, where a terminal's Ctrl-D ends the input
    const char* scoreBefore;
    std::vector<Step> steps;
    std::string lastScreen;  // shown before the read that meets the end
    const char* scoreAfter;  // nullptr: no score file at the end
};

// The one score in the file, then nine line ends for the empty places, then the question.
const std::string kBoard = kClearMark + "\a" + kClearMark + "Ala: 3\n" + std::string(9, '\n') + kQuestion;
const std::string kGameStarted =
    kClearMark + kEnglishMenu + kClearMark + "\a" + kPromptColour + englishEasy().prompt(1) + "\n";
const std::string kWon = kWinColour + englishEasy().winLine(1) + "\n";
const std::string kNickAsked = kClearMark + "SCORE:1\n" + "Your nick is:";

// Whether a number is sent with its line end decides which pause meets the end of input. In
// HintFirstPause a bare "7" leaves nothing behind, so the first pause finds the end; in
// HintSecondPause the line end after "7" satisfies the first pause and the second one finds it.
// Both therefore stop on the same kHintMenu. WinFirstPause and WinSecondPause differ in the same
// way.
const std::vector<EndOfInput> kCases = {
    {"MainMenuKey", false, nullptr, {}, "", nullptr},
    {"PolishMenuKey", false, nullptr, {{"", Input::key, "1"}}, kClearMark + kPolishMenu, nullptr},
    {"EnglishMenuKey", false, nullptr, {{"", Input::key, "2"}}, kClearMark + kEnglishMenu, nullptr},
    {"Guess", true, nullptr, {{"", Input::key, "2"}, {kClearMark + kEnglishMenu, Input::key, "1"}},
     kClearMark + "\a" + kPromptColour + englishEasy().prompt(1) + "\n", nullptr},
    {"WinFirstPause", false, nullptr, {{"", Input::startGame, ""}, {"", Input::secretDigits, ""}}, "", nullptr},
    {"WinSecondPause", true, nullptr, {{"", Input::startGame, ""}, {"", Input::secret, ""}}, "", nullptr},
    {"Nick", true, nullptr, {{"", Input::startGame, ""}, {"", Input::secret, ""}, {"", Input::line, ""}},
     kNickAsked, nullptr},
    {"WinLastPause", true, nullptr,
     {{"", Input::startGame, ""}, {"", Input::secret, ""}, {"", Input::line, ""}, {kNickAsked, Input::line, "Ala"}},
     "", "Ala: 1\n"},
    {"BoardAnswer", true, "Ala: 3\n", {{"", Input::key, "5"}}, kBoard, "Ala: 3\n"},
    {"HintFirstPause", false, "Ala: 3\n", {{"", Input::key, "5"}, {kBoard, Input::digits, "7"}}, kHintMenu,
     "Ala: 3\n"},
    {"HintSecondPause", true, "Ala: 3\n", {{"", Input::key, "5"}, {kBoard, Input::line, "7"}}, kHintMenu,
     "Ala: 3\n"},
    {"HintThirdPause", true, "Ala: 3\n",
     {{"", Input::key, "5"}, {kBoard, Input::line, "7"}, {kHintMenu, Input::line, ""}}, "", "Ala: 3\n"},
    {"HiddenNumber", true, nullptr, {{"", Input::key, "#"}}, kClearMark + "\a" + kClearMark, nullptr},
    {"CommandWord", true, nullptr, {{"", Input::key, "#"}, {kClearMark + "\a" + kClearMark, Input::line, "7"}},
     kClearMark + "\aEnter command", nullptr},
    {"AboutPause", true, nullptr, {{"", Input::key, "4"}}, kClearMark + kAbout, nullptr},
    {"MainMenuKeyAfterAbout", false, nullptr, {{"", Input::key, "4"}, {kClearMark + kAbout, Input::line, ""}},
     kClearMark + kMainMenu, nullptr},
};

struct Run {
    std::string name;
    EndOfInput endOfInput;
    bool onTerminal;
};

// Without this, GoogleTest would print the parameter as raw bytes.
void PrintTo(const Run& run, std::ostream* out)
{
    *out << run.name;
}

// The prefix keeps test names unique: Guess becomes Pipe_Guess and Terminal_Guess, while
// MainMenuKey gives only Pipe_MainMenuKey.
std::vector<Run> runs()
{
    std::vector<Run> all;
    for (const EndOfInput& endOfInput : kCases) {
        all.push_back({std::string("Pipe_") + endOfInput.name, endOfInput, false});
        if (endOfInput.onTerminalToo) {
            all.push_back({std::string("Terminal_") + endOfInput.name, endOfInput, true});
        }
    }
    return all;
}

struct EndOfInputAt : ::testing::TestWithParam<Run> {};

TEST_P(EndOfInputAt, EndsThroughTheExitRoutineWithStatusZero)
{
    const EndOfInput& endOfInput = GetParam().endOfInput;
    const bool terminal = GetParam().onTerminal;
    const Connection& via = terminal ? kTerminal : kPipe;
    // Taken before the program runs, to compare with the terminal's settings after it has ended.
    const struct termios before = freshTerminalSettings();
    TemporaryFolder folder;
    if (endOfInput.scoreBefore != nullptr) {
        writeFile(folder.file("score.txt"), endOfInput.scoreBefore);
    }
    std::unique_ptr<DrivenProgram> program;
    if (terminal) {
        program = std::make_unique<PtyProcess>(KESTRO_BINARY, folder.path());
    } else {
        program = std::make_unique<PipeProcess>(KESTRO_BINARY, folder.path());
    }
    const auto menuEnd = waitForFirstMenu(*program, via);
    ASSERT_TRUE(menuEnd) << program->output();

    std::string expected;
    std::size_t from = *menuEnd;
    int secret = 0;
    for (const Step& step : endOfInput.steps) {
        // Grows with every step and is always matched from the end of the first menu, so a screen
        // that looks the same as an earlier one cannot be mistaken for it.
        expected += step.screen;
        switch (step.input) {
        case Input::key:
            ASSERT_TRUE(waitForScreen(*program, via, expected, *menuEnd)) << program->output().substr(*menuEnd);
            ASSERT_TRUE(via.readyForKey(*program));
            program->send(step.typed);
            break;
        case Input::line:
            ASSERT_TRUE(waitForScreen(*program, via, expected, *menuEnd)) << program->output().substr(*menuEnd);
            program->send(step.typed + std::string(via.enter));
            expected += echoed(step.typed);
            break;
        case Input::digits:
            // No wait and no echo here: without a line end the number read can finish only when
            // the input is closed, after the loop.
            program->send(step.typed);
            break;
        case Input::startGame: {
            // Does its own waiting and sends the keys that open the game, so the screens it passed
            // are added to the expected text afterwards. It gives no value if the secret could not
            // be determined.
            const auto known = startGameKnowingTheSecret(*program, englishEasy(), via, from);
            ASSERT_TRUE(known) << "the clock moved on while the game started";
            secret = *known;
            expected += kGameStarted;
            break;
        }
        case Input::secret:
            program->send(std::to_string(secret) + std::string(via.enter));
            expected += echoed(std::to_string(secret)) + kWon;
            break;
        case Input::secretDigits:
            program->send(std::to_string(secret));
            expected += kWon;
            break;
        }
    }
    expected += endOfInput.lastScreen;
    if (terminal) {
        // Ctrl-D means end of input only once the program is at the line read, so the last screen
        // has to be there first. A pipe needs no such wait: bytes already sent are still read
        // before the end is seen.
        ASSERT_TRUE(waitForScreen(*program, via, expected, *menuEnd)) << program->output().substr(*menuEnd);
        program->send("\x04");  // Ctrl-D
    } else {
        // The cast relies on the same flag that chose the class above.
        static_cast<PipeProcess&>(*program).closeInput();
    }

    EXPECT_TRUE(exitedWithZero(program->waitForExit(15s)));
    // An exact comparison of everything after the menu, so it also catches stray text and checks
    // the screens that no step waited for.
    EXPECT_EQ(program->output().substr(*menuEnd), via.shown(expected + kFarewell + kUserScreen));
    if (terminal) {
        EXPECT_TRUE(sameSettings(static_cast<PtyProcess&>(*program).settings(), before));
    }
    // Ending before a nick is given must not even create the file, while in WinLastPause "Ala: 1"
    // must already be saved when the input ends.
    if (endOfInput.scoreAfter == nullptr) {
        EXPECT_FALSE(std::filesystem::exists(folder.file("score.txt")));
    } else {
        EXPECT_EQ(readFile(folder.file("score.txt")), endOfInput.scoreAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRead, EndOfInputAt, ::testing::ValuesIn(runs()), CaseName());

// Here the input is closed from the start instead of after the menu has appeared, and nothing is
// sent. The splash and menu are still expected in full before the farewell.
TEST(NoStandardInput, EndsThroughTheExitRoutineAtTheFirstMenu)
{
    TemporaryFolder folder;
    PipeProcess program(KESTRO_BINARY, folder.path(), PipeProcess::Input::closed);
    EXPECT_TRUE(exitedWithZero(program.waitForExit(15s)));
    EXPECT_EQ(program.output(), piped(kSplash + kMainMenu + kFarewell));
}

}  // namespace
}  // namespace kestro::testing

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "live_game.h"

// End of input at every read of every screen: a piped script that ends there, and on a terminal
// Ctrl-D at the start of a line read. The program always ends through its exit routine.
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;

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
    bool onTerminalToo;  // a line read, where a terminal's Ctrl-D ends the input
    const char* scoreBefore;
    std::vector<Step> steps;
    std::string lastScreen;  // shown before the read that meets the end
    const char* scoreAfter;  // nullptr: no score file at the end
};

const std::string kBoard = kClearMark + "\a" + kClearMark + "Ala: 3\n" + std::string(9, '\n') + kQuestion;
const std::string kGameStarted =
    kClearMark + kEnglishMenu + kClearMark + "\a" + kPromptColour + englishEasy().prompt(1) + "\n";
const std::string kWon = kWinColour + englishEasy().winLine(1) + "\n";
const std::string kNickAsked = kClearMark + "SCORE:1\n" + "Your nick is:";

// clang-format off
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
// clang-format on

struct Run {
    std::string name;
    EndOfInput endOfInput;
    bool onTerminal;
};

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
    Launch launch;
    if (endOfInput.scoreBefore != nullptr) {
        launch.withScoreFile(endOfInput.scoreBefore);
    }
    LiveGame game(terminal ? kTerminal : kPipe, launch);
    ASSERT_TRUE(game.reachesFirstMenu());

    std::string expected;
    for (const Step& step : endOfInput.steps) {
        expected += step.screen;
        switch (step.input) {
        case Input::key:
            ASSERT_TRUE(game.shows(expected, game.menuEnd));
            ASSERT_TRUE(game.via.readyForKey(game.program()));
            game->send(step.typed);
            break;
        case Input::line:
            ASSERT_TRUE(game.shows(expected, game.menuEnd));
            game->send(step.typed + std::string(game.via.enter));
            expected += echoed(step.typed);
            break;
        case Input::digits:
            game->send(step.typed);
            break;
        case Input::startGame:
            ASSERT_TRUE(game.startsGameKnowingTheSecret(game.menuEnd));
            expected += kGameStarted;
            break;
        case Input::secret:
            game->send(std::to_string(game.secret) + std::string(game.via.enter));
            expected += echoed(std::to_string(game.secret)) + kWon;
            break;
        case Input::secretDigits:
            game->send(std::to_string(game.secret));
            expected += kWon;
            break;
        }
    }
    expected += endOfInput.lastScreen;
    if (terminal) {
        ASSERT_TRUE(game.shows(expected, game.menuEnd));
        game->send("\x04");  // Ctrl-D
    } else {
        game.pipe().closeInput();
    }

    EXPECT_TRUE(exitedWithZero(game->waitForExit(15s)));
    EXPECT_EQ(game.outputFrom(game.menuEnd), game.via.shown(expected + kFarewell + kUserScreen));
    if (terminal) {
        EXPECT_TRUE(game.settingsAsBefore());
    }
    if (endOfInput.scoreAfter == nullptr) {
        EXPECT_FALSE(std::filesystem::exists(game.file("score.txt")));
    } else {
        EXPECT_EQ(readFile(game.file("score.txt")), endOfInput.scoreAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRead, EndOfInputAt, ::testing::ValuesIn(runs()), CaseName());

TEST(NoStandardInput, EndsThroughTheExitRoutineAtTheFirstMenu)
{
    LiveGame game(kPipe, Launch().withInput(PipeProcess::Input::closed));
    EXPECT_TRUE(exitedWithZero(game->waitForExit(15s)));
    EXPECT_EQ(game->output(), piped(kSplash + kMainMenu + kFarewell));
}

// Standard input closed on a terminal (`kestro <&-`): no descriptor the game opens for itself
// takes its place, so the closed input is the end of input at the first menu.
TEST(ClosedStandardInput, OnATerminalEndsThroughTheExitRoutineAtTheFirstMenu)
{
    LiveGame game(kTerminal, Launch().through({"sh", "-c", R"(exec "$0" <&-)", KESTRO_BINARY}));
    EXPECT_TRUE(exitedWithZero(game->waitForExit(15s)));
    EXPECT_EQ(game->output(), onTerminal(kOwnScreen + kSplash + kClearMark + kMainMenu + kFarewell + kUserScreen));
}

}  // namespace
}  // namespace kestro::testing

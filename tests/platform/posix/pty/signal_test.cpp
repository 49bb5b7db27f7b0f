#include <algorithm>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "live_game.h"

namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;

enum class Waiting { forAKey, forALine, inAPause };

struct Ending {
    std::string name;
    Waiting waiting;
    int signalNumber;
    const char* terminalKey;  // typed at the terminal to send it, or nullptr to send it with kill
};

std::vector<Ending> endings()
{
    const std::pair<const char*, int> signals[] = {
        {"Sigint", SIGINT}, {"Sigterm", SIGTERM}, {"Sighup", SIGHUP}, {"Sigquit", SIGQUIT}};
    const std::pair<const char*, Waiting> states[] = {
        {"ForAKey", Waiting::forAKey}, {"ForALine", Waiting::forALine}, {"InAPause", Waiting::inAPause}};
    std::vector<Ending> all;
    for (const auto& [signalName, signalNumber] : signals) {
        for (const auto& [stateName, waiting] : states) {
            all.push_back({std::string(signalName) + "While" + stateName, waiting, signalNumber, nullptr});
        }
    }
    all.push_back({"CtrlCWhileForAKey", Waiting::forAKey, SIGINT, "\x03"});
    all.push_back({"CtrlCWhileForALine", Waiting::forALine, SIGINT, "\x03"});
    all.push_back({"CtrlBackslashWhileForAKey", Waiting::forAKey, SIGQUIT, "\x1c"});
    return all;
}

struct EndingSignal : ::testing::TestWithParam<Ending> {};

TEST_P(EndingSignal, PutsTheSettingsBackAndEndsTheProgramAsTheSignalDoes)
{
    const Ending& ending = GetParam();
    LiveGame game(kTerminal);
    ASSERT_TRUE(game.reachesFirstMenu());
    switch (ending.waiting) {
    case Waiting::forAKey:
        ASSERT_TRUE(game->waitUntilReading(5s));
        break;
    case Waiting::forALine:
        // The hidden console's number read, with a half-typed line.
        game->send("#");
        ASSERT_TRUE(game.shows(kClearMark + "\a" + kClearMark, game.menuEnd));
        game->send("12");
        ASSERT_TRUE(game.shows(kClearMark + "\a" + kClearMark + "12", game.menuEnd));
        ASSERT_TRUE(game->waitUntilReading(5s));
        break;
    case Waiting::inAPause:
        // The invalid-key message waits three seconds.
        game->send("x");
        ASSERT_TRUE(game.shows(kClearMark + kInvalidKey, game.menuEnd));
        break;
    }
    if (ending.terminalKey != nullptr) {
        game->send(ending.terminalKey);
    } else {
        game->signal(ending.signalNumber);
    }
    const auto status = game->waitForExit(10s);
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(WIFSIGNALED(*status)) << "status " << *status;
    EXPECT_EQ(WTERMSIG(*status), ending.signalNumber);
    EXPECT_TRUE(game.settingsAsBefore());
    // The game's screen was the first thing shown, and leaving it the last.
    EXPECT_EQ(game->output().rfind(onTerminal(kOwnScreen), 0), 0U) << game->output();
    const std::string leaving = onTerminal(kUserScreen);
    EXPECT_EQ(game.outputFrom(game->output().size() - std::min(leaving.size(), game->output().size())), leaving);
}

INSTANTIATE_TEST_SUITE_P(Waiting, EndingSignal, ::testing::ValuesIn(endings()), CaseName());

// The check of the settings sees a program that leaves the terminal in key mode: SIGKILL
// cannot be caught, so nothing puts them back.
TEST(TerminalSettings, AreLeftChangedByAnEndThatCannotBeCaught)
{
    LiveGame game(kTerminal);
    ASSERT_TRUE(game.reachesFirstMenu());
    game->signal(SIGKILL);
    const auto status = game->waitForExit(10s);
    ASSERT_TRUE(status && WIFSIGNALED(*status));
    EXPECT_FALSE(game.settingsAsBefore());
}

TEST(CtrlZ, StopsOnTheUsersScreenAndAfterContinueTheMenuIsShownAgainAndItsKeysStillWork)
{
    LiveGame game(kTerminal);
    ASSERT_TRUE(game.reachesFirstMenu());
    game->send("\x1a");
    ASSERT_TRUE(game->waitUntil([&] { return game->runState() == 'T'; }, 5s)) << "not stopped";
    EXPECT_TRUE(game.settingsAsBefore());
    ASSERT_TRUE(game.shows(kUserScreen, game.menuEnd));

    game->signal(SIGCONT);
    const std::string shownAgain = kUserScreen + kOwnScreen + kClearMark + kMainMenu;
    ASSERT_TRUE(game.shows(shownAgain, game.menuEnd));
    ASSERT_TRUE(game->waitUntilReading(5s));
    EXPECT_TRUE(game.terminal().inKeyMode());
    game->send("4");
    ASSERT_TRUE(game.shows(shownAgain + kClearMark + kAbout, game.menuEnd));
    game->send("\r");
    ASSERT_TRUE(game.shows(shownAgain + kClearMark + kAbout + echoed("") + kClearMark + kMainMenu, game.menuEnd));
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send("3");
    EXPECT_TRUE(exitedWithZero(game->waitForExit(10s)));
    EXPECT_TRUE(game.settingsAsBefore());
}

// A stop in the middle of a line read: the screen since its last clear comes back in its colours,
// with the half-typed line, and the line goes on being edited where it was.
TEST(CtrlZ, InAGameShowsTheGameAgainWithTheHalfTypedGuess)
{
    LiveGame game(kTerminal);
    ASSERT_TRUE(game.startsFirstGameKnowingTheSecret());
    const Variant& variant = englishEasy();
    const int wrong = game.secret == 1 ? 2 : 1;
    game->send(std::to_string(wrong) + "\r");
    const std::string answered =
        kClearMark + "\a" + kPromptColour + variant.prompt(1) + "\n" + echoed(std::to_string(wrong)) +
        answerText(variant, hintFor(variant, wrong, game.secret), 1) + kPromptColour + variant.prompt(2) + "\n";
    const std::size_t gameStart = game->output().rfind(onTerminal(kClearMark + "\a"));
    ASSERT_TRUE(game.shows(answered, gameStart));
    const std::string digits = std::to_string(game.secret);
    game->send(digits.substr(0, 1));
    ASSERT_TRUE(game.shows(answered + digits.substr(0, 1), gameStart));
    ASSERT_TRUE(game->waitUntilReading(5s));

    game->send("\x1a");
    ASSERT_TRUE(game->waitUntil([&] { return game->runState() == 'T'; }, 5s)) << "not stopped";
    game->signal(SIGCONT);
    // The game's screen from its clear on: its text, in its colours, the half-typed guess after it.
    const std::string shownAgain = answered + digits.substr(0, 1) + kUserScreen + kOwnScreen + kClearMark +
                                   answered.substr(kClearMark.size() + 1) + digits.substr(0, 1);
    ASSERT_TRUE(game.shows(shownAgain, gameStart));
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send(digits.substr(1) + "\r");
    EXPECT_TRUE(game->waitFor(variant.winLine(2), 5s, gameStart)) << game.outputFrom(gameStart);
}

}  // namespace
}  // namespace kestro::testing

/*
 * Runs the game on a pseudo-terminal and checks what signals do to it and to the terminal's
 * settings. Each test waits for the first menu, brings the game to a known state, sends a signal
 * or the key that causes one, and then compares exit status, settings and output. The offset where
 * the menu ended is the start of later comparisons, so expected strings grow from there and hold
 * everything shown since. Waiting for the game to be reading before the next step keeps the signal
 * from arriving in some other state.
 */
#include <algorithm>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "player.h"
#include "pty_process.h"
#include "expected_screens.h"

namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;

// What the game is doing when the signal arrives: reading a single key, reading a line, or sitting
// in a timed pause.
enum class Waiting { forAKey, forALine, inAPause };

struct Ending {
    std::string name;
    Waiting waiting;
    int signalNumber;
    const char* terminalKey;  // typed at the terminal to send it, or nullptr to send it with kill
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

// Four signals in three states give twelve cases sent with kill, named like SigintWhileForAKey;
// three more cases type the control key instead, which makes fifteen.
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
    // Bytes 0x03 and 0x1c are the usual interrupt and quit characters: the terminal driver turns
    // them into SIGINT and SIGQUIT, so these cases also need the game to leave that handling on.
    all.push_back({"CtrlCWhileForAKey", Waiting::forAKey, SIGINT, "\x03"});
    all.push_back({"CtrlCWhileForALine", Waiting::forALine, SIGINT, "\x03"});
    all.push_back({"CtrlBackslashWhileForAKey", Waiting::forAKey, SIGQUIT, "\x1c"});
    return all;
}

// The program on a terminal, at its first main menu.
struct OnATerminal {
    // Members are made in this order and destroyed in reverse, so the folder is there before the
    // game starts in it and is removed after the game object is gone.
    TemporaryFolder folder;
    struct termios before = freshTerminalSettings();
    PtyProcess game{KESTRO_BINARY, folder.path()};
};

struct EndingSignal : ::testing::TestWithParam<Ending> {};

TEST_P(EndingSignal, PutsTheSettingsBackAndEndsTheProgramAsTheSignalDoes)
{
    const Ending& ending = GetParam();
    OnATerminal at;
    const auto menuEnd = waitForFirstMenu(at.game, kTerminal);
    ASSERT_TRUE(menuEnd) << at.game.output();
    switch (ending.waiting) {
    case Waiting::forAKey:
        // The menu's text can arrive before the game starts its read, so seeing the menu is not
        // enough to know the state.
        ASSERT_TRUE(at.game.waitUntilReading(5s));
        break;
    case Waiting::forALine:
        // The hidden console's number read, with a half-typed line.
        at.game.send("#");
        ASSERT_TRUE(waitForScreen(at.game, kTerminal, kClearMark + "\a" + kClearMark, *menuEnd));
        at.game.send("12");
        // The expected text is the whole output since the menu, so the clear and bell are repeated
        // here with the typed 12 after them.
        ASSERT_TRUE(waitForScreen(at.game, kTerminal, kClearMark + "\a" + kClearMark + "12", *menuEnd));
        ASSERT_TRUE(at.game.waitUntilReading(5s));
        break;
    case Waiting::inAPause:
        // The invalid-key message waits three seconds.
        at.game.send("x");
        ASSERT_TRUE(waitForScreen(at.game, kTerminal, kClearMark + kInvalidKey, *menuEnd));
        break;
    }
    if (ending.terminalKey != nullptr) {
        at.game.send(ending.terminalKey);
    } else {
        at.game.signal(ending.signalNumber);
    }
    const auto status = at.game.waitForExit(10s);
    ASSERT_TRUE(status) << "still running";
    // The game has to die of the signal itself. Catching SIGINT and calling exit(130) would look
    // similar in a shell but fails here, because WIFSIGNALED is then false.
    EXPECT_TRUE(WIFSIGNALED(*status)) << "status " << *status;
    EXPECT_EQ(WTERMSIG(*status), ending.signalNumber);
    EXPECT_TRUE(sameSettings(at.game.settings(), at.before));
    // The game's screen was the first thing shown, and leaving it the last.
    EXPECT_EQ(at.game.output().rfind(onTerminal(kOwnScreen), 0), 0U) << at.game.output();
    const std::string leaving = onTerminal(kUserScreen);
    // The min keeps the subtraction from wrapping below zero: output shorter than the leaving
    // sequence is compared from its start and fails as a mismatch, where substr would otherwise
    // throw.
    EXPECT_EQ(at.game.output().substr(at.game.output().size() - std::min(leaving.size(), at.game.output().size())),
              leaving);
}

INSTANTIATE_TEST_SUITE_P(Waiting, EndingSignal, ::testing::ValuesIn(endings()), CaseName());

// The check of the settings sees a program that leaves the terminal in key mode: SIGKILL
// cannot be caught, so nothing puts them back.
TEST(TerminalSettings, AreLeftChangedByAnEndThatCannotBeCaught)
{
    OnATerminal at;
    ASSERT_TRUE(waitForFirstMenu(at.game, kTerminal));
    at.game.signal(SIGKILL);
    const auto status = at.game.waitForExit(10s);
    ASSERT_TRUE(status && WIFSIGNALED(*status));
    EXPECT_FALSE(sameSettings(at.game.settings(), at.before));
}

TEST(CtrlZ, StopsOnTheUsersScreenAndAfterContinueTheMenuIsShownAgainAndItsKeysStillWork)
{
    OnATerminal at;
    const auto menuEnd = waitForFirstMenu(at.game, kTerminal);
    ASSERT_TRUE(menuEnd) << at.game.output();
    // Byte 0x1a is the usual suspend character, which the terminal driver turns into SIGTSTP.
    at.game.send("\x1a");
    // The settings are compared only once the process is stopped; before that it may still be
    // putting them back.
    ASSERT_TRUE(at.game.waitUntil([&] { return at.game.runState() == 'T'; }, 5s)) << "not stopped";
    EXPECT_TRUE(sameSettings(at.game.settings(), at.before));
    ASSERT_TRUE(waitForScreen(at.game, kTerminal, kUserScreen, *menuEnd));

    at.game.signal(SIGCONT);
    // It begins with kUserScreen because the switch made before the stop is also part of the
    // output since menuEnd.
    const std::string shownAgain = kUserScreen + kOwnScreen + kClearMark + kMainMenu;
    ASSERT_TRUE(waitForScreen(at.game, kTerminal, shownAgain, *menuEnd)) << at.game.output().substr(*menuEnd);
    ASSERT_TRUE(at.game.waitUntilReading(5s));
    EXPECT_TRUE(at.game.inKeyMode());
    // Sent without Enter, so About opens only if the game reads single keys again after the stop.
    at.game.send("4");
    ASSERT_TRUE(waitForScreen(at.game, kTerminal, shownAgain + kClearMark + kAbout, *menuEnd))
        << at.game.output().substr(*menuEnd);
    at.game.send("\r");
    // Enter adds an empty echoed line, then the clear and the menu, to what was already shown.
    ASSERT_TRUE(waitForScreen(at.game, kTerminal,
                              shownAgain + kClearMark + kAbout + echoed("") + kClearMark + kMainMenu, *menuEnd));
    ASSERT_TRUE(at.game.waitUntilReading(5s));
    at.game.send("3");
    EXPECT_TRUE(exitedWithZero(at.game.waitForExit(10s)));
    EXPECT_TRUE(sameSettings(at.game.settings(), at.before));
}

// A stop in the middle of a line read: the screen since its last clear comes back in its colours,
// with the half-typed line, and the line goes on being edited where it was.
TEST(CtrlZ, InAGameShowsTheGameAgainWithTheHalfTypedGuess)
{
    OnATerminal at;
    std::size_t from = 0;
    ASSERT_TRUE(waitForFirstMenu(at.game, kTerminal));
    const auto secret = startGameKnowingTheSecret(at.game, englishEasy(), kTerminal, from);
    ASSERT_TRUE(secret) << "the clock moved on while the game started";
    const Variant& variant = englishEasy();
    // A guess that never equals the secret: 2 when the secret is 1, otherwise 1. The game
    // therefore goes on to its second prompt.
    const int wrong = *secret == 1 ? 2 : 1;
    at.game.send(std::to_string(wrong) + "\r");
    const std::string answered = kClearMark + "\a" + kPromptColour + variant.prompt(1) + "\n" +
                                 echoed(std::to_string(wrong)) + answerText(variant, hintFor(variant, wrong, *secret), 1) +
                                 kPromptColour + variant.prompt(2) + "\n";
    // The last clear followed by a bell is where this game's screen starts, so the menus shown
    // before it stay out of the comparisons.
    const std::size_t gameStart = at.game.output().rfind(onTerminal(kClearMark + "\a"));
    ASSERT_TRUE(waitForScreen(at.game, kTerminal, answered, gameStart)) << at.game.output().substr(gameStart);
    // The secret is typed in two parts around the stop. For 42, the 4 goes before it and the 2
    // with Enter after it; for 7, the whole number goes before and only Enter is left.
    const std::string digits = std::to_string(*secret);
    at.game.send(digits.substr(0, 1));
    ASSERT_TRUE(waitForScreen(at.game, kTerminal, answered + digits.substr(0, 1), gameStart));
    ASSERT_TRUE(at.game.waitUntilReading(5s));

    at.game.send("\x1a");
    ASSERT_TRUE(at.game.waitUntil([&] { return at.game.runState() == 'T'; }, 5s)) << "not stopped";
    at.game.signal(SIGCONT);
    // The game's screen from its clear on: its text, in its colours, the half-typed guess after it.
    const std::string shownAgain = answered + digits.substr(0, 1) + kUserScreen + kOwnScreen + kClearMark +
                                   answered.substr(kClearMark.size() + 1) + digits.substr(0, 1);
    ASSERT_TRUE(waitForScreen(at.game, kTerminal, shownAgain, gameStart)) << at.game.output().substr(gameStart);
    ASSERT_TRUE(at.game.waitUntilReading(5s));
    at.game.send(digits.substr(1) + "\r");
    // Winning on the second attempt shows that the digit typed before the stop still counts: with
    // a secret of 42, the 2 alone would be another wrong guess.
    EXPECT_TRUE(at.game.waitFor(variant.winLine(2), 5s, gameStart)) << at.game.output().substr(gameStart);
}

}  // namespace
}  // namespace kestro::testing

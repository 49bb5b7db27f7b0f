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

// The program on a terminal, at its first main menu.
struct OnATerminal {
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
        ASSERT_TRUE(at.game.inKeyMode());
        break;
    case Waiting::forALine:
        // The hidden console's number read.
        at.game.send("#");
        ASSERT_TRUE(waitForScreen(at.game, kTerminal, kClearMark + "\a" + kClearMark, *menuEnd));
        at.game.collectFor(100ms);
        ASSERT_FALSE(at.game.inKeyMode());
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
    EXPECT_TRUE(WIFSIGNALED(*status)) << "status " << *status;
    EXPECT_EQ(WTERMSIG(*status), ending.signalNumber);
    EXPECT_TRUE(sameSettings(at.game.settings(), at.before));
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

TEST(CtrlZ, StopsWithTheSettingsPutBackAndAfterContinueTheMenuKeyStillWorksUnechoed)
{
    OnATerminal at;
    const auto menuEnd = waitForFirstMenu(at.game, kTerminal);
    ASSERT_TRUE(menuEnd) << at.game.output();
    at.game.send("\x1a");
    ASSERT_TRUE(at.game.waitUntil([&] { return at.game.runState() == 'T'; }, 5s)) << "not stopped";
    EXPECT_TRUE(sameSettings(at.game.settings(), at.before));

    at.game.signal(SIGCONT);
    ASSERT_TRUE(at.game.waitForKeyMode(5s));
    EXPECT_NE(at.game.runState(), 'T');
    at.game.send("4");
    const auto about = at.game.waitFor("creator of the program KESTRO~~", 5s, *menuEnd);
    ASSERT_TRUE(about) << at.game.output().substr(*menuEnd);
    at.game.send("\r");
    ASSERT_TRUE(waitForScreen(at.game, kTerminal, kClearMark + kAbout + echoed("") + kClearMark + kMainMenu,
                              *menuEnd));
    ASSERT_TRUE(at.game.waitForKeyMode(5s));
    at.game.send("3");
    EXPECT_TRUE(exitedWithZero(at.game.waitForExit(10s)));
    EXPECT_TRUE(sameSettings(at.game.settings(), at.before));
}

}  // namespace
}  // namespace kestro::testing

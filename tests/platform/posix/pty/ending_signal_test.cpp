#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "live_game.h"

// Every other way the program can be ended from outside or by a fault of its own: the terminal
// is put back first, then the program ends as that signal or abort ends it; and what the parent
// chose to ignore stays ignored.
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;

struct OtherSignal {
    std::string name;
    int signalNumber;
};

std::vector<OtherSignal> otherSignals()
{
    // clang-format off
    std::vector<OtherSignal> all = {
        {"Sigusr1", SIGUSR1},     {"Sigusr2", SIGUSR2}, {"Sigalrm", SIGALRM}, {"Sigabrt", SIGABRT},
        {"Sigsegv", SIGSEGV},     {"Sigbus", SIGBUS},   {"Sigfpe", SIGFPE},   {"Sigill", SIGILL},
        {"Sigtrap", SIGTRAP},     {"Sigsys", SIGSYS},   {"Sigvtalrm", SIGVTALRM}, {"Sigprof", SIGPROF},
        {"Sigxcpu", SIGXCPU},
#ifdef SIGPOLL
        {"Sigpoll", SIGPOLL},
#endif
#ifdef SIGPWR
        {"Sigpwr", SIGPWR},
#endif
#ifdef SIGSTKFLT
        {"Sigstkflt", SIGSTKFLT},
#endif
    };
    // clang-format on
    all.push_back({"Sigrtmin", SIGRTMIN});
    all.push_back({"Sigrtmax", SIGRTMAX});
    return all;
}

// The game's screen was the first thing shown, and leaving it the last.
void expectTheScreenLeftLast(const std::string& output)
{
    EXPECT_EQ(output.rfind(onTerminal(kOwnScreen), 0), 0U) << output;
    const std::string leaving = onTerminal(kUserScreen);
    EXPECT_EQ(output.substr(output.size() - std::min(leaving.size(), output.size())), leaving) << output;
}

class OtherEndingSignal : public ::testing::TestWithParam<OtherSignal> {};

TEST_P(OtherEndingSignal, PutsTheTerminalBackAndEndsTheProgramByThatSignal)
{
    LiveGame game(kTerminal);
    ASSERT_TRUE(game.reachesFirstMenu());
    game->signal(GetParam().signalNumber);
    const auto status = game->waitForExit(10s);
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(WIFSIGNALED(*status)) << "status " << *status;
    EXPECT_EQ(WTERMSIG(*status), GetParam().signalNumber);
    EXPECT_TRUE(game.settingsAsBefore());
    expectTheScreenLeftLast(game->output());
}

INSTANTIATE_TEST_SUITE_P(AtTheMenu, OtherEndingSignal, ::testing::ValuesIn(otherSignals()), CaseName());

struct IgnoredCase {
    const char* name;
    const char* ignored;    // as the shell's trap names them
    std::vector<int> sent;  // with kill
    std::string typed;      // at the terminal
};

class IgnoredWhenStarted : public ::testing::TestWithParam<IgnoredCase> {};

// Signals the parent ignored (trap '', nohup) are ignored by the game too: it goes on at its
// menu as if nothing came, and its keys still work.
TEST_P(IgnoredWhenStarted, StaysIgnored)
{
    const IgnoredCase& ignored = GetParam();
    LiveGame game(kTerminal, Launch().through({"sh", "-c", std::string("trap '' ") + ignored.ignored + R"(; exec "$0")",
                                               KESTRO_BINARY}));
    ASSERT_TRUE(game.reachesFirstMenu());
    for (const int signalNumber : ignored.sent) {
        game->signal(signalNumber);
    }
    game->send(ignored.typed);
    game->collectFor(500ms);
    EXPECT_EQ(game->runState(), 'S');
    EXPECT_EQ(game->output().size(), game.menuEnd);
    ASSERT_TRUE(game->waitUntilReading(5s));
    EXPECT_TRUE(game.terminal().inKeyMode());
    game->send("4");
    EXPECT_TRUE(game.shows(kClearMark + kAbout, game.menuEnd));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Trap, IgnoredWhenStarted,
    ::testing::Values(IgnoredCase{"EndingSignals", "HUP INT QUIT TERM USR1 ALRM",
                                  {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGALRM}, "\x03\x1c"},
                      IgnoredCase{"Hangup", "HUP", {SIGHUP}, ""},
                      IgnoredCase{"CtrlZ", "TSTP", {}, "\x1a"}),
    CaseName());
// clang-format on

struct AbnormalEnd {
    const char* name;
    const char* how;
};

class FaultOfTheProgram : public ::testing::TestWithParam<AbnormalEnd> {};

// An exception nothing catches ends in std::terminate and abort: the terminal is put back before
// the runtime says what was thrown (on the user's screen then) and SIGABRT ends the program.
TEST_P(FaultOfTheProgram, PutsTheTerminalBackAndAborts)
{
    LiveGame program(kTerminal, Launch().through({KESTRO_ABNORMAL_END, GetParam().how}));
    const auto status = program->waitForExit(10s);
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(WIFSIGNALED(*status)) << "status " << *status;
    EXPECT_EQ(WTERMSIG(*status), SIGABRT);
    EXPECT_TRUE(program.settingsAsBefore());
    const std::string shown = onTerminal(kOwnScreen + "ready" + kUserScreen);
    EXPECT_EQ(program->output().substr(0, shown.size()), shown) << program->output();
    EXPECT_EQ(program->output().find('\x1b', shown.size()), std::string::npos) << program->output();
}

INSTANTIATE_TEST_SUITE_P(Uncaught, FaultOfTheProgram,
                         ::testing::Values(AbnormalEnd{"Exception", "throw"}, AbnormalEnd{"BadAlloc", "badalloc"},
                                           AbnormalEnd{"Terminate", "terminate"}),
                         CaseName());

}  // namespace
}  // namespace kestro::testing

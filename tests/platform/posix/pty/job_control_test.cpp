#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "live_game.h"
#include "process_state.h"

// The game under job control: stopped by Ctrl-Z or from outside, continued in the foreground or
// the background, ended while stopped, with keys typed meanwhile and pauses running.
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

long long millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

bool ended(pid_t process)
{
    const char state = runStateOf(process);
    return state == 0 || state == 'Z';
}

// The game run by a shell with job control, as a user runs it: Ctrl-Z gives the terminal back to
// the shell, which then reads commands from the terminal (bg, fg, wait ...), one a line.
struct UnderAShell {
    // script: what the game reads when the job gives it a script.
    explicit UnderAShell(const std::string& job, const std::string& script = "")
        : game(kTerminal,
               Launch()
                   .through({"bash", "-c",
                             "set -m\n" + job + "\necho stopped\nwhile read -r command; do eval \"$command\"; done",
                             KESTRO_BINARY})
                   .preparing([&script](const TemporaryFolder& folder) {
                       if (!script.empty()) {
                           writeFile(folder.file("script"), script);
                       }
                   }))
    {
    }

    // The game's process, which tells its number before it starts.
    pid_t gamePid()
    {
        const auto told = game->waitFor("game ", 10s);
        const auto lineEnd = told ? game->waitFor("\r\n", 10s, *told) : std::nullopt;
        return lineEnd ? static_cast<pid_t>(std::stol(game->output().substr(*told, *lineEnd - *told))) : -1;
    }

    LiveGame game;
};

// The job: a shell that tells its process number and becomes the game.
const std::string kGameOnTheTerminal = R"(sh -c 'echo "game $$"; exec "$0"' "$0")";
const std::string kGameReadingAScript = R"(sh -c 'echo "game $$"; exec "$0" < script' "$0")";

struct StoppedEnding {
    const char* name;
    int signalNumber;
    bool continuedInTheBackgroundFirst;
    bool stoppedFromOutside = false;  // by SIGSTOP, which the game cannot see: it gave nothing back
};

class EndingSignalWhileStopped : public ::testing::TestWithParam<StoppedEnding> {};

// What `kill %1` does to a stopped job: the signal, then SIGCONT. The game ends by that signal at
// once, from where it is stopped, without writing a byte to the user's screen or touching the
// terminal's settings (given back when it stopped, or the shell's own after a SIGSTOP): the
// shell has the terminal by then, and a write or a setting from the game would stop it again.
TEST_P(EndingSignalWhileStopped, EndsTheGameAtOnceLeavingTheTerminalAlone)
{
    const StoppedEnding& ending = GetParam();
    UnderAShell shell(kGameOnTheTerminal);
    const pid_t game = shell.gamePid();
    ASSERT_GT(game, 0) << shell.game->output();
    ASSERT_TRUE(shell.game->waitFor(onTerminal(kMainMenu), 10s)) << shell.game->output();
    ASSERT_TRUE(shell.game->waitUntil([&] { return waitsForInputOrTime(game); }, 5s));
    if (ending.stoppedFromOutside) {
        kill(game, SIGSTOP);
    } else {
        shell.game->send("\x1a");
    }
    auto stopped = shell.game->waitFor("stopped\r\n", 10s);
    ASSERT_TRUE(stopped) << shell.game->output();
    if (ending.continuedInTheBackgroundFirst) {
        shell.game->send("bg\r");
        ASSERT_TRUE(shell.game->waitFor("bg\r\n", 10s, *stopped));
        shell.game->collectFor(500ms);
        ASSERT_EQ(runStateOf(game), 'T');
    }
    const struct termios settingsWhileStopped = shell.game.terminal().settings();

    kill(game, ending.signalNumber);
    kill(game, SIGCONT);
    const auto sent = Clock::now();
    ASSERT_TRUE(shell.game->waitUntil([&] { return ended(game); }, 10s)) << "state " << runStateOf(game);
    EXPECT_LT(millisecondsSince(sent), 1000);
    // The shell tells how its job ended before the next command it reads.
    shell.game->send(":\r");
    EXPECT_TRUE(shell.game->waitFor(std::string(" ") + strsignal(ending.signalNumber) + " ", 10s, *stopped))
        << shell.game.outputFrom(*stopped);
    EXPECT_EQ(shell.game->output().find('\x1b', *stopped), std::string::npos) << shell.game.outputFrom(*stopped);
    EXPECT_TRUE(sameSettings(shell.game.terminal().settings(), settingsWhileStopped));
    // After a SIGSTOP the key mode stays for the shell to put its own settings back, as a
    // shell reading commands from the terminal does.
    if (!ending.stoppedFromOutside) {
        EXPECT_TRUE(shell.game.settingsAsBefore());
    }
}

INSTANTIATE_TEST_SUITE_P(KillPercentOne, EndingSignalWhileStopped,
                         ::testing::Values(StoppedEnding{"Sigterm", SIGTERM, false},
                                           StoppedEnding{"Sighup", SIGHUP, false},
                                           StoppedEnding{"Sigint", SIGINT, false},
                                           StoppedEnding{"Sigquit", SIGQUIT, false},
                                           StoppedEnding{"SigtermAfterBg", SIGTERM, true},
                                           StoppedEnding{"SigtermAfterSigstop", SIGTERM, false, true},
                                           StoppedEnding{"SighupAfterSigstop", SIGHUP, false, true}),
                         CaseName());

struct BackgroundCase {
    const char* name;
    const std::string* job;
    std::string script;   // the game's standard input, when it reads a script
    std::string stopAt;   // the text shown when Ctrl-Z is typed
    std::string afterFg;  // what the game shows from fg to its end, once "3" is typed
};

class ContinuedInTheBackground : public ::testing::TestWithParam<BackgroundCase> {};

// `bg`: the game writes nothing and stops again, as the terminal stops a background program that
// wants it; `fg` then brings it back as it was, and it goes on to its end.
TEST_P(ContinuedInTheBackground, NeverDrawsAndGoesOnAfterFg)
{
    const BackgroundCase& background = GetParam();
    UnderAShell shell(*background.job, background.script);
    const pid_t game = shell.gamePid();
    ASSERT_GT(game, 0) << shell.game->output();
    ASSERT_TRUE(shell.game->waitFor(onTerminal(background.stopAt), 10s)) << shell.game->output();
    ASSERT_TRUE(shell.game->waitUntil([&] { return waitsForInputOrTime(game); }, 5s));
    shell.game->send("\x1a");
    const auto stopped = shell.game->waitFor("stopped\r\n", 10s);
    ASSERT_TRUE(stopped) << shell.game->output();

    shell.game->send("bg\r");
    ASSERT_TRUE(shell.game->waitFor("bg\r\n", 10s, *stopped));
    // The shell prints the job it continued; the game has a moment to show it does not draw.
    shell.game->collectFor(1000ms);
    EXPECT_EQ(runStateOf(game), 'T');
    EXPECT_EQ(shell.game->output().find('\x1b', *stopped), std::string::npos) << shell.game.outputFrom(*stopped);

    const std::size_t beforeFg = shell.game->output().size();
    shell.game->send("fg\r");
    const auto shownAgain = shell.game->waitFor(onTerminal(kOwnScreen), 10s, beforeFg);
    ASSERT_TRUE(shownAgain) << shell.game.outputFrom(beforeFg);
    const std::size_t repaint = *shownAgain - onTerminal(kOwnScreen).size();
    if (background.script.empty()) {
        ASSERT_TRUE(shell.game.shows(kOwnScreen + kClearMark + kMainMenu, repaint));
        shell.game->send("3");
    }
    ASSERT_TRUE(shell.game.shows(background.afterFg, repaint));
    ASSERT_TRUE(shell.game->waitUntil([&] { return ended(game); }, 10s));
    shell.game->send("echo \"ended $?\"\r");
    EXPECT_TRUE(shell.game->waitFor("ended 0", 10s, repaint));
    EXPECT_TRUE(shell.game.settingsAsBefore());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Bg, ContinuedInTheBackground,
    ::testing::Values(
        BackgroundCase{"KeysFromTheTerminal", &kGameOnTheTerminal, "", kMainMenu,
                       kOwnScreen + kClearMark + kMainMenu + kClearMark + kFarewell + kUserScreen},
        // Only the output on the terminal: stopped in the invalid-key pause, whose rest runs after fg.
        BackgroundCase{"KeysFromAScript", &kGameReadingAScript, "93", kInvalidKey,
                       kOwnScreen + kClearMark + kMenuColour + kInvalidKey + kClearMark + kMainMenu + kClearMark +
                           kFarewell + kUserScreen}),
    CaseName());
// clang-format on

// The program on a terminal of its own, at its first main menu.
struct AtTheMenu {
    AtTheMenu()
    {
        if (game.reachesFirstMenu()) {
            menuEnd = game.menuEnd;
        }
    }

    LiveGame game{kTerminal};
    std::optional<std::size_t> menuEnd;
};

TEST(CtrlZ, ASecondTimeStopsAndRestoresExactlyAsTheFirst)
{
    AtTheMenu at;
    ASSERT_TRUE(at.menuEnd) << at.game->output();
    std::string screens;
    for (int time = 1; time <= 2; ++time) {
        at.game->send("\x1a");
        ASSERT_TRUE(at.game->waitUntil([&] { return at.game->runState() == 'T'; }, 5s)) << "not stopped, time " << time;
        EXPECT_TRUE(at.game.settingsAsBefore()) << "time " << time;
        screens += kUserScreen;
        ASSERT_TRUE(at.game.shows(screens, *at.menuEnd));
        at.game->signal(SIGCONT);
        screens.append(kOwnScreen).append(kClearMark).append(kMainMenu);
        ASSERT_TRUE(at.game.shows(screens, *at.menuEnd));
        ASSERT_TRUE(at.game->waitUntilReading(5s));
        EXPECT_TRUE(at.game.terminal().inKeyMode()) << "time " << time;
    }
    at.game->send("3");
    EXPECT_TRUE(exitedWithZero(at.game->waitForExit(10s)));
    EXPECT_TRUE(at.game.shows(screens + kClearMark + kFarewell + kUserScreen, *at.menuEnd));
}

// From the hidden console's number on: inf typed, and the terminal takes no more of its lines
// (not read, so that it fills, or stopped by Ctrl-S), so the game waits in a write.
enum class HeldUp { notRead, byCtrlS };
::testing::AssertionResult heldUpInInf(AtTheMenu& at, HeldUp how)
{
    at.game->send("#");
    if (!at.game->waitFor(onTerminal("\a" + kClearMark), 5s, *at.menuEnd) || !at.game->waitUntilReading(5s)) {
        return ::testing::AssertionFailure() << "no hidden console";
    }
    at.game->send("7\r");
    if (!at.game->waitFor("Enter command", 10s, *at.menuEnd) || !at.game->waitUntilReading(5s)) {
        return ::testing::AssertionFailure() << "no command prompt";
    }
    at.game->send(how == HeldUp::byCtrlS ? "\x13inf\r" : "inf\r");
    const auto deadline = Clock::now() + 10s;
    while (!waitsToWrite(at.game->pid()) && Clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(200ms);
    return waitsToWrite(at.game->pid()) ? ::testing::AssertionSuccess()
                                        : ::testing::AssertionFailure() << "not waiting in a write";
}

// Ctrl-Z typed while the game waits for a slow terminal to take its output (here inf's fifteen
// thousand lines, which the terminal is not read for meanwhile): the game stops as soon as that
// output is out, though it is waiting for a key by then.
TEST(CtrlZ, WhileTheOutputIsHeldUpStopsTheGameOnceItIsOut)
{
    AtTheMenu at;
    ASSERT_TRUE(at.menuEnd) << at.game->output();
    const std::size_t before = *at.menuEnd;
    ASSERT_TRUE(heldUpInInf(at, HeldUp::notRead));
    at.game->send("\x1a");
    EXPECT_TRUE(at.game->waitUntil([&] { return at.game->runState() == 'T'; }, 20s)) << "not stopped";
    ASSERT_TRUE(at.game->waitFor(onTerminal(kClearMark + kMainMenu + kUserScreen), 10s, before))
        << at.game.outputFrom(at.game->output().size() - 200);
    at.game->signal(SIGCONT);
    EXPECT_TRUE(at.game->waitFor(onTerminal(kUserScreen + kOwnScreen + kClearMark + kMainMenu), 10s, before));
}

class EndingSignalWhileTheOutputIsHeldUp : public ::testing::TestWithParam<StoppedEnding> {};

// A terminal that takes no output (here held by Ctrl-S) keeps no ending signal from ending the
// game: the settings go back, the leaving bytes are dropped after a moment, and the game ends by
// the signal, all while the terminal still takes nothing.
TEST_P(EndingSignalWhileTheOutputIsHeldUp, EndsTheGameWithinAMoment)
{
    AtTheMenu at;
    ASSERT_TRUE(at.menuEnd) << at.game->output();
    ASSERT_TRUE(heldUpInInf(at, HeldUp::byCtrlS));
    at.game->signal(GetParam().signalNumber);
    const auto sent = Clock::now();
    while (!ended(at.game->pid()) && millisecondsSince(sent) < 3000) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(ended(at.game->pid())) << "state " << runStateOf(at.game->pid());
    EXPECT_LT(millisecondsSince(sent), 1500);
    EXPECT_TRUE(at.game.settingsAsBefore());
    const auto status = at.game->waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status)) << "status " << *status;
    EXPECT_EQ(WTERMSIG(*status), GetParam().signalNumber);
}

INSTANTIATE_TEST_SUITE_P(Kill, EndingSignalWhileTheOutputIsHeldUp,
                         ::testing::Values(StoppedEnding{"Sigterm", SIGTERM, false},
                                           StoppedEnding{"Sigint", SIGINT, false},
                                           StoppedEnding{"Sighup", SIGHUP, false}),
                         CaseName());

// A score file the board takes a while to read: a record, then a sparse last line of 8 GiB, which
// the board skips a chunk at a time (a second or more of CPU time); its first 4096 bytes, each 0,
// are shown as '?'.
constexpr std::uintmax_t kLargeScoreFile = std::uintmax_t{8} << 30;

// Ctrl-Z while the board reads a large score file stops the game at once; after fg the board
// comes and waits for an answer like any other, taking none that was not typed.
TEST(CtrlZ, WhileTheBoardReadsALargeFileStopsAtOnce)
{
    LiveGame game(kTerminal, Launch().preparing([](const TemporaryFolder& folder) {
        writeFile(folder.file("score.txt"), "ann: 3\n");
        std::filesystem::resize_file(folder.file("score.txt"), kLargeScoreFile);
    }));
    ASSERT_TRUE(game.reachesFirstMenu());
    game->send("5");
    std::this_thread::sleep_for(300ms);
    ASSERT_NE(game->runState(), 'T');
    game->send("\x1a");
    const auto typed = Clock::now();
    ASSERT_TRUE(game->waitUntil([&] { return game->runState() == 'T'; }, 20s)) << "not stopped";
    EXPECT_LT(millisecondsSince(typed), 1000);
    EXPECT_TRUE(game.settingsAsBefore());
    const std::size_t stopped = game->output().size();
    game->signal(SIGCONT);
    const auto board =
        game->waitFor(onTerminal("ann: 3\n" + std::string(4096, '?') + std::string(9, '\n') + kQuestion), 60s, stopped);
    ASSERT_TRUE(board) << game.outputFrom(stopped);
    game->collectFor(2000ms);
    EXPECT_EQ(game.outputFrom(*board), "");
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send("2\r");
    EXPECT_TRUE(game->waitFor(onTerminal(kClearMark + kMainMenu), 10s, *board)) << game.outputFrom(*board);
}

// Where the output goes when it is not the game's own screen, and so is no screen shown again
// after a stop: a file, a pipe (a FIFO this test reads), a terminal without escape sequences.
enum class Sink { file, pipe, dumbTerminal };
struct HeldBackCase {
    const char* name;
    Sink sink;
};

class WhileTheOutputIsHeldBack : public ::testing::TestWithParam<HeldBackCase> {};

// Ctrl-Z while the board reads a large score file, its bell (and on the dumb terminal the line
// end that stands for its clear) written but still held back: all of it is out while the game
// is stopped, and after the continue the board follows it and the game goes on to its end.
TEST_P(WhileTheOutputIsHeldBack, CtrlZPutsOutWhatWasWrittenBeforeTheGameStops)
{
    const Sink sink = GetParam().sink;
    int fifo = -1;
    Launch launch = Launch().preparing([&](const TemporaryFolder& folder) {
        writeFile(folder.file("score.txt"), "ann: 3\n");
        std::filesystem::resize_file(folder.file("score.txt"), kLargeScoreFile);
        if (sink == Sink::pipe) {
            ASSERT_EQ(::mkfifo(folder.file("out").c_str(), 0600), 0);
            fifo = ::open(folder.file("out").c_str(), O_RDONLY | O_NONBLOCK);
        }
    });
    if (sink == Sink::dumbTerminal) {
        launch.withEnvironment({"TERM=dumb"});
    } else {
        launch.through({"sh", "-c", R"(exec "$0" > out)", KESTRO_BINARY});
    }
    LiveGame game(sink == Sink::dumbTerminal ? kDumbTerminal : kTerminal, launch);
    std::string fromFifo;
    const auto shown = [&]() -> std::string {
        switch (sink) {
        case Sink::file:
            return readFile(game.file("out"));
        case Sink::pipe: {
            char bytes[4096];
            ssize_t got = 0;
            while ((got = ::read(fifo, bytes, sizeof bytes)) > 0) {
                fromFifo.append(bytes, static_cast<std::size_t>(got));
            }
            return fromFifo;
        }
        case Sink::dumbTerminal:
            return game->output();
        }
        return "";
    };
    const bool dumb = sink == Sink::dumbTerminal;
    const auto as = [dumb](const std::string& text) { return dumb ? onDumbTerminal(text) : piped(text); };
    const std::string menu = as(kSplash + kClearMark + kMainMenu);
    ASSERT_TRUE(game->waitUntil([&] { return shown() == menu; }, 10s)) << shown();
    ASSERT_TRUE(game->waitUntilReading(5s));

    // In the board's read once it has taken a tenth of a second of CPU time, which the key and
    // the menu take nowhere near: the key is read by then (a Ctrl-Z typed before would flush it
    // from the terminal's input) and the bell written.
    const auto cpuNanoseconds = [&] {
        const auto taken = cpuTimeOf(game->pid());
        return taken ? taken->nanoseconds : 0;
    };
    const long long atTheMenu = cpuNanoseconds();
    game->send("5");
    ASSERT_TRUE(game->waitUntil([&] { return cpuNanoseconds() > atTheMenu + 100'000'000; }, 30s));
    game->send("\x1a");
    ASSERT_TRUE(game->waitUntil([&] { return game->runState() == 'T'; }, 20s)) << "not stopped";
    const std::string beforeTheStop = as(kSplash + kClearMark + kMainMenu + kClearMark + "\a" + kClearMark);
    game->waitUntil([&] { return shown() == beforeTheStop; }, 5s);
    EXPECT_EQ(shown(), beforeTheStop);
    EXPECT_EQ(game->runState(), 'T');
    EXPECT_TRUE(game.settingsAsBefore());

    game->signal(SIGCONT);
    const std::string question = as(kQuestion);
    ASSERT_TRUE(game->waitUntil([&] { return shown().find(question) != std::string::npos; }, 120s)) << shown();
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send("2\r");
    const std::string mainMenu = as(kMainMenu);
    ASSERT_TRUE(game->waitUntil(
        [&] {
            const std::string now = shown();
            return now.size() > menu.size() &&
                   now.compare(now.size() - mainMenu.size(), mainMenu.size(), mainMenu) == 0;
        },
        10s))
        << shown();
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send("3");
    EXPECT_TRUE(exitedWithZero(game->waitForExit(15s)));
    if (fifo >= 0) {
        ::close(fifo);
    }
}

INSTANTIATE_TEST_SUITE_P(Output, WhileTheOutputIsHeldBack,
                         ::testing::Values(HeldBackCase{"InAFile", Sink::file}, HeldBackCase{"DownAPipe", Sink::pipe},
                                           HeldBackCase{"OnADumbTerminal", Sink::dumbTerminal}),
                         CaseName());

// SIGSTOP cannot be caught, so the game gives nothing back; the shell then puts its own settings
// back. Continued, the game takes up its key mode at once: a menu key acts, unechoed.
TEST(StopFromOutside, ThenContinuedAfterTheShellsSettingsTheMenuKeyActsAtOnceUnechoed)
{
    AtTheMenu at;
    ASSERT_TRUE(at.menuEnd) << at.game->output();
    at.game->signal(SIGSTOP);
    ASSERT_TRUE(at.game->waitUntil([&] { return at.game->runState() == 'T'; }, 5s));
    const std::string terminal = "/proc/" + std::to_string(at.game->pid()) + "/fd/0";
    const int shellSide = open(terminal.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(shellSide, 0);
    const struct termios shells = freshTerminalSettings();
    ASSERT_EQ(tcsetattr(shellSide, TCSANOW, &shells), 0);
    close(shellSide);
    ASSERT_FALSE(at.game.terminal().inKeyMode());

    at.game->signal(SIGCONT);
    ASSERT_TRUE(at.game.shows(kOwnScreen + kClearMark + kMainMenu, *at.menuEnd));
    ASSERT_TRUE(at.game->waitUntilReading(5s));
    EXPECT_TRUE(at.game.terminal().inKeyMode());
    at.game->send("4");
    EXPECT_TRUE(at.game.shows(kOwnScreen + kClearMark + kMainMenu + kClearMark + kAbout, *at.menuEnd));
}

// A key typed while the game is stopped is echoed by the terminal, which is the user's then, and
// kept for the game's next read: the menu after fg takes it without another key.
TEST(KeyTypedWhileStopped, IsTheFirstKeyReadAfterTheContinue)
{
    AtTheMenu at;
    ASSERT_TRUE(at.menuEnd) << at.game->output();
    at.game->send("\x1a");
    ASSERT_TRUE(at.game->waitUntil([&] { return at.game->runState() == 'T'; }, 5s));
    ASSERT_TRUE(at.game.shows(kUserScreen, *at.menuEnd));
    at.game->send("4");
    ASSERT_TRUE(at.game.shows(kUserScreen + "4", *at.menuEnd));
    at.game->signal(SIGCONT);
    EXPECT_TRUE(
        at.game.shows(kUserScreen + "4" + kOwnScreen + kClearMark + kMainMenu + kClearMark + kAbout, *at.menuEnd));
}

// Typed while the shell was still starting the game: the terminal echoes it then, and the game's
// first read takes it.
TEST(KeyTypedBeforeTheGameStarted, IsTheFirstMenusKey)
{
    LiveGame game(kTerminal, Launch().through({"sh", "-c", R"(sleep 1; exec "$0")", KESTRO_BINARY}));
    game->send("4");
    const std::string shown = "4" + onTerminal(kOwnScreen + kSplash + kClearMark + kMainMenu + kClearMark + kAbout);
    game->waitUntil([&] { return game->output().size() >= shown.size(); }, 15s);
    EXPECT_EQ(game->output(), shown);
}

struct PauseBreak {
    const char* name;
    bool stop;  // else resizes
};

class BreakInAPause : public ::testing::TestWithParam<PauseBreak> {};

// The invalid-key message stays its three seconds of the game's running time, whatever comes in
// the middle: a stop (the rest of the pause runs after fg, on the screen shown again) or resizes
// (each painting it again).
TEST_P(BreakInAPause, DoesNotShortenIt)
{
    AtTheMenu at;
    ASSERT_TRUE(at.menuEnd) << at.game->output();
    at.game->send("9");
    const auto shown = at.game->waitFor(onTerminal(kInvalidKey), 10s, *at.menuEnd);
    const auto start = Clock::now();
    ASSERT_TRUE(shown) << at.game.outputFrom(*at.menuEnd);
    std::this_thread::sleep_for(1000ms);
    long long ran = 0;
    std::size_t resumed = *shown;
    if (GetParam().stop) {
        at.game->send("\x1a");
        ASSERT_TRUE(at.game->waitUntil([&] { return at.game->runState() == 'T'; }, 5s));
        ran = millisecondsSince(start);
        std::this_thread::sleep_for(1500ms);
        at.game->signal(SIGCONT);
        const auto again =
            at.game->waitFor(onTerminal(kOwnScreen + kClearMark + kMenuColour + kInvalidKey), 10s, *shown);
        ASSERT_TRUE(again) << at.game.outputFrom(*shown);
        resumed = *again;
    } else {
        // Each resize paints the message again at the new size.
        const std::string repainted = onTerminal(kClearMark + kMenuColour + kInvalidKey);
        for (int columns : {60, 100, 80}) {
            at.game.terminal().resize(columns, 24);
            const auto again = at.game->waitFor(repainted, 5s, resumed);
            ASSERT_TRUE(again) << at.game.outputFrom(resumed);
            resumed = *again;
            std::this_thread::sleep_for(100ms);
        }
    }
    const auto since = Clock::now();
    const auto cleared = at.game->waitFor(onTerminal(kClearMark), 10s, resumed);
    ASSERT_TRUE(cleared) << at.game.outputFrom(resumed);
    ran = GetParam().stop ? ran + millisecondsSince(since) : millisecondsSince(start);
    EXPECT_GE(ran, 3000 - 50);
    EXPECT_LE(ran, 3000 + 150);
    EXPECT_TRUE(at.game.shows(kClearMark + kMainMenu, *cleared - onTerminal(kClearMark).size()));
}

INSTANTIATE_TEST_SUITE_P(Terminal, BreakInAPause,
                         ::testing::Values(PauseBreak{"StopAndContinue", true}, PauseBreak{"Resizes", false}),
                         CaseName());

}  // namespace
}  // namespace kestro::testing

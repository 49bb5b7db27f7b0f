#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "live_game.h"

// The program with a terminal on only one of its standard input and output, with its output
// going away, and with input that says "nothing yet" instead of waiting.
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;

// A shell line run on a terminal, "$0" standing for the program.
Launch throughShell(const std::string& shellLine)
{
    return Launch().through({"sh", "-c", shellLine, KESTRO_BINARY});
}

TEST(OutputGone, ThroughHeadEndsWithStatusZeroAndTheSettingsAsBefore)
{
    LiveGame run(kTerminal,
                 Launch().through({"bash", "-c", R"("$0" | head -c 6; exit "${PIPESTATUS[0]}")", KESTRO_BINARY}));
    EXPECT_TRUE(exitedWithZero(run->waitForExit(15s)));
    EXPECT_EQ(run->output(), "KESTRO");
    EXPECT_TRUE(run.settingsAsBefore());
}

struct InputOnly {
    std::string name;
    std::string shellLine;
};

// Standard input on the terminal, standard output to a file: the keys are read in key mode and
// a line's echo goes to the terminal, while the file gets the game's text, with no colours,
// clears or typed text. Standard input may be open for reading only: the echo finds the
// terminal by its name.
struct OnlyInputOnATerminal : ::testing::TestWithParam<InputOnly> {};

TEST_P(OnlyInputOnATerminal, EchoAndKeyModeStayOnTheTerminalAndTheFileGetsThePlainText)
{
    LiveGame game(kTerminal, throughShell(GetParam().shellLine));
    const std::string out = game.file("out");
    ASSERT_TRUE(game->waitUntil([&] { return readFile(out).find(piped(kMainMenu)) != std::string::npos; }, 10s));
    ASSERT_TRUE(game->waitUntilReading(5s));
    EXPECT_TRUE(game.terminal().inKeyMode());
    game->send("4");
    ASSERT_TRUE(game->waitUntil([&] { return readFile(out).find(piped(kAbout)) != std::string::npos; }, 10s));
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send("hidden words\r");
    ASSERT_TRUE(game->waitUntil([&] { return readFile(out).size() >= piped(kAbout + kMainMenu).size(); }, 10s));
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send("3");
    EXPECT_TRUE(exitedWithZero(game->waitForExit(15s)));
    EXPECT_EQ(readFile(out), piped(kSplash + kMainMenu + kAbout + kMainMenu + kFarewell));
    EXPECT_EQ(game->output(), onTerminal(echoed("hidden words")));
    EXPECT_TRUE(game.settingsAsBefore());
}

INSTANTIATE_TEST_SUITE_P(Input, OnlyInputOnATerminal,
                         ::testing::Values(InputOnly{"ReadAndWrite", R"(exec "$0" > out)"},
                                           InputOnly{"ReadOnly", R"(exec "$0" < /dev/tty > out)"}),
                         CaseName());

// Standard output on a character device that is not the terminal (/dev/null): it gets what a
// file would, and a line's echo goes to the terminal of standard input.
TEST(OutputOnAnotherDevice, LeavesTheEchoOnTheTerminal)
{
    LiveGame game(kTerminal, throughShell(R"(exec "$0" > /dev/null)"));
    ASSERT_TRUE(game->waitUntilReading(10s));
    EXPECT_TRUE(game.terminal().inKeyMode());
    game->send("4");
    game->collectFor(300ms);
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send("hidden words\r");
    game->collectFor(300ms);
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send("3");
    EXPECT_TRUE(exitedWithZero(game->waitForExit(15s)));
    EXPECT_EQ(game->output(), onTerminal(echoed("hidden words")));
    EXPECT_TRUE(game.settingsAsBefore());
}

// A terminal of the test's own beside the game's: its output is read as it comes, so the game
// never waits to write.
class OtherTerminal {
public:
    OtherTerminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            std::perror("posix_openpt");
            std::abort();
        }
        struct winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        ::ioctl(master_, TIOCSWINSZ, &size);
        path_ = ::ptsname(master_);
    }
    ~OtherTerminal() { ::close(master_); }
    OtherTerminal(const OtherTerminal&) = delete;
    OtherTerminal& operator=(const OtherTerminal&) = delete;

    const std::string& path() const { return path_; }
    // All it has shown so far.
    const std::string& shown()
    {
        char bytes[4096];
        ssize_t got = 0;
        while ((got = ::read(master_, bytes, sizeof bytes)) > 0) {
            shown_.append(bytes, static_cast<std::size_t>(got));
        }
        return shown_;
    }

private:
    int master_;
    std::string path_;
    std::string shown_;
};

// Standard output on another terminal than standard input's: the game's screens, colours and
// clears go there, while a line's echo stays on the terminal the keys are typed at.
TEST(OutputOnAnotherTerminal, LeavesTheEchoOnTheTerminalOfTheKeys)
{
    OtherTerminal screen;
    LiveGame game(kTerminal, Launch().through({"sh", "-c", R"(exec "$0" > "$1")", KESTRO_BINARY, screen.path()}));
    ASSERT_TRUE(game->waitUntil([&] { return screen.shown().find(onTerminal(kMainMenu)) != std::string::npos; }, 10s))
        << screen.shown();
    ASSERT_TRUE(game->waitUntilReading(5s));
    EXPECT_TRUE(game.terminal().inKeyMode());
    game->send("4");
    ASSERT_TRUE(game->waitUntil([&] { return screen.shown().find(onTerminal(kAbout)) != std::string::npos; }, 10s));
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send("hidden words\r");
    const std::string shownAgain = onTerminal(kAbout + kClearMark + kMainMenu);
    ASSERT_TRUE(game->waitUntil([&] { return screen.shown().find(shownAgain) != std::string::npos; }, 10s));
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send("3");
    const std::string farewell = onTerminal(kFarewell + kUserScreen);
    EXPECT_TRUE(game->waitUntil([&] { return screen.shown().find(farewell) != std::string::npos; }, 10s));
    EXPECT_TRUE(exitedWithZero(game->waitForExit(15s)));
    EXPECT_EQ(game->output(), onTerminal(echoed("hidden words")));
    EXPECT_EQ(screen.shown(), onTerminal(kOwnScreen + kSplash + kClearMark + kMainMenu + kClearMark + kAbout +
                                         kClearMark + kMainMenu + kClearMark + kFarewell + kUserScreen));
    EXPECT_TRUE(game.settingsAsBefore());
}

// Ctrl-Z with standard output in a file: all that was shown before the stop is in the file, and
// the game goes on after the continue, its screens following in the file.
TEST(OutputInAFile, HoldsAllShownBeforeCtrlZ)
{
    LiveGame game(kTerminal, throughShell(R"(exec "$0" > out)"));
    const std::string out = game.file("out");
    ASSERT_TRUE(game->waitUntil([&] { return readFile(out).find(piped(kMainMenu)) != std::string::npos; }, 10s));
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send("4");
    ASSERT_TRUE(game->waitUntil([&] { return readFile(out).find(piped(kAbout)) != std::string::npos; }, 10s));
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send("\x1a");
    ASSERT_TRUE(game->waitUntil([&] { return game->runState() == 'T'; }, 10s)) << "not stopped";
    EXPECT_EQ(readFile(out), piped(kSplash + kMainMenu + kAbout));
    EXPECT_TRUE(game.settingsAsBefore());
    game->signal(SIGCONT);
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send("\r");
    ASSERT_TRUE(game->waitUntil(
        [&] { return readFile(out).size() >= piped(kSplash + kMainMenu + kAbout + kMainMenu).size(); }, 10s));
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send("3");
    EXPECT_TRUE(exitedWithZero(game->waitForExit(15s)));
    EXPECT_EQ(readFile(out), piped(kSplash + kMainMenu + kAbout + kMainMenu + kFarewell));
}

// Standard input from a file, standard output on the terminal: colours, clears and the game's
// own screen, no echo of what the file holds, and the terminal's settings never touched.
TEST(OnlyOutputOnATerminal, ColoursAndClearsFollowTheOutputWhileTheTerminalKeepsItsSettings)
{
    LiveGame game(kTerminal, throughShell(R"(exec "$0" < script)").preparing([](const TemporaryFolder& folder) {
        writeFile(folder.file("script"), "4xyz\n3");
    }));
    ASSERT_TRUE(game->waitFor("KESTRO", 10s));
    EXPECT_TRUE(game.settingsAsBefore());
    ASSERT_TRUE(game->waitFor("Wylaczanie programu...", 10s));
    EXPECT_TRUE(game.settingsAsBefore());
    EXPECT_TRUE(exitedWithZero(game->waitForExit(15s)));
    EXPECT_EQ(game->output(), onTerminal(kOwnScreen + kSplash + kClearMark + kMainMenu + kClearMark + kAbout +
                                         kClearMark + kMainMenu + kClearMark + kFarewell + kUserScreen));
    EXPECT_TRUE(game.settingsAsBefore());
}

// A read that finds nothing yet on such input is no end of input: the game waits on both
// channels, the key read at the menu and the line read of About.
TEST(NonBlockingInput, IsWaitedForOnBothChannels)
{
    LiveGame game(kPipe, Launch().withInput(PipeProcess::Input::nonBlockingPipe));
    ASSERT_TRUE(game->waitFor(piped(kMainMenu), 10s)) << game->output();
    game->collectFor(300ms);
    game->send("4");
    ASSERT_TRUE(game->waitFor(piped(kAbout), 10s)) << game->output();
    game->collectFor(300ms);
    game->send("\n");
    game->collectFor(300ms);
    game->send("3");
    EXPECT_TRUE(exitedWithZero(game->waitForExit(15s)));
    EXPECT_EQ(game->output(), piped(kSplash + kMainMenu + kAbout + kMainMenu + kFarewell));
}

}  // namespace
}  // namespace kestro::testing

/*
 * Checks the main menu on a pseudo-terminal: its colour, single keys without echo, and a normal
 * exit that restores the settings. The fixture starts the game and records where the menu's output
 * ended; each test then sends keys and compares what follows exactly.
 */
#include <string>

#include <gtest/gtest.h>

#include "pty_process.h"
#include "expected_screens.h"

namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;

// The program on a terminal, waiting at its first main menu for a key.
struct AtTheMenu : ::testing::Test {
    TemporaryFolder folder;
    struct termios before = freshTerminalSettings();
    PtyProcess game{KESTRO_BINARY, folder.path()};
    std::size_t menuEnd = 0;

    void SetUp() override
    {
        const auto end = game.waitFor(onTerminal(kMainMenu), 10s);
        ASSERT_TRUE(end) << game.output();
        // Later searches start here, so they cannot match the first menu again.
        menuEnd = *end;
        ASSERT_TRUE(game.waitUntilReading(5s));
    }
};

TEST_F(AtTheMenu, MenuArrivesInBrightBlue)
{
    EXPECT_NE(game.output().find("\x1b[0;94m\r\n                ---------------------\r\n"), std::string::npos)
        << game.output();
    EXPECT_EQ(game.output(), onTerminal(kOwnScreen + kSplash + kClearMark + kMainMenu));
}

TEST_F(AtTheMenu, AKeyIsNotEchoedAndEnterEndsAboutBackAtTheMenu)
{
    game.send("4");
    const auto about = game.waitFor("creator of the program KESTRO~~", 5s, menuEnd);
    ASSERT_TRUE(about) << game.output();
    // Being exact, the comparison would fail if the 4 were echoed.
    EXPECT_EQ(game.output().substr(menuEnd), onTerminal(kClearMark + kAbout));
    game.send("\r");
    ASSERT_TRUE(game.waitFor(onTerminal(kMainMenu), 5s, *about)) << game.output();
    EXPECT_EQ(game.output().substr(menuEnd), onTerminal(kClearMark + kAbout + echoed("") + kClearMark + kMainMenu));
}

TEST_F(AtTheMenu, ExitKeyEndsWithStatusZeroAndTheSettingsAsBefore)
{
    game.send("3");
    EXPECT_TRUE(game.waitFor("Wylaczanie programu...", 5s, menuEnd));
    // Waiting for the exit comes before the comparison, since the switch back to the user's screen
    // is written after the farewell text.
    EXPECT_TRUE(exitedWithZero(game.waitForExit(10s)));
    EXPECT_EQ(game.output().substr(menuEnd), onTerminal(kClearMark + kFarewell + kUserScreen));
    EXPECT_TRUE(sameSettings(game.settings(), before));
}

}  // namespace
}  // namespace kestro::testing

/*
 * Runs the program on a terminal and compares the bytes it writes with the expected screens, from
 * its first menu through About, a resize and the exit. The fixture stops at a menu already reading
 * keys and stores in menuEnd the offset where that menu's output ends. Tests send a key, wait for
 * text past an offset, then compare all the output from menuEnd on.
 */
#include <string>

#include <gtest/gtest.h>

#include "expected_screens.h"
#include "live_game.h"

namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;

// The program on a terminal, waiting at its first main menu for a key.
struct AtTheMenu : ::testing::Test {
    LiveGame game{kTerminal};

    // A fatal assertion failing here keeps the test body from running, so tests can rely on
    // menuEnd being set.
    void SetUp() override
    {
        const auto end = game->waitFor(onTerminal(kMainMenu), 10s);
        ASSERT_TRUE(end) << game->output();
        game.menuEnd = *end;
        // The menu's text can arrive before the program starts to read, so seeing it is not
        // enough.
        ASSERT_TRUE(game->waitUntilReading(5s));
    }
};

TEST_F(AtTheMenu, MenuArrivesInBrightBlue)
{
    EXPECT_NE(game->output().find("\x1b[0;94m\r\n                ---------------------\r\n"), std::string::npos)
        << game->output();
    EXPECT_EQ(game->output(), onTerminal(kOwnScreen + kSplash + kClearMark + kMainMenu));
}

TEST_F(AtTheMenu, AKeyIsNotEchoedAndEnterEndsAboutBackAtTheMenu)
{
    game->send("4");
    const auto about = game->waitFor("creator of the program KESTRO~~", 5s, game.menuEnd);
    ASSERT_TRUE(about) << game->output();
    // An exact comparison: an echoed 4 would make it fail.
    EXPECT_EQ(game.outputFrom(game.menuEnd), onTerminal(kClearMark + kAbout));
    game->send("\r");
    ASSERT_TRUE(game->waitFor(onTerminal(kMainMenu), 5s, *about)) << game->output();
    EXPECT_EQ(game.outputFrom(game.menuEnd), onTerminal(kClearMark + kAbout + echoed("") + kClearMark + kMainMenu));
}

// A resize paints the menu again for the new size, however the terminal moved its rows, and its
// keys act as before.
TEST_F(AtTheMenu, AResizePaintsTheMenuAgain)
{
    game.terminal().resize(20, 5);
    ASSERT_TRUE(game.shows(kClearMark + kMainMenu, game.menuEnd));
    ASSERT_TRUE(game->waitUntilReading(5s));
    // Taken once the program reads again, so later searches skip the first resize's menu.
    const std::size_t small = game->output().size();
    game.terminal().resize(100, 30);
    ASSERT_TRUE(game.shows(kClearMark + kMainMenu, small));
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send("4");
    EXPECT_TRUE(game.shows(kClearMark + kMainMenu + kClearMark + kAbout, small));
}

TEST_F(AtTheMenu, ExitKeyEndsWithStatusZeroAndTheSettingsAsBefore)
{
    game->send("3");
    EXPECT_TRUE(game->waitFor("Wylaczanie programu...", 5s, game.menuEnd));
    EXPECT_TRUE(exitedWithZero(game->waitForExit(10s)));
    EXPECT_EQ(game.outputFrom(game.menuEnd), onTerminal(kClearMark + kFarewell + kUserScreen));
    EXPECT_TRUE(game.settingsAsBefore());
}

}  // namespace
}  // namespace kestro::testing

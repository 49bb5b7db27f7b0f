#include <csignal>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "pty_process.h"

namespace kestro::testing {
namespace {

using namespace std::chrono_literals;

const std::string kMenuCursor = "                =====================\r\n              ";

// The program on a terminal, waiting at its first main menu.
struct AtTheMenu : ::testing::Test {
    TemporaryFolder folder;
    struct termios before = freshTerminalSettings();
    PtyProcess game{KESTRO_BINARY, folder.path()};
    std::size_t menuEnd = 0;

    void SetUp() override
    {
        const auto end = game.waitFor(kMenuCursor, 10s);
        ASSERT_TRUE(end) << game.output();
        menuEnd = *end;
    }
};

bool exitedWithZero(std::optional<int> status)
{
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

TEST_F(AtTheMenu, MenuArrivesInBrightBlue)
{
    EXPECT_NE(game.output().find("\x1b[0;94m\r\n                ---------------------\r\n"), std::string::npos)
        << game.output();
}

TEST_F(AtTheMenu, ExitKeyEndsWithStatusZeroAndTheSettingsAsBefore)
{
    game.send("3");
    EXPECT_TRUE(game.waitFor("Wylaczanie programu...", 5s, menuEnd));
    EXPECT_TRUE(exitedWithZero(game.waitForExit(10s)));
    EXPECT_TRUE(sameSettings(game.settings(), before));
}

}  // namespace
}  // namespace kestro::testing

/*
 * Opens the hidden console from the main menu, runs one extra by its word and checks that the menu
 * returns afterwards. Each step waits for the program's answer, searching from where the previous
 * one ended, before the next input is typed. At the end the whole output since the first menu is
 * compared at once, so the order of clears, bells, echoes and the extra's text all counts.
 */
#include <string>

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "live_game.h"

namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;

// Each line with its own trailing blanks; every backslash is one backslash.
// clang-format off
const std::string kCat = std::string() +
    R"(                         ^                    )" "\n" +
    R"(                        ((           /\_/\  )" "\n" +
    R"(                         ))         | ^ ^ |   )" "\n" +
    R"(                        ((__________\  *  /  )" "\n" +
    R"(                        |                |    )" "\n" +
    R"(                        |  _   ____   _  |    )" "\n" +
    R"(                        | | | |    | | | |    )" "\n" +
    R"(                        | | | |    | | | |    )" "\n" +
    R"(                        |_| |_|    |_| |_|    )" "\n";
// clang-format on

struct Extra {
    const char* name;
    // Typed at the command prompt, and expected back as an echo ahead of the text.
    const char* word;
    std::string text;  // all the extra writes before its last clear
};

struct HiddenConsole : ::testing::TestWithParam<Extra> {};

TEST_P(HiddenConsole, HashSevenAndTheWordRunTheExtraThenTheMenuComesBack)
{
    const Extra& extra = GetParam();
    LiveGame game(kTerminal);
    ASSERT_TRUE(game.reachesFirstMenu());
    game->send("#");
    // The console shows nothing but the typing until the number is in.
    const auto blank = game->waitFor(onTerminal("\a" + kClearMark), 5s, game.menuEnd);
    ASSERT_TRUE(blank) << game->output();
    game->send("7\r");
    // The search starts after the blank console, so nothing shown earlier can satisfy it.
    const auto prompted = game->waitFor("Enter command", 10s, *blank);
    ASSERT_TRUE(prompted) << game->output();
    game->send(std::string(extra.word) + "\r");
    // The main menu was already shown once before the console opened; starting at the prompt makes
    // sure that this is its return.
    ASSERT_TRUE(game->waitFor(onTerminal(kMainMenu), 15s, *prompted)) << game.outputFrom(*prompted);
    // Both typed entries, the number and the word, appear as echoes, while the key that opened the
    // console leaves no trace.
    EXPECT_EQ(game.outputFrom(game.menuEnd),
              onTerminal(kClearMark + "\a" + kClearMark + echoed("7") + kClearMark + "\aEnter command" +
                         echoed(extra.word) + extra.text + kClearMark + kMainMenu));
}

INSTANTIATE_TEST_SUITE_P(Extras, HiddenConsole,
                         ::testing::Values(Extra{"Greeting", "pozdrowienia", kGreeting},
                                           Extra{"OddNumbers", "inf", kOddNumbers}, Extra{"Cat", "showacat", kCat}),
                         CaseName());

}  // namespace
}  // namespace kestro::testing

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "live_game.h"

// Scripts piped in with other blanks between a number and a word than a plain line end play as
// with it: a lone CR, a CR LF, a blank are each a blank to the number and word reads, as the C
// library's whitespace is.
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;

struct Script {
    const char* name;
    std::string input;
};

const std::vector<Script> kScripts = {
    {"LineEnds", "#7\ninf\n"},
    {"LoneCr", "#7\rinf\n"},
    {"CrLf", "#7\r\ninf\r\n"},
    {"ABlank", "#7 inf\n"},
    {"LoneCrsAndTabs", "#\r7\r\t\rinf\r"},
};

struct BlanksInAScript : ::testing::TestWithParam<Script> {};

// The hidden console's number and the word that runs the odd numbers, then the end of input.
std::string oddNumbersPlayed()
{
    return piped(kSplash + kClearMark + kMainMenu + kClearMark + "\a" + kClearMark + kClearMark + "\aEnter command" +
                 kOddNumbers + kClearMark + kMainMenu + kFarewell);
}

TEST_P(BlanksInAScript, PlayAsALineEndDoes)
{
    LiveGame game(kPipe);
    EXPECT_TRUE(game->send(GetParam().input));
    game.pipe().closeInput();
    EXPECT_TRUE(exitedWithZero(game->waitForExit(30s)));
    EXPECT_EQ(game->output(), oddNumbersPlayed());
}

INSTANTIATE_TEST_SUITE_P(Table, BlanksInAScript, ::testing::ValuesIn(kScripts), CaseName());

}  // namespace
}  // namespace kestro::testing

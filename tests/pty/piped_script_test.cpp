#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "pty_process.h"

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

void PrintTo(const Script& script, std::ostream* out)
{
    *out << script.name;
}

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
    std::string odd;
    for (int number = 1; number < 30000; number += 2) {
        odd += std::to_string(number) + "\n";
    }
    return piped(kSplash + kClearMark + kMainMenu + kClearMark + "\a" + kClearMark + kClearMark + "\aEnter command" +
                 odd + kClearMark + kMainMenu + kFarewell);
}

TEST_P(BlanksInAScript, PlayAsALineEndDoes)
{
    TemporaryFolder folder;
    const PipedRun run = runPiped(KESTRO_BINARY, folder.path(), GetParam().input, 30s);
    EXPECT_TRUE(exitedWithZero(run.status));
    EXPECT_EQ(run.output, oddNumbersPlayed());
}

INSTANTIATE_TEST_SUITE_P(Table, BlanksInAScript, ::testing::ValuesIn(kScripts), CaseName());

}  // namespace
}  // namespace kestro::testing

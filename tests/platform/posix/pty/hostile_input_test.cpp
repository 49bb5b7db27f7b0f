#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "live_game.h"
#include "peak_memory.h"

// Hostile typed input, piped in as a script that then ends: each hostile entry is one wrong
// entry of its screen, and the entry after it is read as usual.
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;

struct HostileInput {
    std::string name;
    const char* scoreFile;  // or nullptr for none
    std::string script;     // the whole input after the first menu
    std::string shown;      // all that follows the first menu, up to the farewell
};

const Variant& kGame = englishEasy();

std::string prompt(int attempt)
{
    return kGame.prompt(attempt) + "\n";
}

const std::string kGameStart = kEnglishMenu + "\a" + prompt(1);
const std::string kWrong = std::string(kGame.outOfRange) + "\n";

// A hostile line as a guess, then 0: if it counts as one wrong guess, the 0 is attempt 2.
HostileInput asGuess(const std::string& name, const std::string& line)
{
    return {"Guess_" + name, nullptr, "21" + line + "\n0\n", kGameStart + kWrong + prompt(2) + kWrong + prompt(3)};
}

// Lines far longer than all the program may hold at once (kFlatPeakKilobytes).
const std::string kLongBlanks(std::size_t{1} << 25, ' ');
const std::string kLongText(std::size_t{1} << 25, 'x');

const std::vector<HostileInput> kInputs = {
    asGuess("MegabyteLine", std::string(1 << 20, 'x')),
    asGuess("MegabyteNumber", std::string(1 << 20, '9')),
    asGuess("NulBytes", std::string(3, '\0')),
    asGuess("InvalidUtf8", "\xff\xfe\xc3\x28\xe2\x82"),
    asGuess("HundredDigits", std::string(100, '9')),
    asGuess("MinusAndHundredDigits", "-" + std::string(100, '9')),
    // A number read skips a line of blanks: the 0 after it is the first guess.
    {"Guess_OnlyBlanks", nullptr, "21 \t  \t \n0\n", kGameStart + kWrong + prompt(2)},
    // Blanks and dropped text go by without being held.
    {"Guess_LongBlanksThenNumber", nullptr, "21" + kLongBlanks + "0\n", kGameStart + kWrong + prompt(2)},
    asGuess("LongLine", kLongText),
    {"Guess_NumberThenLongText", nullptr, "210" + kLongText + "\n0\n",
     kGameStart + kWrong + prompt(2) + kWrong + prompt(3) + kWrong + prompt(4)},
    {"HiddenWord_LongWord", nullptr, "#7\n" + kLongText + "\n", "\a\aEnter command" + kMainMenu},
    {"HiddenNumber_MegabyteLine", nullptr, "#" + std::string(1 << 20, '7') + "\n", "\a" + kMainMenu},
    {"BoardAnswer_HundredDigits", "Ala: 3\n", "5" + std::string(100, '1') + "\n",
     "\aAla: 3\n" + std::string(9, '\n') + kQuestion + kNoSuchAnswer + kMainMenu},
    {"MenuKey_Nul", nullptr, std::string(1, '\0'), kInvalidKey + kMainMenu},
    {"MenuKey_ByteAbove127", nullptr, "\xe9", kInvalidKey + kMainMenu},
};

struct TypedInput : ::testing::TestWithParam<HostileInput> {};

TEST_P(TypedInput, CountsAsOneWrongEntryOfItsScreen)
{
    const HostileInput& input = GetParam();
    Launch launch;
    if (input.scoreFile != nullptr) {
        launch.withScoreFile(input.scoreFile);
    }
    LiveGame game(kPipe, launch);
    ASSERT_TRUE(game->send(input.script));
    // Measured while the program still runs, once it has shown all the script leads to.
    const std::string shown = piped(kSplash + kMainMenu + input.shown);
    game->waitUntil([&] { return game->output().size() >= shown.size(); }, 30s);
    const long peak = peakKilobytes(game->pid());
    game.pipe().closeInput();
    EXPECT_TRUE(exitedWithZero(game->waitForExit(30s)));
    EXPECT_EQ(game->output(), piped(kSplash + kMainMenu + input.shown + kFarewell));
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, kFlatPeakKilobytes);
}

INSTANTIATE_TEST_SUITE_P(Hostile, TypedInput, ::testing::ValuesIn(kInputs), CaseName());

}  // namespace
}  // namespace kestro::testing

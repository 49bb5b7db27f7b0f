#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "player.h"
#include "pty_process.h"
#include "expected_screens.h"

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

void PrintTo(const HostileInput& input, std::ostream* out)
{
    *out << input.name;
}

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

const std::vector<HostileInput> kInputs = {
    asGuess("MegabyteLine", std::string(1 << 20, 'x')),
    asGuess("MegabyteNumber", std::string(1 << 20, '9')),
    asGuess("NulBytes", std::string(3, '\0')),
    asGuess("InvalidUtf8", "\xff\xfe\xc3\x28\xe2\x82"),
    asGuess("HundredDigits", std::string(100, '9')),
    asGuess("MinusAndHundredDigits", "-" + std::string(100, '9')),
    // A number read skips a line of blanks: the 0 after it is the first guess.
    {"Guess_OnlyBlanks", nullptr, "21 \t  \t \n0\n", kGameStart + kWrong + prompt(2)},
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
    TemporaryFolder folder;
    if (input.scoreFile != nullptr) {
        writeFile(folder.file("score.txt"), input.scoreFile);
    }
    const PipedRun run = runPiped(KESTRO_BINARY, folder.path(), input.script, 30s);
    EXPECT_TRUE(exitedWithZero(run.status)) << "status " << run.status;
    EXPECT_EQ(run.output, piped(kSplash + kMainMenu + input.shown + kFarewell));
}

INSTANTIATE_TEST_SUITE_P(Hostile, TypedInput, ::testing::ValuesIn(kInputs), CaseName());

}  // namespace
}  // namespace kestro::testing

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "command_line.h"
#include "expected_screens.h"
#include "live_game.h"
#include "platform.h"

// The answers to --help, -h and --version: printed on standard output, whichever end is a
// terminal, with status 0 and the terminal left alone (no screen of the game's own, no settings).
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;

enum class Output { terminal, file };

struct Asked {
    const char* name;
    std::string shell;  // run by sh -c, with the program as $0
    Output output;
    std::string answer;
};

// The terminal driver turns each line end into CR LF.
std::string asTerminalShows(const std::string& text)
{
    std::string shown;
    for (const char c : text) {
        if (c == '\n') {
            shown += '\r';
        }
        shown += c;
    }
    return shown;
}

std::vector<Asked> askedCases()
{
    // Polish letters as the locale's codeset says; C.UTF-8 is the one UTF-8 locale every Debian
    // system has, and a locale that is not installed counts as none.
    const std::string utf8 = usageText(io::kManuals, PolishLetters::utf8);
    const std::string ascii = usageText(io::kManuals, PolishLetters::ascii);
    const std::string version = versionText();
    return {
        {"HelpOnATerminal", "LC_ALL=C.UTF-8 exec \"$0\" --help", Output::terminal, utf8},
        {"ShortHelpOnATerminal", "LC_ALL=C.UTF-8 exec \"$0\" -h", Output::terminal, utf8},
        {"HelpInTheCLocale", "LC_ALL=C exec \"$0\" --help", Output::terminal, ascii},
        {"HelpInTheLangOfAUtf8Locale", "unset LC_ALL LC_CTYPE; LANG=C.UTF-8 exec \"$0\" --help", Output::terminal,
         utf8},
        {"HelpInALocaleNotInstalled", "LC_ALL=pl_PL.UTF-8 exec \"$0\" --help", Output::terminal, ascii},
        {"HelpInALatin2Locale", "LC_ALL=pl_PL.ISO-8859-2 exec \"$0\" --help", Output::terminal, ascii},
        {"VersionOnATerminal", "exec \"$0\" --version", Output::terminal, version},
        {"HelpAfterAnotherArgument", "LC_ALL=C.UTF-8 exec \"$0\" extra --help", Output::terminal, utf8},
        {"HelpWithInputFromNothing", "LC_ALL=C.UTF-8 exec \"$0\" --help < /dev/null", Output::terminal, utf8},
        {"HelpIntoAFile", "LC_ALL=C.UTF-8 exec \"$0\" --help > answer.txt", Output::file, utf8},
        {"VersionIntoAFile", "exec \"$0\" --version > answer.txt", Output::file, version},
    };
}

struct Answered : ::testing::TestWithParam<Asked> {};

TEST_P(Answered, OnStandardOutputWithStatusZeroAndTheTerminalUntouched)
{
    const Asked& asked = GetParam();
    LiveGame run(kTerminal, Launch().through({"sh", "-c", asked.shell, KESTRO_BINARY}));
    EXPECT_TRUE(exitedWithZero(run->waitForExit(10s))) << run->output();
    if (asked.output == Output::terminal) {
        EXPECT_EQ(run->output(), asTerminalShows(asked.answer));
    } else {
        EXPECT_EQ(run->output(), "");
        EXPECT_EQ(readFile(run.file("answer.txt")), asked.answer);
    }
    EXPECT_EQ(run->output().find('\x1b'), std::string::npos) << "an escape sequence reached the terminal";
    EXPECT_TRUE(run.settingsAsBefore());
}

INSTANTIATE_TEST_SUITE_P(Table, Answered, ::testing::ValuesIn(askedCases()), CaseName());

// Any other argument is ignored: the game starts as without it.
TEST(OtherArguments, AreIgnoredAndTheGameIsPlayed)
{
    LiveGame game(kTerminal, Launch().through({KESTRO_BINARY, "--level=hard", "-x"}));
    ASSERT_TRUE(game.reachesFirstMenu());
    EXPECT_EQ(game->output(), onTerminal(kOwnScreen + kSplash + kClearMark + kMainMenu));
    game->send("3");
    EXPECT_TRUE(exitedWithZero(game->waitForExit(10s)));
}

}  // namespace
}  // namespace kestro::testing

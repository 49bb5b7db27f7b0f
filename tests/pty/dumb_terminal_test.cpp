#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "player.h"
#include "pty_process.h"
#include "typed_keys.h"

// A terminal that says it takes no escape sequences (TERM=dumb) or says nothing (no TERM): the
// game writes plain text, as to a file, and echoes typed lines with text, backspaces and line
// ends only, while its editing keys still work.
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;
using namespace keys;

// A text as a dumb terminal gets it: the plain text, with the terminal's CR LF line ends.
std::string onDumbTerminal(std::string_view text)
{
    std::string shown;
    for (const char c : piped(text)) {
        if (c == '\n') {
            shown += '\r';
        }
        shown += c;
    }
    return shown;
}

bool readyWhenReading(DrivenProgram& program)
{
    return program.waitUntilReading(10s);
}

const Connection kDumbTerminal{"\r", readyWhenReading, onDumbTerminal};

struct DumbCase {
    const char* name;
    std::vector<std::string> environment;  // for env: what to set or (-u) unset
};

void PrintTo(const DumbCase& dumb, std::ostream* out)
{
    *out << dumb.name;
}

struct DumbTerminal : ::testing::TestWithParam<DumbCase> {};

TEST_P(DumbTerminal, GetsNoEscapeSequenceFromStartToExitAndEditsStillWork)
{
    TemporaryFolder folder;
    std::vector<std::string> command{"env"};
    command.insert(command.end(), GetParam().environment.begin(), GetParam().environment.end());
    command.emplace_back(KESTRO_BINARY);
    PtyProcess game(command, folder.path());
    const auto menuEnd = waitForFirstMenu(game, kDumbTerminal);
    ASSERT_TRUE(menuEnd) << game.output();
    // A clear cannot be done there, but it ends the line: the splash ends with no line end, and
    // the next screen starts on a line of its own.
    EXPECT_EQ(game.output(), onDumbTerminal(kSplash + "\n" + kMainMenu));

    std::size_t from = *menuEnd;
    const Variant& variant = englishEasy();
    const auto secret = startGameKnowingTheSecret(game, variant, kDumbTerminal, from);
    ASSERT_TRUE(secret) << "the clock moved on while the game started";
    const int wrong = *secret == 1 ? 2 : 1;
    // "55", Home, Delete, End, Backspace: nothing left but what is typed after.
    game.send("55" + kHome + kDelete + kEnd + kBackspace + std::to_string(wrong) + "\r");
    const auto answered = game.waitFor(onDumbTerminal(answerText(variant, hintFor(variant, wrong, *secret), 1)), 10s, from);
    ASSERT_TRUE(answered) << game.output().substr(from);
    ASSERT_TRUE(game.waitFor(variant.prompt(2), 10s, *answered));
    ASSERT_TRUE(game.waitUntilReading(10s));
    game.send(std::to_string(*secret) + "\r");
    ASSERT_TRUE(game.waitFor(variant.winLine(2), 10s, *answered)) << game.output().substr(*answered);
    game.send("\r");
    ASSERT_TRUE(game.waitFor(variant.nickPrompt, 10s, *answered));
    ASSERT_TRUE(game.waitUntilReading(10s));
    game.send("Nick" + kLeft + kLeft + "X\r\r");
    ASSERT_TRUE(game.waitFor(onDumbTerminal(kMainMenu), 10s, *answered)) << game.output().substr(*answered);
    ASSERT_TRUE(game.waitUntilReading(10s));
    game.send("3");
    EXPECT_TRUE(exitedWithZero(game.waitForExit(15s)));
    EXPECT_EQ(readFile(folder.file("score.txt")), "NiXck: 2\n");

    const std::string& output = game.output();
    EXPECT_EQ(output.find('\x1b'), std::string::npos);
    // Text, the bell, backspaces and line ends, nothing else.
    EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 ? byte != 0x7f : c == '\a' || c == '\b' || c == '\r' || c == '\n';
    }));
    EXPECT_NE(output.find(onDumbTerminal(kFarewell)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Term, DumbTerminal,
                         ::testing::Values(DumbCase{"Dumb", {"TERM=dumb"}}, DumbCase{"Unset", {"-u", "TERM"}}),
                         CaseName());

}  // namespace
}  // namespace kestro::testing

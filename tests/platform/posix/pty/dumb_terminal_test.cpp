#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "live_game.h"
#include "typed_keys.h"

// A terminal that says it takes no escape sequences (TERM=dumb) or says nothing (no TERM): the
// game writes plain text, as to a file, and echoes typed lines with text, backspaces and line
// ends only, while its editing keys still work.
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;
using namespace keys;

struct DumbCase {
    const char* name;
    std::vector<std::string> environment;  // as Launch::withEnvironment takes it
};

struct DumbTerminal : ::testing::TestWithParam<DumbCase> {};

TEST_P(DumbTerminal, GetsNoEscapeSequenceFromStartToExitAndEditsStillWork)
{
    LiveGame game(kDumbTerminal, Launch().withEnvironment(GetParam().environment));
    ASSERT_TRUE(game.reachesFirstMenu()) << game->output();
    // A clear cannot be done there, but it ends the line: the splash ends with no line end, and
    // the next screen starts on a line of its own.
    EXPECT_EQ(game->output(), game.via.shown(kSplash + "\n" + kMainMenu));
    const Variant& variant = englishEasy();
    ASSERT_TRUE(game.startsGameKnowingTheSecret(game.menuEnd, variant));
    const int secret = game.secret;
    const std::size_t from = game.prompted;
    const int wrong = secret == 1 ? 2 : 1;
    // "55", Home, Delete, End, Backspace: nothing left but what is typed after.
    game->send("55" + kHome + kDelete + kEnd + kBackspace + std::to_string(wrong) + "\r");
    const auto answered =
        game->waitFor(game.via.shown(answerText(variant, hintFor(variant, wrong, secret), 1)), 10s, from);
    ASSERT_TRUE(answered) << game->output().substr(from);
    ASSERT_TRUE(game->waitFor(variant.prompt(2), 10s, *answered));
    ASSERT_TRUE(game->waitUntilReading(10s));
    game->send(std::to_string(secret) + "\r");
    ASSERT_TRUE(game->waitFor(variant.winLine(2), 10s, *answered)) << game->output().substr(*answered);
    game->send("\r");
    ASSERT_TRUE(game->waitFor(variant.nickPrompt, 10s, *answered));
    ASSERT_TRUE(game->waitUntilReading(10s));
    game->send("Nick" + kLeft + kLeft + "X\r\r");
    ASSERT_TRUE(game->waitFor(game.via.shown(kMainMenu), 10s, *answered)) << game->output().substr(*answered);
    ASSERT_TRUE(game->waitUntilReading(10s));
    game->send("3");
    EXPECT_TRUE(exitedWithZero(game->waitForExit(15s)));
    EXPECT_EQ(readFile(game.file("score.txt")), "NiXck: 2\n");

    const std::string& output = game->output();
    EXPECT_EQ(output.find('\x1b'), std::string::npos);
    // Text, the bell, backspaces and line ends, nothing else.
    EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 ? byte != 0x7f : c == '\a' || c == '\b' || c == '\r' || c == '\n';
    }));
    EXPECT_NE(output.find(game.via.shown(kFarewell)), std::string::npos);
}

// The whole of a session, from the splash to the exit: each clear that comes in the middle of a
// row ends it, and one at a row's start (after the bell of a menu, after the Enter of the nick)
// writes nothing.
TEST(DumbTerminalSession, IsTheWholeTextWithALineEndOnlyForAClearInTheMiddleOfARow)
{
    LiveGame game(kDumbTerminal, Launch().withEnvironment({"TERM=dumb"}));
    ASSERT_TRUE(game.reachesFirstMenu()) << game->output();
    const Variant& variant = englishEasy();
    ASSERT_TRUE(game.startsGameKnowingTheSecret(game.menuEnd, variant));
    const std::string secret = std::to_string(game.secret);
    game->send(secret + "\r");
    ASSERT_TRUE(game->waitFor(variant.winLine(1), 10s, game.prompted)) << game->output();
    game->send("\r");
    ASSERT_TRUE(game->waitFor(variant.nickPrompt, 10s, game.prompted));
    ASSERT_TRUE(game->waitUntilReading(10s));
    game->send("ann\r\r");
    ASSERT_TRUE(game->waitFor(game.via.shown(kMainMenu), 10s, game.prompted)) << game->output();
    ASSERT_TRUE(game->waitUntilReading(10s));
    game->send("3");
    EXPECT_TRUE(exitedWithZero(game->waitForExit(15s)));

    const std::string played = kPromptColour + variant.prompt(1) + "\n" + echoed(secret) +
                               answerText(variant, Hint::win, 1) + echoed("") + kClearMark + variant.scoreLabel +
                               "1\n" + variant.nickPrompt + echoed("ann") + echoed("");
    EXPECT_EQ(game->output(),
              onDumbTerminal(kSplash + kClearMark + kMainMenu + kClearMark + variant.menu() + kClearMark + "\a" +
                             played + kClearMark + kMainMenu + kClearMark + kFarewell));
}

INSTANTIATE_TEST_SUITE_P(Term, DumbTerminal,
                         ::testing::Values(DumbCase{"Dumb", {"TERM=dumb"}}, DumbCase{"Unset", {"-u", "TERM"}},
                                           DumbCase{"SetButEmpty", {"TERM="}}),
                         CaseName());

}  // namespace
}  // namespace kestro::testing

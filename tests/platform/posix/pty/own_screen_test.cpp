#include <algorithm>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "live_game.h"
#include "terminal_screen.h"

// The game's own screen as a terminal shows it: where it starts, its colours or none, and the
// repaint after a stop, compared whole against what was on the screen before.
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;

constexpr int kColumns = 80;
constexpr int kRows = 25;

// The program started by a shell on an 80 by 25 terminal, after setup (shell commands).
Launch startedAfter(const std::string& setup)
{
    return Launch().through(
        {"sh", "-c", "stty cols 80 rows 25; TERM=xterm; export TERM; " + setup + " exec \"$0\"", KESTRO_BINARY});
}

TerminalScreen shown(const std::string& output)
{
    TerminalScreen screen(kColumns, kRows);
    screen.write(output);
    return screen;
}

bool stopAndContinue(LiveGame& game)
{
    game->send("\x1a");
    if (!game->waitUntil([&] { return game->runState() == 'T'; }, 5s)) {
        return false;
    }
    game->signal(SIGCONT);
    return true;
}

// Output without its SGR sequences (ESC [ digits and ';' up to 'm').
std::string withoutColours(const std::string& output)
{
    std::string plain;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output.compare(i, 2, "\x1b[") == 0) {
            const std::size_t end = output.find_first_not_of("0123456789;", i + 2);
            if (end != std::string::npos && output[end] == 'm') {
                i = end;
                continue;
            }
        }
        plain += output[i];
    }
    return plain;
}

// After a terminal full of text, the game's screen starts at its top left; a stop during the
// splash gives the user's screen back as it was, and fg paints the splash where it was.
TEST(OwnScreen, StartsAtTheTopLeftAfterAFullTerminalAndTheSplashIsRepaintedThere)
{
    LiveGame game(kTerminal, startedAfter("seq 1 200;"));
    const auto splashEnd = game->waitFor(kSplash, 10s);
    ASSERT_TRUE(splashEnd) << game->output();
    std::vector<std::string> userRows;
    for (int number = 177; number <= 200; ++number) {
        userRows.push_back(std::to_string(number));
    }
    userRows.emplace_back();
    const TerminalScreen splash = shown(game->output());
    std::vector<std::string> splashRows(kRows);
    splashRows[0] = kSplash;
    EXPECT_TRUE(splash.onOwnScreen());
    EXPECT_EQ(splash.rows(), splashRows);
    EXPECT_EQ(splash.cursorRow(), 0);
    EXPECT_EQ(splash.cursorColumn(), static_cast<int>(kSplash.size()));

    // Stopped in the splash's pause.
    game->send("\x1a");
    ASSERT_TRUE(game->waitUntil([&] { return game->runState() == 'T'; }, 5s)) << "not stopped";
    ASSERT_TRUE(game->waitFor("\x1b[?1049l", 5s, *splashEnd));
    const TerminalScreen stopped = shown(game->output());
    EXPECT_FALSE(stopped.onOwnScreen());
    EXPECT_EQ(stopped.rows(), userRows);
    EXPECT_EQ(stopped.cursorRow(), kRows - 1);
    EXPECT_EQ(stopped.cursorColumn(), 0);

    game->signal(SIGCONT);
    const std::size_t stoppedEnd = game->output().size();
    ASSERT_TRUE(game->waitFor(kSplash, 5s, stoppedEnd)) << game.outputFrom(stoppedEnd);
    EXPECT_EQ(shown(game->output()), splash) << shown(game->output());

    ASSERT_TRUE(game->waitFor(onTerminal(kMainMenu), 10s, stoppedEnd));
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send("3");
    EXPECT_TRUE(exitedWithZero(game->waitForExit(10s)));
    const TerminalScreen after = shown(game->output());
    EXPECT_FALSE(after.onOwnScreen());
    EXPECT_EQ(after.rows(), userRows);
    EXPECT_EQ(after.cursorRow(), kRows - 1);
}

std::string asSent(const std::string& output)
{
    return output;
}

// Starts the English easy game from the first main menu, whose texts arrive as look makes them;
// gives the position just past its first prompt.
std::optional<std::size_t> startEnglishEasy(LiveGame& game, std::string (*look)(const std::string&) = asSent)
{
    const auto menuEnd = game->waitFor(look(onTerminal(kMainMenu)), 10s);
    if (!menuEnd || !game->waitUntilReading(5s)) {
        return std::nullopt;
    }
    game->send("2");
    const auto levels = game->waitFor(look(onTerminal(kEnglishMenu)), 5s, *menuEnd);
    if (!levels || !game->waitUntilReading(5s)) {
        return std::nullopt;
    }
    game->send("1");
    const auto prompt = game->waitFor(englishEasy().prompt(1) + "\r\n", 5s, *levels);
    if (!prompt || !game->waitUntilReading(5s)) {
        return std::nullopt;
    }
    return prompt;
}

// A guess typed, answered out of range, and the next prompt waiting: the screen is the same
// after a stop and fg, whatever the guess held.
struct GuessCase {
    const char* name;
    std::string typed;
    std::vector<std::string> screen;  // its rows, with the cursor at the start of the last
};

std::string digits(std::size_t count)
{
    std::string text;
    while (text.size() < count) {
        text += "0123456789";
    }
    return text.substr(0, count);
}

// The screen after the guess: the rows of the game from the top, or, once they fill it, its last
// rows; blank rows under them.
std::vector<std::string> gameScreen(std::vector<std::string> guessRows)
{
    std::vector<std::string> rows{englishEasy().prompt(1)};
    rows.insert(rows.end(), guessRows.begin(), guessRows.end());
    rows.insert(rows.end(), {englishEasy().outOfRange, englishEasy().prompt(2), ""});
    if (rows.size() > static_cast<std::size_t>(kRows)) {
        rows.erase(rows.begin(), rows.end() - kRows);
    }
    rows.resize(kRows);
    return rows;
}

// 200 001 digits: 2500 rows of 80 and one more character.
std::vector<std::string> longGuessRows()
{
    std::vector<std::string> rows(2500, digits(kColumns));
    rows.emplace_back("0");
    return rows;
}

// clang-format off
const std::vector<GuessCase> kGuesses = {
    // The 8-bit CSI and bytes never UTF-8 are shown as '?': the repaint must not send them raw.
    {"RawControlBytes", "ab\x9b" "2Jcd\xff\xfe" "ef", gameScreen({"ab?2Jcd??ef"})},
    // Far past what the screen record keeps whole.
    {"TwoHundredThousandAndOneDigits", digits(200001), gameScreen(longGuessRows())},
};
// clang-format on

struct Repaint : ::testing::TestWithParam<GuessCase> {};

TEST_P(Repaint, AfterAStopShowsTheScreenAsItWas)
{
    LiveGame game(kTerminal, startedAfter(""));
    const auto prompted = startEnglishEasy(game);
    ASSERT_TRUE(prompted) << game->output();
    ASSERT_TRUE(game->send(GetParam().typed + "\r", 60s));
    const std::string next = englishEasy().prompt(2) + "\r\n";
    const auto answered = game->waitFor(next, 30s, *prompted);
    ASSERT_TRUE(answered) << game.outputFrom(*prompted).substr(0, 2000);
    ASSERT_TRUE(game->waitUntilReading(5s));
    TerminalScreen before(kColumns, kRows);
    ASSERT_NO_THROW(before = shown(game->output()));
    EXPECT_EQ(before.rows(), GetParam().screen) << before;
    const int lastRow = static_cast<int>(std::find(GetParam().screen.begin() + 1, GetParam().screen.end(), "") -
                                         GetParam().screen.begin());
    EXPECT_EQ(before.cursorRow(), lastRow);
    EXPECT_EQ(before.cursorColumn(), 0);

    ASSERT_TRUE(stopAndContinue(game)) << "not stopped";
    ASSERT_TRUE(game->waitFor(next, 10s, *answered)) << "no repaint";
    ASSERT_TRUE(game->waitUntilReading(5s));
    TerminalScreen after(kColumns, kRows);
    ASSERT_NO_THROW(after = shown(game->output()));
    EXPECT_EQ(after, before) << "before the stop:\n" << before << "after fg:\n" << after;
}

INSTANTIATE_TEST_SUITE_P(Table, Repaint, ::testing::ValuesIn(kGuesses), CaseName());

// NO_COLOR set to anything but empty: no colour codes from start to end, the stop and the repaint
// included, and everything else as ever.
struct NoColourCase {
    const char* name;
    const char* setup;
    bool colours;
};

const std::vector<NoColourCase> kNoColourCases = {
    {"SetToOne", "NO_COLOR=1; export NO_COLOR;", false},
    {"SetToAnyWord", "NO_COLOR=false; export NO_COLOR;", false},
    {"SetEmpty", "NO_COLOR=; export NO_COLOR;", true},
    {"Unset", "unset NO_COLOR;", true},
};

struct NoColour : ::testing::TestWithParam<NoColourCase> {};

TEST_P(NoColour, LeavesOutTheColourCodesAndNothingElse)
{
    LiveGame game(kTerminal, startedAfter(GetParam().setup));
    const auto prompted = startEnglishEasy(game, GetParam().colours ? asSent : withoutColours);
    ASSERT_TRUE(prompted) << game->output();
    game->send("0\r");
    const std::string gameScreen = kClearMark + "\a" + kPromptColour + englishEasy().prompt(1) + "\n" + echoed("0") +
                                   kHintColour + englishEasy().outOfRange + "\n" + kPromptColour +
                                   englishEasy().prompt(2) + "\n";
    ASSERT_TRUE(game->waitFor(englishEasy().prompt(2) + "\r\n", 5s, *prompted));
    ASSERT_TRUE(game->waitUntilReading(5s));
    const std::size_t beforeStop = game->output().size();
    ASSERT_TRUE(stopAndContinue(game)) << "not stopped";
    ASSERT_TRUE(game->waitFor(englishEasy().prompt(2) + "\r\n", 5s, beforeStop)) << "no repaint";
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send("\x03");
    const auto status = game->waitForExit(10s);
    ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << game->output();

    const std::string expected =
        onTerminal(kOwnScreen + kSplash + kClearMark + kMainMenu + kClearMark + kEnglishMenu + gameScreen +
                   kUserScreen + kOwnScreen + kClearMark + gameScreen.substr(kClearMark.size() + 1) + kUserScreen);
    if (GetParam().colours) {
        EXPECT_EQ(game->output(), expected);
    } else {
        EXPECT_EQ(game->output(), withoutColours(expected));
        EXPECT_EQ(withoutColours(game->output()), game->output()) << "a colour code was sent";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NoColour, ::testing::ValuesIn(kNoColourCases), CaseName());

// With the keys from a pipe and the output on a terminal, NO_COLOR works alike.
TEST(NoColourWithPipedKeys, LeavesOutTheColourCodesAndNothingElse)
{
    LiveGame game(kTerminal, startedAfter("NO_COLOR=1; export NO_COLOR; printf '4\\n3' |"));
    EXPECT_TRUE(exitedWithZero(game->waitForExit(15s)));
    EXPECT_EQ(game->output(),
              withoutColours(onTerminal(kOwnScreen + kSplash + kClearMark + kMainMenu + kClearMark + kAbout +
                                        kClearMark + kMainMenu + kClearMark + kFarewell + kUserScreen)));
}

}  // namespace
}  // namespace kestro::testing

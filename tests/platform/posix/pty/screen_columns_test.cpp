#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "console/text.h"
#include "live_game.h"
#include "platform/posix/locale_widths.h"
#include "terminal_screen.h"
#include "typed_keys.h"

// What the terminal shows of typed lines, read off a model of the terminal fed all the program
// wrote: wide and combining characters, lines taller than the screen, resizes, a prompt wider
// than the terminal. The model counts columns by the C library's widths in C.UTF-8, the locale
// the program runs in here.
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;
using namespace keys;
using Rows = std::vector<std::string>;

constexpr char kUtf8Locale[] = "C.UTF-8";

// The game on a terminal of its own, in a locale (a UTF-8 one unless named), started by a shell
// line.
Launch inUtf8(const std::string& shellLine = R"(exec "$0")", const std::string& locale = kUtf8Locale)
{
    return Launch().withEnvironment({"LC_ALL=" + locale}).through({"sh", "-c", shellLine, KESTRO_BINARY});
}

// The program's screen as the terminal shows it: all its output so far fed to the model, which
// is resized where the test resizes the terminal.
class ShownScreen {
public:
    ShownScreen(PtyProcess& program, int columns, int rows) : program_(program), model_(columns, rows)
    {
        program_.resize(columns, rows);
    }

    // Once the program waits for input again with all it wrote taken in.
    const TerminalScreen& settled()
    {
        EXPECT_TRUE(program_.waitUntilReading(10s));
        program_.collectFor(100ms);
        catchUp();
        return model_;
    }

    // A resize once the program has shown all it had to at the old size.
    void resize(int columns, int rows)
    {
        settled();
        model_.resize(columns, rows);
        program_.resize(columns, rows);
    }

    // Only the model, for a program that cannot take in its resize now (stopped).
    void resizeModel(int columns, int rows) { model_.resize(columns, rows); }

    void catchUp()
    {
        model_.write(std::string_view(program_.output()).substr(fed_));
        fed_ = program_.output().size();
    }

private:
    PtyProcess& program_;
    TerminalScreen model_;
    std::size_t fed_ = 0;
};

// One row of the screen shown, "" above or below it.
std::string rowOf(const TerminalScreen& screen, int row)
{
    const Rows rows = screen.rows();
    return row >= 0 && static_cast<std::size_t>(row) < rows.size() ? rows[static_cast<std::size_t>(row)] : "";
}

struct WidthsOfTheLocale : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(io::useLocaleWidths(kUtf8Locale)) << "no " << kUtf8Locale << " locale"; }
    void TearDown() override { io::text::setWidthRule(nullptr); }
};

// From the main menu: an English easy game won by halving, and the nick prompt waiting.
std::optional<int> reachTheNickPrompt(LiveGame& game)
{
    if (!game.reachesFirstMenu()) {
        return std::nullopt;
    }
    const Variant& variant = englishEasy();
    game->send(std::string(1, variant.languageKey));
    if (!game->waitFor(onTerminal(variant.menu().substr(variant.menu().size() - 40)), 10s) ||
        !game->waitUntilReading(10s)) {
        return std::nullopt;
    }
    game->send(std::string(1, variant.levelKey));
    const auto played = playByHalving(game.program(), variant, game.via, 0);
    if (!played) {
        return std::nullopt;
    }
    game->send("\r");
    if (!game->waitFor(variant.nickPrompt, 10s, played->end) || !game->waitUntilReading(10s)) {
        return std::nullopt;
    }
    return static_cast<int>(played->guesses.size());
}

// Enter for the nick and for the pause after it: the record is in the score file once the main
// menu is back.
std::string recordAfterEnter(LiveGame& game)
{
    const std::size_t from = game->output().size();
    game->send("\r\r");
    EXPECT_TRUE(game->waitFor(onTerminal(kMainMenu), 10s, from));
    return readFile(game.file("score.txt"));
}

// A won game's nick prompt waiting, on a terminal of 100 by 30, in the locale named.
struct AtTheNickPromptIn : WidthsOfTheLocale {
    explicit AtTheNickPromptIn(const std::string& locale) : game(kTerminal, inUtf8(R"(exec "$0")", locale)) {}

    void SetUp() override
    {
        WidthsOfTheLocale::SetUp();
        attempts = reachTheNickPrompt(game);
        ASSERT_TRUE(attempts) << game->output();
    }

    // The record that Enter adds for a nick.
    std::string recordOf(const std::string& nick) const { return nick + ": " + std::to_string(*attempts) + "\n"; }

    LiveGame game;
    ShownScreen screen{game.terminal(), 100, 30};
    std::optional<int> attempts;
};

struct AtTheNickPrompt : AtTheNickPromptIn {
    AtTheNickPrompt() : AtTheNickPromptIn(kUtf8Locale) {}
};

struct NickCase {
    const char* name;
    std::string keys;
    std::string stored;
    std::string row;   // the nick prompt's row as the terminal shows it before Enter
    int cursorColumn;  // "Your nick is:" takes 13 columns
};

const std::string kPrompt = "Your nick is:";

// clang-format off
const NickCase kNicks[] = {
    {"ChineseHomeRightInsert", "\u674e\u5c0f\u9f8d" + kHome + kRight + "X", "\u674eX\u5c0f\u9f8d",
     kPrompt + "\u674eX\u5c0f\u9f8d", 16},
    {"EmojiLeftLeftBackspace", "A\U0001F600B" + kLeft + kLeft + kBackspace, "\U0001F600B", kPrompt + "\U0001F600B",
     13},
    {"CombiningMarkLeftLeftInsert", "e\u0301x" + kLeft + kLeft + "Y", "Ye\u0301x", kPrompt + "Ye\u0301x", 14},
    {"WideCharactersErasedToTheStart", "\u674e\u5c0f" + kLeft + "ab\x15", "\u5c0f", kPrompt + "\u5c0f", 13},
};
// clang-format on

struct NickEditing : AtTheNickPrompt, ::testing::WithParamInterface<NickCase> {};

// What the terminal shows of a nick being edited is what is then stored.
TEST_P(NickEditing, ShowsWhatIsStored)
{
    const NickCase& nick = GetParam();
    game->send(nick.keys);
    const TerminalScreen& shown = screen.settled();
    EXPECT_EQ(rowOf(shown, shown.cursorRow()), nick.row);
    EXPECT_EQ(shown.cursorColumn(), nick.cursorColumn);
    EXPECT_EQ(recordAfterEnter(game), recordOf(nick.stored));
}

INSTANTIATE_TEST_SUITE_P(Wide, NickEditing, ::testing::ValuesIn(kNicks), CaseName());

// A locale that is not UTF-8, or a UTF-8 one that is not installed (as ssh brings one over to a
// host without it): the terminal still shows UTF-8, and the line is counted as it shows it.
struct NickEditingInAnotherLocale : AtTheNickPromptIn, ::testing::WithParamInterface<const char*> {
    NickEditingInAnotherLocale() : AtTheNickPromptIn(GetParam()) {}
};

TEST_P(NickEditingInAnotherLocale, ShowsWhatIsStored)
{
    const NickCase& nick = kNicks[0];
    game->send(nick.keys);
    const TerminalScreen& shown = screen.settled();
    EXPECT_EQ(rowOf(shown, shown.cursorRow()), nick.row);
    EXPECT_EQ(shown.cursorColumn(), nick.cursorColumn);
    EXPECT_EQ(recordAfterEnter(game), recordOf(nick.stored));
}

INSTANTIATE_TEST_SUITE_P(Locale, NickEditingInAnotherLocale, ::testing::Values("xx_XX.UTF-8", "POSIX"),
                         [](const auto& test) { return std::string(test.param[0] == 'x' ? "NotInstalled" : "Posix"); });

std::string digitsOf(std::size_t length)
{
    std::string digits;
    for (std::size_t i = 0; i < length; ++i) {
        digits.push_back(static_cast<char>('0' + i % 10));
    }
    return digits;
}

struct TallCase {
    const char* name;
    int columns;
    int rows;
};

struct TallLine : WidthsOfTheLocale, ::testing::WithParamInterface<TallCase> {};

// A nick of 5000 characters, many screens tall: Home shows its start again under the prompt, a
// character typed there shows where it goes, End shows its end, and the nick is stored whole.
TEST_P(TallLine, HomeAndAnInsertThereAreShownAndTheLineIsReadWhole)
{
    const TallCase& tall = GetParam();
    const auto width = static_cast<std::size_t>(tall.columns);
    LiveGame game(kTerminal, inUtf8());
    ShownScreen screen(game.terminal(), tall.columns, tall.rows);
    const auto attempts = reachTheNickPrompt(game);
    ASSERT_TRUE(attempts) << game->output();
    const std::string typed = digitsOf(5000);
    game->send(typed);
    // The end: the last rows, the cursor after the last digit.
    const std::string nick = "9" + typed;
    const std::size_t promptColumns = kPrompt.size();
    const auto lineRow = [&](const std::string& line, std::size_t row) {
        // Row 0 holds the prompt and the first digits; each row after it a screen's width.
        if (row == 0) {
            return kPrompt + line.substr(0, width - promptColumns);
        }
        const std::size_t start = width - promptColumns + (row - 1) * width;
        return start < line.size() ? line.substr(start, width) : std::string();
    };
    const std::size_t lastRow = (promptColumns + typed.size()) / width;
    const TerminalScreen& atEnd = screen.settled();
    EXPECT_EQ(atEnd.cursorRow(), tall.rows - 1);
    EXPECT_EQ(atEnd.cursorColumn(), static_cast<int>((promptColumns + typed.size()) % width));
    EXPECT_EQ(rowOf(atEnd, tall.rows - 1), lineRow(typed, lastRow));
    EXPECT_EQ(rowOf(atEnd, 0), lineRow(typed, lastRow + 1 - static_cast<std::size_t>(tall.rows)));

    game->send(kHome + "9");
    Rows top;
    for (std::size_t row = 0; row < static_cast<std::size_t>(tall.rows); ++row) {
        top.push_back(lineRow(nick, row));
    }
    const TerminalScreen& atStart = screen.settled();
    EXPECT_EQ(atStart.rows(), top);
    EXPECT_EQ(atStart.cursorRow(), 0);
    EXPECT_EQ(atStart.cursorColumn(), static_cast<int>(promptColumns) + 1);

    game->send(kEnd);
    const TerminalScreen& atEndAgain = screen.settled();
    const std::size_t newLastRow = (promptColumns + nick.size()) / width;
    EXPECT_EQ(rowOf(atEndAgain, atEndAgain.cursorRow()), lineRow(nick, newLastRow));
    EXPECT_EQ(atEndAgain.cursorColumn(), static_cast<int>((promptColumns + nick.size()) % width));
    EXPECT_EQ(recordAfterEnter(game), nick + ": " + std::to_string(*attempts) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Sizes, TallLine,
                         ::testing::Values(TallCase{"ThirtyRows", 100, 30}, TallCase{"TwentyByFive", 20, 5}),
                         CaseName());

// Narrower than the prompt and back: the screen is painted again each time, and the prompt and
// the nick read as before.
TEST_F(AtTheNickPrompt, AResizeBelowThePromptsWidthAndBackKeepsThePromptAndTheLine)
{
    game->send("Nick with a long name" + kLeft);
    screen.resize(10, 30);
    const TerminalScreen& narrow = screen.settled();
    EXPECT_EQ(rowOf(narrow, narrow.cursorRow() - 3), "Your nick");
    EXPECT_EQ(rowOf(narrow, narrow.cursorRow() - 2), "is:Nick wi");
    EXPECT_EQ(rowOf(narrow, narrow.cursorRow() - 1), "th a long");
    EXPECT_EQ(rowOf(narrow, narrow.cursorRow()), "name");
    EXPECT_EQ(narrow.cursorColumn(), 3);
    screen.resize(100, 30);
    const TerminalScreen& wide = screen.settled();
    EXPECT_EQ(rowOf(wide, wide.cursorRow()), "Your nick is:Nick with a long name");
    EXPECT_EQ(rowOf(wide, wide.cursorRow() - 1), "SCORE:" + std::to_string(*attempts));
    EXPECT_EQ(wide.cursorColumn(), 33);
    game->send("X");
    EXPECT_EQ(recordAfterEnter(game), recordOf("Nick with a long namXe"));
}

// A resize while the game is stopped counts once it goes on: Home on the half-typed nick, which
// now wraps, goes to its start.
TEST_F(AtTheNickPrompt, AResizeWhileStoppedIsTakenIntoAccountAfterTheContinue)
{
    const std::string half = "abcdefghijklmnopqrstuvwxyz0123456789";
    game->send(half);
    screen.settled();
    game->send("\x1a");
    ASSERT_TRUE(game->waitUntil([&] { return game->runState() == 'T'; }, 5s)) << "not stopped";
    game->collectFor(100ms);
    screen.catchUp();
    game.terminal().resize(20, 30);
    screen.resizeModel(20, 30);
    game->signal(SIGCONT);
    ASSERT_TRUE(game->waitUntil([&] { return game->runState() != 'T'; }, 5s)) << "not continued";
    game->send(kHome + "X");
    const TerminalScreen& shown = screen.settled();
    EXPECT_EQ(rowOf(shown, shown.cursorRow()), "Your nick is:Xabcdef");
    EXPECT_EQ(rowOf(shown, shown.cursorRow() + 1), "ghijklmnopqrstuvwxyz");
    EXPECT_EQ(rowOf(shown, shown.cursorRow() + 2), "0123456789");
    EXPECT_EQ(shown.cursorColumn(), 14);
    EXPECT_EQ(recordAfterEnter(game), recordOf("X" + half));
}

// The game at its first guess on a screen of 20 by 5: the prompt's last rows, as many as leave
// a row for the line; nothing if the game did not get there.
std::optional<Rows> reachTheFirstGuess(LiveGame& game)
{
    const Variant& variant = englishEasy();
    if (!game.reachesFirstMenu()) {
        return std::nullopt;
    }
    game->send(std::string(1, variant.languageKey));
    if (!game->waitFor(onTerminal(variant.menu().substr(variant.menu().size() - 40)), 10s) ||
        !game->waitUntilReading(10s)) {
        return std::nullopt;
    }
    game->send(std::string(1, variant.levelKey));
    if (!game->waitFor(variant.prompt(1), 10s)) {
        return std::nullopt;
    }
    const std::string prompt = variant.prompt(1);
    Rows promptRows;
    for (std::size_t at = 0; at < prompt.size(); at += 20) {
        std::string row = prompt.substr(at, 20);
        row.erase(row.find_last_not_of(' ') + 1);  // the screen's rows come without trailing blanks
        promptRows.push_back(row);
    }
    promptRows.erase(promptRows.begin(),
                     promptRows.end() - std::min<std::ptrdiff_t>(4, static_cast<std::ptrdiff_t>(promptRows.size())));
    return promptRows;
}

// A guess of 3100 digits at 20 by 5 (a line of its own, far taller than the screen): Home and Esc
// show its start under the prompt's rows again, and so does what is typed after Esc.
TEST_F(WidthsOfTheLocale, ATallGuessKeepsItsPromptInViewAtItsStart)
{
    LiveGame game(kTerminal, inUtf8());
    ShownScreen screen(game.terminal(), 20, 5);
    const auto promptRows = reachTheFirstGuess(game);
    ASSERT_TRUE(promptRows) << game->output();
    game->send(std::string(3100, '7'));
    EXPECT_EQ(rowOf(screen.settled(), 3), std::string(20, '7'));
    game->send(kHome);
    Rows atStart = *promptRows;
    atStart.resize(5, std::string(20, '7'));
    const TerminalScreen& home = screen.settled();
    EXPECT_EQ(home.rows(), atStart);
    EXPECT_EQ(home.cursorRow(), static_cast<int>(promptRows->size()));
    EXPECT_EQ(home.cursorColumn(), 0);
    game->send("\x1b");
    Rows cleared = *promptRows;
    cleared.emplace_back();
    EXPECT_EQ(screen.settled().rows(), cleared);
    game->send("5");
    cleared.back() = "5";
    EXPECT_EQ(screen.settled().rows(), cleared);
}

// The same guess shown from its start keeps the prompt's rows above it when the screen is
// painted again after Ctrl-Z and fg, and when a digit is typed there.
TEST_F(WidthsOfTheLocale, ATallGuessAtItsStartKeepsItsPromptAfterARepaint)
{
    LiveGame game(kTerminal, inUtf8());
    ShownScreen screen(game.terminal(), 20, 5);
    const auto promptRows = reachTheFirstGuess(game);
    ASSERT_TRUE(promptRows) << game->output();
    game->send(std::string(3100, '7') + kHome);
    Rows atStart = *promptRows;
    atStart.resize(5, std::string(20, '7'));
    EXPECT_EQ(screen.settled().rows(), atStart);
    game->send("\x1a");
    ASSERT_TRUE(game->waitUntil([&] { return game->runState() == 'T'; }, 5s)) << "not stopped";
    game->signal(SIGCONT);
    ASSERT_TRUE(game->waitUntil([&] { return game->runState() != 'T'; }, 5s)) << "not continued";
    const TerminalScreen& repainted = screen.settled();
    EXPECT_EQ(repainted.rows(), atStart);
    EXPECT_EQ(repainted.cursorRow(), static_cast<int>(promptRows->size()));
    EXPECT_EQ(repainted.cursorColumn(), 0);
    game->send("5");
    atStart[promptRows->size()] = "5" + std::string(19, '7');
    EXPECT_EQ(screen.settled().rows(), atStart);
}

// A nick of 70000 two-byte characters (140 KB) is more than the screen record keeps whole, so
// it keeps the newest 64 KiB or more, from the start of a row of the nick: the repaint after
// Ctrl-Z and fg shows the screen as it was, with no character broken where the cut fell.
TEST_F(WidthsOfTheLocale, TheRepaintOfALongNickAfterAStopShowsNoBrokenCharacter)
{
    LiveGame game(kTerminal, inUtf8());
    ShownScreen screen(game.terminal(), 100, 30);
    ASSERT_TRUE(reachTheNickPrompt(game)) << game->output();
    std::string nick;
    for (int i = 0; i < 70000; ++i) {
        nick += "\u0142";
    }
    game->send(nick + "\r");
    const TerminalScreen before = screen.settled();  // the pause after the nick, waiting for Enter
    EXPECT_EQ(rowOf(before, 27), nick.substr(0, 200));
    game->send("\x1a");
    ASSERT_TRUE(game->waitUntil([&] { return game->runState() == 'T'; }, 5s));
    game->signal(SIGCONT);
    EXPECT_EQ(screen.settled(), before);
}

// About's banner is wider than a terminal of 40 columns: the line read after it starts where
// the terminal's wrap left the cursor, in the banner's second row.
TEST_F(WidthsOfTheLocale, APromptWiderThanTheTerminalLeavesTheLineWhereTheTerminalPutTheCursor)
{
    LiveGame game(kTerminal, inUtf8());
    ShownScreen screen(game.terminal(), 40, 30);
    ASSERT_TRUE(game.reachesFirstMenu()) << game->output();
    game->send("4");
    ASSERT_TRUE(game->waitFor("creator of the program KESTRO~~", 10s));
    game->send("ab" + kHome + "X");
    const std::string banner = "   ~~KESTRO team - creator of the program KESTRO~~";
    const TerminalScreen& shown = screen.settled();
    EXPECT_EQ(rowOf(shown, shown.cursorRow() - 1), banner.substr(0, 40));
    EXPECT_EQ(rowOf(shown, shown.cursorRow()), banner.substr(40) + "Xab");
    EXPECT_EQ(shown.cursorColumn(), static_cast<int>(banner.size()) - 40 + 1);
}

// With the output going to a file, the line is echoed on the terminal the keys come from, as
// wide as that terminal is: Home goes back over the wrap to the line's start.
TEST_F(WidthsOfTheLocale, WithTheOutputRedirectedTheEchoTakesTheWidthOfTheKeysTerminal)
{
    LiveGame game(kTerminal, inUtf8(R"(exec "$0" > log)"));
    ShownScreen screen(game.terminal(), 30, 24);
    ASSERT_TRUE(
        game->waitUntil([&] { return readFile(game.file("log")).find(piped(kMainMenu)) != std::string::npos; }, 10s));
    ASSERT_TRUE(game->waitUntilReading(10s));
    game->send("4");
    ASSERT_TRUE(game->waitUntil([&] { return readFile(game.file("log")).find("KESTRO~~") != std::string::npos; }, 10s));
    const std::string line = digitsOf(50);
    game->send(line + kHome + "X");
    const TerminalScreen& shown = screen.settled();
    const Rows rows = shown.rows();
    EXPECT_EQ(Rows(rows.begin(), rows.begin() + 3), (Rows{"X" + line.substr(0, 29), line.substr(29), ""}));
    EXPECT_EQ(shown.cursorRow(), 0);
    EXPECT_EQ(shown.cursorColumn(), 1);
}

}  // namespace
}  // namespace kestro::testing

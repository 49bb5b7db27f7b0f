/*
 * Plays whole games against the running program and checks both what it shows and what it leaves
 * in score.txt. On a terminal, the output is compared with a screen rebuilt from the guesses and
 * hints actually played, so the helpers at the top must follow the order in which the program
 * writes. The last test runs many copies on pipes in one folder, a thread for each, and matches
 * the shared score file record by record with what the copies reported once all of them have
 * ended.
 */
#include <algorithm>
#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "live_game.h"

namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;

// How many guesses halving may need to pin one number of 1..max.
int halvingBound(int max)
{
    int bound = 0;
    // For max 100, left runs 100, 50, 25, 12, 6, 3, 1, which gives a bound of 7; a max of 0 gives
    // 0.
    for (int left = max; left > 0; left /= 2) {
        ++bound;
    }
    return bound;
}

// The screen of a whole game as the player saw it: the clear after the level key, the prompts,
// the echoed guesses, the hints and the win line.
std::string gameScreen(const Variant& variant, const PlayedGame& game)
{
    // The screen is cleared once for the whole game, so the prompts and answers of all attempts
    // follow each other below this one clear and bell.
    std::string screen = kClearMark + "\a";
    int attempt = 1;
    for (const Guess& guess : game.guesses) {
        screen += kPromptColour + variant.prompt(attempt) + "\n" + echoed(std::to_string(guess.value)) +
                  answerText(variant, guess.hint, attempt);
        ++attempt;
    }
    return screen;
}

// The win sequence after the win line: Enter at the pause, the score, the nick and the last Enter.
std::string winSequence(const Variant& variant, int attempts, const std::string& nick)
{
    return echoed("") + kClearMark + variant.scoreLabel + std::to_string(attempts) + "\n" + variant.nickPrompt +
           echoed(nick) + echoed("") + kClearMark;
}

struct EachVariant : ::testing::TestWithParam<Variant> {};

TEST_P(EachVariant, HalvingOnTheHintsWinsAndTheRecordLandsInTheScoreFile)
{
    const Variant& variant = GetParam();
    LiveGame game(kTerminal);
    ASSERT_TRUE(game.reachesFirstMenu());

    // Together with startedAfter this brackets the moment the game seeds its generator, which the
    // test cannot observe directly.
    const auto startedBefore = static_cast<long long>(std::time(nullptr));
    game->send(std::string(1, variant.languageKey));
    ASSERT_TRUE(game->waitFor(onTerminal(variant.menu()), 5s, game.menuEnd)) << game->output();
    // The menu being visible does not yet mean the program is waiting for a key, so the level key
    // is held until it reads.
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send(std::string(1, variant.levelKey));
    const auto played = playByHalving(game.program(), variant, kTerminal, game.menuEnd);
    const auto startedAfter = static_cast<long long>(std::time(nullptr));
    ASSERT_TRUE(played) << game->output();

    const int attempts = static_cast<int>(played->guesses.size());
    const int secret = played->guesses.back().value;
    EXPECT_LE(attempts, halvingBound(variant.max));
    // The secret comes from the generator started at the clock's second when the game began.
    bool drawnFromTheClock = false;
    // Both ends are included because the clock may tick during the game: from 1000 to 1002, the
    // seconds 1000, 1001 and 1002 are all tried.
    for (long long second = startedBefore; second <= startedAfter; ++second) {
        drawnFromTheClock = drawnFromTheClock || secretAt(second, variant.max) == secret;
    }
    EXPECT_TRUE(drawnFromTheClock) << "secret " << secret;
    // Each hint is worked out again from the secret, which is only known now that the last guess
    // has won.
    for (const Guess& guess : played->guesses) {
        EXPECT_EQ(guess.hint, hintFor(variant, guess.value, secret)) << "guess " << guess.value;
    }

    const std::string nick = std::string("gracz ") + variant.name;
    game->send("\r");
    ASSERT_TRUE(game->waitFor(variant.nickPrompt, 5s, played->end)) << game->output();
    // The first Enter ends the nick, the second is the one the program waits for before it goes
    // back to the menu.
    game->send(nick + "\r\r");
    ASSERT_TRUE(game->waitFor(onTerminal(kMainMenu), 5s, played->end)) << game->output();

    // Everything since the first menu is compared in one piece, so a stray or missing byte
    // anywhere in the game fails here.
    EXPECT_EQ(game.outputFrom(game.menuEnd), onTerminal(kClearMark + variant.menu() + gameScreen(variant, *played) +
                                                        winSequence(variant, attempts, nick) + kMainMenu));
    EXPECT_EQ(readFile(game.file("score.txt")), nick + ": " + std::to_string(attempts) + "\n");
}

INSTANTIATE_TEST_SUITE_P(OnATerminal, EachVariant, ::testing::ValuesIn(variants()), CaseName());

TEST(ScoreBoard, ShowsTheRecordOfAWinJustPlayed)
{
    LiveGame game(kTerminal);
    ASSERT_TRUE(game.reachesFirstMenu());
    std::size_t backAtTheMenu = game.menuEnd;
    const auto attempts = winAGame(game.program(), kTerminal, "Ala", backAtTheMenu);
    ASSERT_TRUE(attempts) << game->output();

    game->send("5");
    const std::string record = "Ala: " + std::to_string(*attempts);
    // The single record is followed by its own line end and nine more before the question.
    const std::string board = kClearMark + "\a" + kClearMark + record + "\n" + std::string(9, '\n') + kQuestion;
    ASSERT_TRUE(game.shows(board, backAtTheMenu));
    game->send("2\r");
    EXPECT_TRUE(game.shows(board + echoed("2") + kClearMark + kMainMenu, backAtTheMenu));
}

// One copy of the program on pipes winning its games one after another.
struct CopyResult {
    std::vector<int> attempts;  // of each game won, in order
    std::string failure;        // what went wrong, if anything
};

// Runs on a thread of its own and returns a value, so it reports trouble through failure, which
// the test checks after joining, rather than with fatal assertions.
CopyResult winGames(const std::string& folder, int copy, int games)
{
    CopyResult result;
    LiveGame program(kPipe, Launch().inFolder(folder));
    auto from = waitForFirstMenu(program.program(), kPipe);
    // If the first menu never came, from is empty, no game is played and the check after the loop
    // reports it.
    for (int game = 0; game < games && from; ++game) {
        char nick[32];
        // Two digits each keep the nick at a fixed width: in copy07-game03 the copy number is at
        // offset 4 and the game number at offset 11, where the test below reads them back.
        std::snprintf(nick, sizeof nick, "copy%02d-game%02d", copy, game);
        const auto attempts = winAGame(program.program(), kPipe, nick, *from);
        if (!attempts) {
            result.failure = "game " + std::to_string(game) + " did not go as expected";
            return result;
        }
        result.attempts.push_back(*attempts);
    }
    if (!from) {
        result.failure = "the first menu did not come";
        return result;
    }
    program->send("3");
    if (!exitedWithZero(program->waitForExit(10s))) {
        result.failure = "did not end with status 0";
    }
    return result;
}

TEST(ScoreFile, ThirtyTwoCopiesWinningFiftyGamesEachAtOnceLoseNoRecord)
{
    constexpr int kCopies = 32;
    constexpr int kGames = 50;
    // All copies are started in this one folder, so they compete for the same score.txt.
    TemporaryFolder folder;
    // Sized before any thread starts, so the elements never move and each thread can write its own
    // without a lock.
    std::vector<CopyResult> results(kCopies);
    std::vector<std::thread> copies;
    copies.reserve(kCopies);
    for (int copy = 0; copy < kCopies; ++copy) {
        // The copy number is captured by value because the loop variable changes while the threads
        // run.
        copies.emplace_back(
            [&, copy] { results[static_cast<std::size_t>(copy)] = winGames(folder.path(), copy, kGames); });
    }
    // Joining comes before any assertion that can leave the test: the results are complete by
    // then, and destroying a thread that is still joinable would terminate the process.
    for (std::thread& copy : copies) {
        copy.join();
    }

    std::map<std::string, std::string> expected;  // nick to the rest of its record
    for (int copy = 0; copy < kCopies; ++copy) {
        const CopyResult& result = results[static_cast<std::size_t>(copy)];
        ASSERT_EQ(result.failure, "") << "copy " << copy;
        ASSERT_EQ(result.attempts.size(), static_cast<std::size_t>(kGames));
        for (int game = 0; game < kGames; ++game) {
            char nick[32];
            std::snprintf(nick, sizeof nick, "copy%02d-game%02d", copy, game);
            expected[nick] = std::to_string(result.attempts[static_cast<std::size_t>(game)]);
        }
    }

    const std::string contents = readFile(folder.file("score.txt"));
    // Must stop the test here, since back() on an empty string is undefined.
    ASSERT_FALSE(contents.empty());
    EXPECT_EQ(contents.back(), '\n');
    std::istringstream lines(contents);
    std::string line;
    std::map<std::string, int> seen;
    std::size_t records = 0;
    std::vector<int> lastGameOfCopy(kCopies, -1);
    std::string previous;
    while (std::getline(lines, line)) {
        ++records;
        // A line without the separator means that a record was torn or run into another one.
        const std::size_t colon = line.find(": ");
        ASSERT_NE(colon, std::string::npos)
            << "record " << records << ": \"" << line << "\" after \"" << previous << "\"";
        previous = line;
        const std::string nick = line.substr(0, colon);
        // Looked up with count first, because expected[nick] would quietly insert an empty entry
        // for an unknown nick.
        ASSERT_EQ(expected.count(nick), 1u) << "record " << records << ": " << line;
        EXPECT_EQ(line.substr(colon + 2), expected[nick]) << line;
        // A second record with the same nick raises the count to 2 and fails.
        EXPECT_EQ(++seen[nick], 1) << line;
        // Each copy's own records stay in the order of its games.
        const int copy = std::stoi(nick.substr(4, 2));
        const int game = std::stoi(nick.substr(11, 2));
        // Starting from -1, the first record of a copy must be game 0 and each later one exactly
        // one higher, so a gap fails as well as a swap.
        EXPECT_EQ(game, lastGameOfCopy[static_cast<std::size_t>(copy)] + 1) << line;
        lastGameOfCopy[static_cast<std::size_t>(copy)] = game;
    }
    // 32 copies of 50 games make 1600 records, and as many different nicks, so none is missing.
    EXPECT_EQ(records, static_cast<std::size_t>(kCopies * kGames));
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kCopies * kGames));
}

}  // namespace
}  // namespace kestro::testing

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "live_game.h"
#include "lock_holder.h"

// The score file shared with other copies of the game and with whatever else may stand under its
// name: the wait for another copy is bounded and can be stopped, a record is whole whatever
// signal comes, and a pipe of that name never holds the game up.
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

long long millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A wait is behaviour, checked loosely: never short, at most a little long.
void expectLasted(long long lasted, long long length)
{
    EXPECT_GE(lasted, length - 50);
    EXPECT_LE(lasted, length + 150);
}

// A game on a terminal, won at once in English while another copy holds the score file ("ann: 3"
// in it) as given: the screen from its clear after the win to the nick typed, whose Enter starts
// the record's use of the file.
struct WonOnATerminal {
    explicit WonOnATerminal(LockHolder::Kind held)
        : game(kTerminal, Launch().withScoreFile("ann: 3\n").preparing([this, held](const TemporaryFolder& folder) {
              // The lock is only kept by the copies of the game.
              other.emplace(folder.file("score.txt"), held);
          })),
          scoreFile(game.file("score.txt"))
    {
    }

    // Plays up to the nick and its Enter; gives the position where the screen after the win starts.
    std::optional<std::size_t> winAndType(const std::string& nick)
    {
        if (!game.startsFirstGameKnowingTheSecret()) {
            return std::nullopt;
        }
        game->send(std::to_string(game.secret) + "\r");
        const auto won = game->waitFor(englishEasy().winLine(1), 10s, game.prompted);
        if (!won || !game->waitUntilReading(5s)) {
            return std::nullopt;
        }
        const std::size_t cleared = game->output().size();
        game->send("\r");
        if (!game.shows(echoed("") + kClearMark + "SCORE:1\nYour nick is:", cleared) || !game->waitUntilReading(5s)) {
            return std::nullopt;
        }
        game->send(nick + "\r");
        return cleared;
    }

    std::optional<LockHolder> other;  // goes after the game
    LiveGame game;
    std::string scoreFile;
};

const std::string kAfterTheWin = echoed("") + kClearMark + "SCORE:1\nYour nick is:" + echoed("bee");
const std::string kRecordGivenUp = kAfterTheWin + englishEasy().scoreFileBusy + "\n";

TEST(AnotherCopyHoldingTheFile, KeepsTheRecordWaitingAFewSecondsThenTheGameSaysTheFileIsBusy)
{
    WonOnATerminal at(LockHolder::Kind::read);
    const auto cleared = at.winAndType("bee");
    ASSERT_TRUE(cleared) << at.game->output();
    const auto typed = Clock::now();
    ASSERT_TRUE(at.game->waitFor(englishEasy().scoreFileBusy, 10s, *cleared)) << at.game.outputFrom(*cleared);
    expectLasted(millisecondsSince(typed), 3000);
    ASSERT_TRUE(at.game.shows(kRecordGivenUp, *cleared));
    ASSERT_TRUE(at.game->waitUntilReading(5s));
    at.game->send("\r");
    ASSERT_TRUE(at.game.shows(kRecordGivenUp + echoed("") + kClearMark + kMainMenu, *cleared));
    EXPECT_EQ(readFile(at.scoreFile), "ann: 3\n");

    // Once the other copy is done, the next win is recorded as ever.
    at.other->letGo();
    ASSERT_TRUE(at.game->waitUntilReading(5s));
    std::size_t from = at.game->output().size();
    const auto attempts = winAGame(at.game.program(), kTerminal, "cid", from);
    ASSERT_TRUE(attempts) << at.game->output();
    EXPECT_EQ(readFile(at.scoreFile), "ann: 3\ncid: " + std::to_string(*attempts) + "\n");
}

TEST(AnotherCopyHoldingTheFile, LettingGoDuringTheWaitLetsTheRecordIn)
{
    WonOnATerminal at(LockHolder::Kind::write);
    const auto cleared = at.winAndType("bee");
    ASSERT_TRUE(cleared) << at.game->output();
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(readFile(at.scoreFile), "ann: 3\n");
    at.other->letGo();
    const auto letGo = Clock::now();
    ASSERT_TRUE(at.game->waitUntil([&] { return readFile(at.scoreFile) == "ann: 3\nbee: 1\n"; }, 5s))
        << readFile(at.scoreFile);
    EXPECT_LE(millisecondsSince(letGo), 150);
    at.game->send("\r");
    ASSERT_TRUE(at.game.shows(kAfterTheWin + echoed("") + kClearMark + kMainMenu, *cleared));
}

// Ctrl-Z works in the wait as anywhere: the game stops with the terminal given back, and after
// the continue it shows its screen again and waits on; the time stopped is not counted.
TEST(AnotherCopyHoldingTheFile, CtrlZStopsTheWaitAndTheContinueWaitsAgain)
{
    WonOnATerminal at(LockHolder::Kind::write);
    const auto cleared = at.winAndType("bee");
    ASSERT_TRUE(cleared) << at.game->output();
    const auto typed = Clock::now();
    std::this_thread::sleep_for(1000ms);
    at.game->send("\x1a");
    ASSERT_TRUE(at.game->waitUntil([&] { return at.game->runState() == 'T'; }, 5s)) << "not stopped";
    const long long beforeTheStop = millisecondsSince(typed);
    EXPECT_TRUE(at.game.settingsAsBefore());
    ASSERT_TRUE(at.game.shows(kAfterTheWin + kUserScreen, *cleared));
    std::this_thread::sleep_for(2500ms);

    at.game->signal(SIGCONT);
    const auto continued = Clock::now();
    ASSERT_TRUE(at.game->waitFor(englishEasy().scoreFileBusy, 10s, *cleared)) << at.game.outputFrom(*cleared);
    expectLasted(beforeTheStop + millisecondsSince(continued), 3000);
    // Shown again in the colour of the win, which the screen is in since.
    EXPECT_TRUE(at.game.shows(kAfterTheWin + kUserScreen + kOwnScreen + kClearMark + kWinColour +
                                  "SCORE:1\nYour nick is:bee\n" + englishEasy().scoreFileBusy + "\n",
                              *cleared));
    EXPECT_EQ(readFile(at.scoreFile), "ann: 3\n");
}

TEST(AnotherCopyHoldingTheFile, TheBoardSaysTheFileIsBusyAndGoesBackToTheMenu)
{
    std::optional<LockHolder> other;
    LiveGame game(kTerminal, Launch().withScoreFile("ann: 3\n").preparing([&](const TemporaryFolder& folder) {
        other.emplace(folder.file("score.txt"), LockHolder::Kind::write);
    }));
    ASSERT_TRUE(game.reachesFirstMenu());
    game->send("5");
    ASSERT_TRUE(game->waitFor(onTerminal(kClearMark + "\a" + kClearMark), 5s, game.menuEnd));
    const auto opened = Clock::now();
    const auto busy = game->waitFor(onTerminal(kBoardBusy), 10s, game.menuEnd);
    ASSERT_TRUE(busy) << game.outputFrom(game.menuEnd);
    expectLasted(millisecondsSince(opened), 3000);
    const auto shown = Clock::now();
    ASSERT_TRUE(game->waitFor(onTerminal(kMainMenu), 10s, *busy));
    expectLasted(millisecondsSince(shown), 2000);
    EXPECT_EQ(game.outputFrom(game.menuEnd),
              onTerminal(kClearMark + "\a" + kClearMark + kBoardBusy + kClearMark + kMainMenu));
}

// A pipe named score.txt is no score file: the board finds none, at once, from the terminal,
// and a record (longer than a pipe holds) leaves it alone, from a script.

// The game's folder with a named pipe as score.txt; made is what mkfifo gave.
Launch withScoreTxtAPipe(int& made)
{
    return Launch().preparing(
        [&made](const TemporaryFolder& folder) { made = mkfifo(folder.file("score.txt").c_str(), 0644); });
}

TEST(PipeNamedScoreTxt, IsNoFileForTheBoard)
{
    int made = -1;
    LiveGame game(kTerminal, withScoreTxtAPipe(made));
    ASSERT_EQ(made, 0);
    ASSERT_TRUE(game.reachesFirstMenu());
    game->send("5");
    EXPECT_TRUE(game.shows(kClearMark + "\a" + kClearMark + kNotFound + kClearMark + kMainMenu, game.menuEnd, 5s));
    EXPECT_TRUE(fs::is_fifo(game.file("score.txt")));
}

TEST(PipeNamedScoreTxt, IsLeftAloneByAWin)
{
    int made = -1;
    LiveGame game(kPipe, withScoreTxtAPipe(made));
    ASSERT_EQ(made, 0);
    ASSERT_TRUE(game.startsFirstGameKnowingTheSecret());
    game->send(std::to_string(game.secret) + "\n\n" + std::string(std::size_t{100} * 1024, 'n') + "\n\n");
    EXPECT_TRUE(game->waitFor(piped(kClearMark + kMainMenu), 10s, game.prompted)) << "held up";
    EXPECT_TRUE(fs::is_fifo(game.file("score.txt")));
}

// A SIGTERM that comes while a long record is being written ends the game once the record is
// whole.
TEST(EndingSignalDuringTheSave, LeavesTheRecordWhole)
{
    const std::string nick(std::size_t{1} << 25, 'n');
    LiveGame game(kPipe);
    const std::string path = game.file("score.txt");
    ASSERT_TRUE(game.startsFirstGameKnowingTheSecret());
    ASSERT_TRUE(game->send(std::to_string(game.secret) + "\n\n" + nick + "\n"));
    // As soon as the record starts to arrive.
    const auto deadline = Clock::now() + 20s;
    std::error_code none;
    while (!(fs::exists(path, none) && fs::file_size(path, none) > 0) && Clock::now() < deadline) {
    }
    game->signal(SIGTERM);
    const auto status = game->waitForExit(20s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << "status " << *status;
    const std::string written = readFile(path);
    EXPECT_TRUE(written == nick + ": 1\n") << written.size() << " bytes, ending in "
                                           << written.substr(written.size() - std::min<std::size_t>(8, written.size()));
}

}  // namespace
}  // namespace kestro::testing

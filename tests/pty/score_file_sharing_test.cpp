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
#include "lock_holder.h"
#include "player.h"
#include "pty_process.h"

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
        : scoreFile(folder.file("score.txt")), other(scoreFile, held)
    {
        writeFile(scoreFile, "ann: 3\n");  // the lock is only kept by the copies of the game
    }

    // Plays up to the nick and its Enter; gives the position where the screen after the win starts.
    std::optional<std::size_t> winAndType(const std::string& nick)
    {
        auto from = waitForFirstMenu(game, kTerminal);
        if (!from) {
            return std::nullopt;
        }
        const auto secret = startGameKnowingTheSecret(game, englishEasy(), kTerminal, *from);
        if (!secret) {
            return std::nullopt;
        }
        game.send(std::to_string(*secret) + "\r");
        const auto won = game.waitFor(englishEasy().winLine(1), 10s, *from);
        if (!won || !game.waitUntilReading(5s)) {
            return std::nullopt;
        }
        const std::size_t cleared = game.output().size();
        game.send("\r");
        if (!waitForScreen(game, kTerminal, echoed("") + kClearMark + "SCORE:1\nYour nick is:", cleared) ||
            !game.waitUntilReading(5s)) {
            return std::nullopt;
        }
        game.send(nick + "\r");
        return cleared;
    }

    TemporaryFolder folder;
    std::string scoreFile;
    LockHolder other;
    PtyProcess game{KESTRO_BINARY, folder.path()};
};

const std::string kAfterTheWin = echoed("") + kClearMark + "SCORE:1\nYour nick is:" + echoed("bee");
const std::string kRecordGivenUp = kAfterTheWin + englishEasy().scoreFileBusy + "\n";

TEST(AnotherCopyHoldingTheFile, KeepsTheRecordWaitingAFewSecondsThenTheGameSaysTheFileIsBusy)
{
    WonOnATerminal at(LockHolder::Kind::read);
    const auto cleared = at.winAndType("bee");
    ASSERT_TRUE(cleared) << at.game.output();
    const auto typed = Clock::now();
    ASSERT_TRUE(at.game.waitFor(englishEasy().scoreFileBusy, 10s, *cleared)) << at.game.output().substr(*cleared);
    expectLasted(millisecondsSince(typed), 3000);
    ASSERT_TRUE(waitForScreen(at.game, kTerminal, kRecordGivenUp, *cleared)) << at.game.output().substr(*cleared);
    ASSERT_TRUE(at.game.waitUntilReading(5s));
    at.game.send("\r");
    ASSERT_TRUE(waitForScreen(at.game, kTerminal, kRecordGivenUp + echoed("") + kClearMark + kMainMenu, *cleared));
    EXPECT_EQ(readFile(at.scoreFile), "ann: 3\n");

    // Once the other copy is done, the next win is recorded as ever.
    at.other.letGo();
    ASSERT_TRUE(at.game.waitUntilReading(5s));
    std::size_t from = at.game.output().size();
    const auto attempts = winAGame(at.game, kTerminal, "cid", from);
    ASSERT_TRUE(attempts) << at.game.output();
    EXPECT_EQ(readFile(at.scoreFile), "ann: 3\ncid: " + std::to_string(*attempts) + "\n");
}

TEST(AnotherCopyHoldingTheFile, LettingGoDuringTheWaitLetsTheRecordIn)
{
    WonOnATerminal at(LockHolder::Kind::write);
    const auto cleared = at.winAndType("bee");
    ASSERT_TRUE(cleared) << at.game.output();
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(readFile(at.scoreFile), "ann: 3\n");
    at.other.letGo();
    const auto letGo = Clock::now();
    ASSERT_TRUE(at.game.waitUntil([&] { return readFile(at.scoreFile) == "ann: 3\nbee: 1\n"; }, 5s))
        << readFile(at.scoreFile);
    EXPECT_LE(millisecondsSince(letGo), 150);
    at.game.send("\r");
    ASSERT_TRUE(waitForScreen(at.game, kTerminal, kAfterTheWin + echoed("") + kClearMark + kMainMenu, *cleared))
        << at.game.output().substr(*cleared);
}

// Ctrl-Z works in the wait as anywhere: the game stops with the terminal given back, and after
// the continue it shows its screen again and waits on; the time stopped is not counted.
TEST(AnotherCopyHoldingTheFile, CtrlZStopsTheWaitAndTheContinueWaitsAgain)
{
    WonOnATerminal at(LockHolder::Kind::write);
    const auto cleared = at.winAndType("bee");
    ASSERT_TRUE(cleared) << at.game.output();
    const auto typed = Clock::now();
    std::this_thread::sleep_for(1000ms);
    at.game.send("\x1a");
    ASSERT_TRUE(at.game.waitUntil([&] { return at.game.runState() == 'T'; }, 5s)) << "not stopped";
    const long long beforeTheStop = millisecondsSince(typed);
    EXPECT_TRUE(sameSettings(at.game.settings(), freshTerminalSettings()));
    ASSERT_TRUE(waitForScreen(at.game, kTerminal, kAfterTheWin + kUserScreen, *cleared)) << at.game.output().substr(*cleared);
    std::this_thread::sleep_for(2500ms);

    at.game.signal(SIGCONT);
    const auto continued = Clock::now();
    ASSERT_TRUE(at.game.waitFor(englishEasy().scoreFileBusy, 10s, *cleared)) << at.game.output().substr(*cleared);
    expectLasted(beforeTheStop + millisecondsSince(continued), 3000);
    // Shown again in the colour of the win, which the screen is in since.
    EXPECT_TRUE(waitForScreen(at.game, kTerminal,
                              kAfterTheWin + kUserScreen + kOwnScreen + kClearMark + kWinColour +
                                  "SCORE:1\nYour nick is:bee\n" + englishEasy().scoreFileBusy + "\n",
                              *cleared))
        << at.game.output().substr(*cleared);
    EXPECT_EQ(readFile(at.scoreFile), "ann: 3\n");
}

TEST(AnotherCopyHoldingTheFile, TheBoardSaysTheFileIsBusyAndGoesBackToTheMenu)
{
    TemporaryFolder folder;
    writeFile(folder.file("score.txt"), "ann: 3\n");
    LockHolder other(folder.file("score.txt"), LockHolder::Kind::write);
    PtyProcess game(KESTRO_BINARY, folder.path());
    const auto menuEnd = waitForFirstMenu(game, kTerminal);
    ASSERT_TRUE(menuEnd) << game.output();
    game.send("5");
    ASSERT_TRUE(game.waitFor(onTerminal(kClearMark + "\a" + kClearMark), 5s, *menuEnd));
    const auto opened = Clock::now();
    const auto busy = game.waitFor(onTerminal(kBoardBusy), 10s, *menuEnd);
    ASSERT_TRUE(busy) << game.output().substr(*menuEnd);
    expectLasted(millisecondsSince(opened), 3000);
    const auto shown = Clock::now();
    ASSERT_TRUE(game.waitFor(onTerminal(kMainMenu), 10s, *busy));
    expectLasted(millisecondsSince(shown), 2000);
    EXPECT_EQ(game.output().substr(*menuEnd), onTerminal(kClearMark + "\a" + kClearMark + kBoardBusy + kClearMark + kMainMenu));
}

// A pipe named score.txt is no score file: the board finds none, at once, from the terminal,
// and a record (longer than a pipe holds) leaves it alone, from a script.
TEST(PipeNamedScoreTxt, IsNoFileForTheBoard)
{
    TemporaryFolder folder;
    const std::string path = folder.file("score.txt");
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    PtyProcess game(KESTRO_BINARY, folder.path());
    const auto menuEnd = waitForFirstMenu(game, kTerminal);
    ASSERT_TRUE(menuEnd) << game.output();
    game.send("5");
    EXPECT_TRUE(waitForScreen(game, kTerminal, kClearMark + "\a" + kClearMark + kNotFound + kClearMark + kMainMenu, *menuEnd,
                              5s))
        << game.output().substr(*menuEnd);
    EXPECT_TRUE(fs::is_fifo(path));
}

TEST(PipeNamedScoreTxt, IsLeftAloneByAWin)
{
    TemporaryFolder folder;
    const std::string path = folder.file("score.txt");
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    PipeProcess game(KESTRO_BINARY, folder.path());
    auto from = waitForFirstMenu(game, kPipe);
    ASSERT_TRUE(from) << game.output();
    const auto secret = startGameKnowingTheSecret(game, englishEasy(), kPipe, *from);
    ASSERT_TRUE(secret) << game.output().substr(*from);
    game.send(std::to_string(*secret) + "\n\n" + std::string(std::size_t{100} * 1024, 'n') + "\n\n");
    EXPECT_TRUE(game.waitFor(piped(kClearMark + kMainMenu), 10s, *from)) << "held up";
    EXPECT_TRUE(fs::is_fifo(path));
}

// A SIGTERM that comes while a long record is being written ends the game once the record is
// whole.
TEST(EndingSignalDuringTheSave, LeavesTheRecordWhole)
{
    TemporaryFolder folder;
    const std::string path = folder.file("score.txt");
    const std::string nick(std::size_t{1} << 25, 'n');
    PipeProcess game(KESTRO_BINARY, folder.path());
    auto from = waitForFirstMenu(game, kPipe);
    ASSERT_TRUE(from) << game.output();
    const auto secret = startGameKnowingTheSecret(game, englishEasy(), kPipe, *from);
    ASSERT_TRUE(secret) << game.output().substr(*from);
    ASSERT_TRUE(game.send(std::to_string(*secret) + "\n\n" + nick + "\n"));
    // As soon as the record starts to arrive.
    const auto deadline = Clock::now() + 20s;
    std::error_code none;
    while (!(fs::exists(path, none) && fs::file_size(path, none) > 0) && Clock::now() < deadline) {
    }
    game.signal(SIGTERM);
    const auto status = game.waitForExit(20s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << "status " << *status;
    const std::string written = readFile(path);
    EXPECT_TRUE(written == nick + ": 1\n") << written.size() << " bytes, ending in "
                                         << written.substr(written.size() - std::min<std::size_t>(8, written.size()));
}

}  // namespace
}  // namespace kestro::testing

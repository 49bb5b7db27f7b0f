#include <chrono>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "live_game.h"
#include "peak_memory.h"

// Input as it really comes: scripts with CR LF line ends, text typed ahead on the line of a
// guess or during a pause, a long nick; the length of the pauses with a part of a second; a
// record that does not fit under a file size limit.
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A number (the hidden console's digit and a guess), a word (the command) and a line (the nick),
// each with a CR LF line end, read as the same script with LF line ends would be.
TEST(PipedScript, WithCrLfLineEndsPlaysAsWithLf)
{
    LiveGame game(kPipe);
    ASSERT_TRUE(game.reachesFirstMenu());
    game->send("#7\r\npozdrowienia\r\n");
    const auto greeted = game->waitFor(kGreeting, 15s, game.menuEnd);
    ASSERT_TRUE(greeted) << game.outputFrom(game.menuEnd);
    const auto menuAgain = game->waitFor(piped(kMainMenu), 10s, *greeted);
    ASSERT_TRUE(menuAgain) << game.outputFrom(*greeted);

    ASSERT_TRUE(game.startsGameKnowingTheSecret(*menuAgain));
    // The pause after the win line takes the guess's CR LF as one line end and then waits for
    // the next line; the nick comes without its CR.
    game->send(std::to_string(game.secret) + "\r\n\r\nBob\r\n\r\n3");
    EXPECT_TRUE(exitedWithZero(game->waitForExit(15s)));
    EXPECT_EQ(game.outputFrom(game.prompted), piped("\n" + kWinColour + englishEasy().winLine(1) + "\n" + kClearMark +
                                                    "SCORE:1\nYour nick is:" + kClearMark + kMainMenu + kFarewell));
    EXPECT_EQ(readFile(game.file("score.txt")), "Bob: 1\n");
}

// Text typed after the winning guess on its line: its first character is taken by the pause
// that takes the guess's line end, the next one by the second pause, and the rest is the nick
// at once, with no more typing.
class TextAfterTheWinningGuess : public ::testing::TestWithParam<Connection> {};

TEST_P(TextAfterTheWinningGuess, FeedsTheSecondPauseAndThenTheNick)
{
    LiveGame game(GetParam());
    ASSERT_TRUE(game.startsFirstGameKnowingTheSecret());
    const std::size_t from = game.prompted;
    game->send(std::to_string(game.secret) + " xAla Ola" + std::string(game.via.enter));
    ASSERT_TRUE(game->waitUntil([&] { return readFile(game.file("score.txt")) == "Ala Ola: 1\n"; }, 10s))
        << readFile(game.file("score.txt"));
    // The last pause still waits for its Enter.
    game->collectFor(300ms);
    EXPECT_EQ(game->output().find(game.via.shown(kMainMenu), from), std::string::npos);
    game->send(game.via.enter);
    EXPECT_TRUE(game->waitFor(game.via.shown(kMainMenu), 10s, from));
}

INSTANTIATE_TEST_SUITE_P(Both, TextAfterTheWinningGuess, ::testing::Values(kTerminal, kPipe), CaseName());

// A key typed on the terminal while a pause runs is the key of the menu that follows the pause.
struct TypedAhead {
    const char* name;
    std::string before;     // keys that lead to the pause, from the first menu
    std::string pauseText;  // shown right before the pause
    char key;               // typed during the pause
    std::string keyScreen;  // what that key opens at the menu after the pause
};

class KeyTypedAhead : public ::testing::TestWithParam<TypedAhead> {};

TEST_P(KeyTypedAhead, DuringAPauseReachesTheNextMenu)
{
    const TypedAhead& typed = GetParam();
    LiveGame game(kTerminal);
    ASSERT_TRUE(game.reachesFirstMenu());
    game->send(typed.before);
    const auto paused = game->waitFor(onTerminal(typed.pauseText), 10s, game.menuEnd);
    ASSERT_TRUE(paused) << game.outputFrom(game.menuEnd);
    game->send(std::string(1, typed.key));
    const auto menuAgain = game->waitFor(onTerminal(kMainMenu), 10s, *paused);
    ASSERT_TRUE(menuAgain) << game.outputFrom(*paused);
    EXPECT_TRUE(game->waitFor(onTerminal(typed.keyScreen), 10s, *menuAgain)) << game.outputFrom(*menuAgain);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Terminal, KeyTypedAhead,
    ::testing::Values(TypedAhead{"InvalidKeyPauseThenAbout", "9", kInvalidKey, '4', kAbout},
                      TypedAhead{"NoScoreFilePauseThenEnglishMenu", "5", kNotFound, '2', kEnglishMenu}),
    CaseName());
// clang-format on

// The pauses with a part of a second, from the text before them to the clear after them, on the
// terminal; loosely (up to 150 ms longer), as a pause's length is behaviour here and not speed.
struct PauseCase {
    const char* name;
    std::string keys;        // typed at the first menu
    std::string textBefore;  // the text that comes right before the pause
    int milliseconds;
};

class SubSecondPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(SubSecondPause, LastsItsLength)
{
    const PauseCase& pause = GetParam();
    LiveGame game(kTerminal);
    std::size_t from = 0;
    if (!pause.keys.empty()) {
        ASSERT_TRUE(game.reachesFirstMenu());
        from = game.menuEnd;
        game->send(pause.keys);
    }
    const auto before = game->waitFor(onTerminal(pause.textBefore), 10s, from);
    const auto start = Clock::now();
    ASSERT_TRUE(before) << game.outputFrom(from);
    const auto cleared = game->waitFor(onTerminal(kClearMark), 10s, *before);
    const auto lasted = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    ASSERT_TRUE(cleared) << game.outputFrom(*before);
    // A pause never ends early; the text before it is seen a moment after it was written, so
    // a little less may show. Without its part of a second it would be 100 ms short or more.
    EXPECT_GE(lasted, pause.milliseconds - 50);
    EXPECT_LE(lasted, pause.milliseconds + 150);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Terminal, SubSecondPause,
                         ::testing::Values(PauseCase{"SplashSecondPart", "", " - zgadnij liczbe | guess the number", 1500},
                                           PauseCase{"NoScoreFile", "5", kNotFound, 1100}),
                         CaseName());
// clang-format on

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFreedMemoryHeld = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFreedMemoryHeld = true;
#else
constexpr bool kFreedMemoryHeld = false;
#endif
#else
constexpr bool kFreedMemoryHeld = false;
#endif

// A nick is the one read that keeps its line; it costs about its own size.
TEST(LongNick, IsStoredWholeAndHeldAboutOnce)
{
    const std::string nick(std::size_t{1} << 25, 'n');
    constexpr long kNickKilobytes = (1L << 25) / 1024;
    LiveGame game(kPipe);
    ASSERT_TRUE(game.startsFirstGameKnowingTheSecret());
    game->send(std::to_string(game.secret) + "\n\n" + nick + "\n");
    const auto recordWritten = [&] {
        std::error_code none;
        return std::filesystem::file_size(game.file("score.txt"), none) == nick.size() + 4 && !none;
    };
    ASSERT_TRUE(game->waitUntil(recordWritten, 20s));
    const long peak = peakKilobytes(game->pid());
    game.pipe().closeInput();
    EXPECT_TRUE(exitedWithZero(game->waitForExit(15s)));
    EXPECT_EQ(readFile(game.file("score.txt")), nick + ": 1\n");
    EXPECT_GT(peak, kNickKilobytes);
    if (kFreedMemoryHeld) {
        GTEST_SKIP() << "AddressSanitizer holds the memory the growing nick gave back";
    }
    EXPECT_LT(peak, kNickKilobytes * 2) << "peak " << peak << " KiB";
}

// Under a file size limit that leaves no room for the record, the record is taken back whole,
// the player is told, and the program goes on (the limit's signal ends nothing); a record that
// fits is then written.
TEST(FileSizeLimit, RecordIsWrittenWholeOrNotAtAll)
{
    const std::string before = std::string(1000, 'r') + ": 1\n";
    LiveGame game(kTerminal, Launch().withScoreFile(before).through({"prlimit", "--fsize=1024", KESTRO_BINARY}));
    ASSERT_TRUE(game.reachesFirstMenu());
    std::size_t from = game.menuEnd;
    const std::size_t beforeTheGame = from;
    ASSERT_TRUE(winAGame(game.program(), kTerminal, "diskfull-probe-nickname", from)) << game->output();
    EXPECT_EQ(readFile(game.file("score.txt")), before);
    EXPECT_NE(game.outputFrom(beforeTheGame).find("Wynik nie zapisany (plik za duzy)|Score not saved (file too large)"),
              std::string::npos)
        << game.outputFrom(beforeTheGame);
    const auto attempts = winAGame(game.program(), kTerminal, "Ola", from);
    ASSERT_TRUE(attempts) << game->output();
    EXPECT_EQ(readFile(game.file("score.txt")), before + "Ola: " + std::to_string(*attempts) + "\n");
    game->send("3");
    EXPECT_TRUE(exitedWithZero(game->waitForExit(10s)));
}

// Keys typed for the game during its last pause (the exit routine's) and never read are thrown
// away when the terminal is given back: the shell that reads the terminal next never runs them.
TEST(TypedDuringTheLastPause, NeverReachesTheShell)
{
    LiveGame game(kTerminal,
                  Launch().through({"sh", "-c", R"("$0"; read line; echo "next read: $line")", KESTRO_BINARY}));
    // The program is the shell's child: what it shows tells where it is.
    const auto menu = game->waitFor(onTerminal(kMainMenu), 15s, 0);
    ASSERT_TRUE(menu) << game->output();
    game->send("3");
    const auto leaving = game->waitFor("Wylaczanie programu...", 10s, *menu);
    ASSERT_TRUE(leaving) << game.outputFrom(*menu);
    game->send("echo LEAKED\r");
    ASSERT_TRUE(game->waitFor(onTerminal(kUserScreen), 10s, *leaving)) << game.outputFrom(*leaving);
    game->send("typed after\r");
    EXPECT_TRUE(game->waitFor("next read: typed after", 10s, *leaving)) << game.outputFrom(*leaving);
    EXPECT_EQ(game.outputFrom(*leaving).find("LEAKED"), std::string::npos) << game.outputFrom(*leaving);
    EXPECT_TRUE(exitedWithZero(game->waitForExit(10s)));
}

}  // namespace
}  // namespace kestro::testing

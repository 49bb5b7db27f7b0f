#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "peak_memory.h"
#include "player.h"
#include "pty_process.h"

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
    TemporaryFolder folder;
    PipeProcess program(KESTRO_BINARY, folder.path());
    auto from = waitForFirstMenu(program, kPipe);
    ASSERT_TRUE(from) << program.output();
    program.send("#7\r\npozdrowienia\r\n");
    const auto greeted = program.waitFor(kGreeting, 15s, *from);
    ASSERT_TRUE(greeted) << program.output().substr(*from);
    from = program.waitFor(piped(kMainMenu), 10s, *greeted);
    ASSERT_TRUE(from) << program.output().substr(*greeted);

    const auto secret = startGameKnowingTheSecret(program, englishEasy(), kPipe, *from);
    ASSERT_TRUE(secret) << program.output().substr(*from);
    // The pause after the win line takes the guess's CR LF as one line end and then waits for
    // the next line; the nick comes without its CR.
    program.send(std::to_string(*secret) + "\r\n\r\nBob\r\n\r\n3");
    EXPECT_TRUE(exitedWithZero(program.waitForExit(15s)));
    EXPECT_EQ(program.output().substr(*from),
              piped("\n" + kWinColour + englishEasy().winLine(1) + "\n" + kClearMark + "SCORE:1\nYour nick is:" + kClearMark +
                    kMainMenu + kFarewell));
    EXPECT_EQ(readFile(folder.file("score.txt")), "Bob: 1\n");
}

// Text typed after the winning guess on its line: its first character is taken by the pause
// that takes the guess's line end, the next one by the second pause, and the rest is the nick
// at once, with no more typing.
class TextAfterTheWinningGuess : public ::testing::TestWithParam<const Connection*> {};

TEST_P(TextAfterTheWinningGuess, FeedsTheSecondPauseAndThenTheNick)
{
    const Connection& via = *GetParam();
    TemporaryFolder folder;
    std::unique_ptr<DrivenProgram> program;
    if (&via == &kTerminal) {
        program = std::make_unique<PtyProcess>(KESTRO_BINARY, folder.path());
    } else {
        program = std::make_unique<PipeProcess>(KESTRO_BINARY, folder.path());
    }
    auto from = waitForFirstMenu(*program, via);
    ASSERT_TRUE(from) << program->output();
    const auto secret = startGameKnowingTheSecret(*program, englishEasy(), via, *from);
    ASSERT_TRUE(secret) << program->output().substr(*from);
    program->send(std::to_string(*secret) + " xAla Ola" + std::string(via.enter));
    ASSERT_TRUE(program->waitUntil([&] { return readFile(folder.file("score.txt")) == "Ala Ola: 1\n"; }, 10s))
        << readFile(folder.file("score.txt"));
    // The last pause still waits for its Enter.
    program->collectFor(300ms);
    EXPECT_EQ(program->output().find(via.shown(kMainMenu), *from), std::string::npos);
    program->send(via.enter);
    EXPECT_TRUE(program->waitFor(via.shown(kMainMenu), 10s, *from));
}

const Connection* const kConnections[] = {&kTerminal, &kPipe};

INSTANTIATE_TEST_SUITE_P(Both, TextAfterTheWinningGuess, ::testing::ValuesIn(kConnections),
                         [](const auto& test) { return std::string(test.param == &kTerminal ? "Terminal" : "Pipe"); });

// A key typed on the terminal while a pause runs is the key of the menu that follows the pause.
struct TypedAhead {
    const char* name;
    std::string before;  // keys that lead to the pause, from the first menu
    std::string pauseText;  // shown right before the pause
    char key;               // typed during the pause
    std::string keyScreen;  // what that key opens at the menu after the pause
};

void PrintTo(const TypedAhead& typed, std::ostream* out)
{
    *out << typed.name;
}

class KeyTypedAhead : public ::testing::TestWithParam<TypedAhead> {};

TEST_P(KeyTypedAhead, DuringAPauseReachesTheNextMenu)
{
    const TypedAhead& typed = GetParam();
    TemporaryFolder folder;
    PtyProcess game(KESTRO_BINARY, folder.path());
    const auto menuEnd = waitForFirstMenu(game, kTerminal);
    ASSERT_TRUE(menuEnd) << game.output();
    game.send(typed.before);
    const auto paused = game.waitFor(onTerminal(typed.pauseText), 10s, *menuEnd);
    ASSERT_TRUE(paused) << game.output().substr(*menuEnd);
    game.send(std::string(1, typed.key));
    const auto menuAgain = game.waitFor(onTerminal(kMainMenu), 10s, *paused);
    ASSERT_TRUE(menuAgain) << game.output().substr(*paused);
    EXPECT_TRUE(game.waitFor(onTerminal(typed.keyScreen), 10s, *menuAgain)) << game.output().substr(*menuAgain);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, KeyTypedAhead,
    ::testing::Values(TypedAhead{"InvalidKeyPauseThenAbout", "9", kInvalidKey, '4', kAbout},
                      TypedAhead{"NoScoreFilePauseThenEnglishMenu", "5", kNotFound, '2', kEnglishMenu}),
    CaseName());

// The pauses with a part of a second, from the text before them to the clear after them, on the
// terminal; loosely (up to 150 ms longer), as a pause's length is behaviour here and not speed.
struct PauseCase {
    const char* name;
    std::string keys;        // typed at the first menu
    std::string textBefore;  // the text that comes right before the pause
    int milliseconds;
};

void PrintTo(const PauseCase& pause, std::ostream* out)
{
    *out << pause.name;
}

class SubSecondPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(SubSecondPause, LastsItsLength)
{
    const PauseCase& pause = GetParam();
    TemporaryFolder folder;
    PtyProcess game(KESTRO_BINARY, folder.path());
    std::size_t from = 0;
    if (!pause.keys.empty()) {
        const auto menuEnd = waitForFirstMenu(game, kTerminal);
        ASSERT_TRUE(menuEnd) << game.output();
        from = *menuEnd;
        game.send(pause.keys);
    }
    const auto before = game.waitFor(onTerminal(pause.textBefore), 10s, from);
    const auto start = Clock::now();
    ASSERT_TRUE(before) << game.output().substr(from);
    const auto cleared = game.waitFor(onTerminal(kClearMark), 10s, *before);
    const auto lasted = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    ASSERT_TRUE(cleared) << game.output().substr(*before);
    // A pause never ends early; the text before it is seen a moment after it was written, so
    // a little less may show. Without its part of a second it would be 100 ms short or more.
    EXPECT_GE(lasted, pause.milliseconds - 50);
    EXPECT_LE(lasted, pause.milliseconds + 150);
}

INSTANTIATE_TEST_SUITE_P(Terminal, SubSecondPause,
                         ::testing::Values(PauseCase{"SplashSecondPart", "", " - zgadnij liczbe | guess the number", 1500},
                                           PauseCase{"NoScoreFile", "5", kNotFound, 1100}),
                         CaseName());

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
    TemporaryFolder folder;
    PipeProcess program(KESTRO_BINARY, folder.path());
    auto from = waitForFirstMenu(program, kPipe);
    ASSERT_TRUE(from) << program.output();
    const auto secret = startGameKnowingTheSecret(program, englishEasy(), kPipe, *from);
    ASSERT_TRUE(secret) << program.output().substr(*from);
    program.send(std::to_string(*secret) + "\n\n" + nick + "\n");
    const auto recordWritten = [&] {
        std::error_code none;
        return std::filesystem::file_size(folder.file("score.txt"), none) == nick.size() + 4 && !none;
    };
    ASSERT_TRUE(program.waitUntil(recordWritten, 20s));
    const long peak = peakKilobytes(program.pid());
    program.closeInput();
    EXPECT_TRUE(exitedWithZero(program.waitForExit(15s)));
    EXPECT_EQ(readFile(folder.file("score.txt")), nick + ": 1\n");
    EXPECT_GT(peak, kNickKilobytes);
    if (kFreedMemoryHeld) {
        GTEST_SKIP() << "AddressSanitizer holds the memory the growing nick gave back";
    }
    EXPECT_LT(peak, kNickKilobytes * 2) << "peak " << peak << " KiB";
}

// Under a file size limit that leaves no room for the record, the record is taken back whole
// and the program goes on (the limit's signal ends nothing); a record that fits is then written.
TEST(FileSizeLimit, RecordIsWrittenWholeOrNotAtAll)
{
    TemporaryFolder folder;
    const std::string before = std::string(1000, 'r') + ": 1\n";
    writeFile(folder.file("score.txt"), before);
    PtyProcess game(std::vector<std::string>{"prlimit", "--fsize=1024", KESTRO_BINARY}, folder.path());
    auto from = waitForFirstMenu(game, kTerminal);
    ASSERT_TRUE(from) << game.output();
    ASSERT_TRUE(winAGame(game, kTerminal, "diskfull-probe-nickname", *from)) << game.output();
    EXPECT_EQ(readFile(folder.file("score.txt")), before);
    const auto attempts = winAGame(game, kTerminal, "Ola", *from);
    ASSERT_TRUE(attempts) << game.output();
    EXPECT_EQ(readFile(folder.file("score.txt")), before + "Ola: " + std::to_string(*attempts) + "\n");
    game.send("3");
    EXPECT_TRUE(exitedWithZero(game.waitForExit(10s)));
}

}  // namespace
}  // namespace kestro::testing

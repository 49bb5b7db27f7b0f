#include <climits>
#include <csignal>
#include <filesystem>
#include <string>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "case_names.h"
#include "screens.h"
#include "session.h"

namespace kestro::testing {
namespace {

// The game a variant's keys start from the main menu.
Language languageOf(const Variant& variant)
{
    return variant.languageKey == '1' ? Language::polish : Language::english;
}

Level levelOf(const Variant& variant)
{
    return variant.levelKey == '1' ? Level::easy : Level::hard;
}

// A clock reading at which both levels draw a secret strictly inside their range, so that both
// bounds give their hints.
long long clockWithInnerSecrets()
{
    long long seconds = 1'000'000'000;
    while (secretAt(seconds, 100) < 2 || secretAt(seconds, 100) > 99 || secretAt(seconds, 10000) < 2 ||
           secretAt(seconds, 10000) > 9999) {
        ++seconds;
    }
    return seconds;
}

const long long kClock = clockWithInnerSecrets();

class GameVariant : public InFreshFolder, public ::testing::WithParamInterface<Variant> {};

TEST_P(GameVariant, PlaysWithItsTextsBoundsAndRecord)
{
    const Variant& v = GetParam();
    const int secret = secretAt(kClock, v.max);
    const std::string max = std::to_string(v.max);
    const std::string past = std::to_string(v.max + 1);
    const std::string s = std::to_string(secret);
    Session session("", "0\n-5\n" + past + "\n" + max + "\n1\nabc\n" + s + "\n\nnick\n\n", kClock);
    session.state.hOut = console().outputHandle();
    const std::string transcript = session.run([&v](MainState& state) { playGame(state, languageOf(v), levelOf(v)); });

    const auto prompt = [&v](int attempt) { return "{attr 12}" + v.prompt(attempt) + "\n"; };
    const auto hint = [](const std::string& text) { return "{attr 5}" + text + "\n"; };
    EXPECT_EQ(transcript, "{bell}" + prompt(1) + "{type 0}" + hint(v.outOfRange) +      //
                              prompt(2) + "{type -5}" + hint(v.outOfRange) +            //
                              prompt(3) + "{type " + past + "}" + hint(v.outOfRange) +  //
                              prompt(4) + "{type " + max + "}" + hint(v.tooBig) +       //
                              prompt(5) + "{type 1}" + hint(v.tooSmall) +               //
                              prompt(6) + "{type abc}" + hint(v.outOfRange) +           //
                              prompt(7) + "{type " + s + "}" +                          //
                              "{attr 14}" + v.winLine(7) + "\n" +                       //
                              "{type }{clear}" + v.scoreLabel + "7\n" + v.nickPrompt + "{type nick}{type }{clear}");
    EXPECT_EQ(readTextFile(scoreFile()), "nick: 7\n");
}

INSTANTIATE_TEST_SUITE_P(Variants, GameVariant, ::testing::ValuesIn(variants()), CaseName());

// Plays one English easy game from the main menu, guessing the secret at once.
std::string winAtOnce(long long clock)
{
    return std::to_string(secretAt(clock, 100)) + "\n";
}

// The main menu's '2' and the English menu's '1' start an English easy game; the splash has
// moved the clock on by two seconds by then.
class Games : public InFreshFolder {};

TEST_F(Games, SecondGameInTheSameSecondDrawsTheSameSecretAndStartsAtAttemptOne)
{
    const long long start = 1'000'000'000;
    const int secret = secretAt(start + 2, 100);
    const std::string wrong = std::to_string(secret == 1 ? 2 : 1);
    Session session(
        "2121",
        wrong + "\n" + wrong + "\n" + winAtOnce(start + 2) + "\nfirst\n\n" + winAtOnce(start + 2) + "\nsecond\n\n",
        start);
    const std::string transcript = session.play();
    EXPECT_NE(transcript.find("SUPER!!! You win in 3 attempt!!!\n"), std::string::npos);
    EXPECT_NE(transcript.find("SUPER!!! You win in 1 attempt!!!\n"), std::string::npos);
    EXPECT_EQ(readTextFile(scoreFile()), "first: 3\nsecond: 1\n");
}

struct NickCase {
    const char* name;
    std::string afterWin;  // the lines typed after the winning guess
    std::string record;
};

class Nick : public InFreshFolder, public ::testing::WithParamInterface<NickCase> {};

TEST_P(Nick, IsStoredAsTyped)
{
    Session session("", winAtOnce(kClock) + GetParam().afterWin + "\n", kClock);
    session.run([](MainState& state) { playGame(state, Language::english, Level::easy); });
    EXPECT_EQ(readTextFile(scoreFile()), GetParam().record);
}

INSTANTIATE_TEST_SUITE_P(Nicks, Nick,
                         ::testing::Values(NickCase{"Empty", "\n\n", ": 1\n"},
                                           NickCase{"WithBlanks", "\n  two words  \n", "  two words  : 1\n"},
                                           NickCase{"NonAscii", "\n\xc5\xbc\xc3\xb3\xc5\x82w\n",
                                                    "\xc5\xbc\xc3\xb3\xc5\x82w: 1\n"},
                                           // The second pause takes 'x'; the rest of its line is the nick.
                                           NickCase{"TypedAtTheSecondPause", "xBob\n", "Bob: 1\n"},
                                           NickCase{"OneCharacterAtTheSecondPause", "x\n", ": 1\n"}),
                         CaseName());

TEST_F(Games, NickTypedAtTheSecondPauseIsTakenWithoutWaiting)
{
    Session session("", winAtOnce(kClock) + "xBob\n\n", kClock);
    const std::string transcript =
        session.run([](MainState& state) { playGame(state, Language::english, Level::easy); });
    EXPECT_NE(transcript.find("{type xBob}{clear}SCORE:1\nYour nick is:{type }{clear}"), std::string::npos)
        << transcript;
}

// Wrong guesses past the int limit show the limit again, never a count run over into negative
// numbers (which would also be undefined behaviour).
TEST_F(Games, AttemptCountStopsAtTheIntLimit)
{
    const Variant& v = englishEasy();
    Session session("", "1\n1\n1\n50\n\nmax\n\n");
    session.state.hOut = console().outputHandle();
    session.state.number = 50;
    session.state.attempt = INT_MAX - 1;
    const std::string transcript = session.run([](MainState& state) { playOn(state, Language::english, Level::easy); });
    const auto wrong = [&v](int attempt) {
        return "{attr 12}" + v.prompt(attempt) + "\n{type 1}{attr 5}" + v.tooSmall + "\n";
    };
    EXPECT_EQ(transcript, wrong(INT_MAX - 1) + wrong(INT_MAX) + wrong(INT_MAX) + "{attr 12}" + v.prompt(INT_MAX) +
                              "\n{type 50}{attr 14}" + v.winLine(INT_MAX) + "\n{type }{clear}" + v.scoreLabel +
                              "2147483647\n" + v.nickPrompt + "{type max}{type }{clear}");
    EXPECT_EQ(readTextFile(scoreFile()), "max: 2147483647\n");
}

class ScoreFile : public InFreshFolder {
protected:
    std::string win(const std::string& nick)
    {
        Session session("", winAtOnce(kClock) + "\n" + nick + "\n\n", kClock);
        return session.run([](MainState& state) { playGame(state, Language::english, Level::easy); });
    }
};

TEST_F(ScoreFile, FirstWinCreatesItAndTheNextAppend)
{
    win("ann");
    EXPECT_EQ(readTextFile(scoreFile()), "ann: 1\n");
    win("bob");
    win("cid");
    EXPECT_EQ(readTextFile(scoreFile()), "ann: 1\nbob: 1\ncid: 1\n");
}

// A last line without its line end, as many editors save a file, is a record: a win ends it
// and puts its own record on a line of its own, and changes nothing of what was there.
struct UnterminatedCase {
    const char* name;
    std::string before;
    std::string after;
};

class UnterminatedLastLine : public ScoreFile, public ::testing::WithParamInterface<UnterminatedCase> {};

TEST_P(UnterminatedLastLine, IsKeptAndTheRecordGoesOnALineOfItsOwn)
{
    writeFile(scoreFile(), GetParam().before);
    win("new");
    EXPECT_EQ(readTextFile(scoreFile()), asTextStreamReads(GetParam().after));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnterminatedLastLine,
    ::testing::Values(UnterminatedCase{"Lf", "ann: 3\nbob: 4", "ann: 3\nbob: 4\nnew: 1\n"},
                      UnterminatedCase{"CrLf", "adam: 5\r\nbeata: 6", "adam: 5\r\nbeata: 6\nnew: 1\n"},
                      UnterminatedCase{"LoneCr", "adam: 5\r", "adam: 5\r\nnew: 1\n"},
                      UnterminatedCase{"OnlyLine", "old", "old\nnew: 1\n"},
                      UnterminatedCase{"EmptyFile", "", "new: 1\n"},
                      UnterminatedCase{"EmptyLastLine", "ann: 3\n\n", "ann: 3\n\nnew: 1\n"},
                      UnterminatedCase{"LongerThanAReadChunk", "ann: 3\r\n" + std::string(200000, 'N'),
                                       "ann: 3\r\n" + std::string(200000, 'N') + "\nnew: 1\n"},
                      UnterminatedCase{"Terminated", "ann: 3\n", "ann: 3\nnew: 1\n"}),
    CaseName());

#ifndef _WIN32  // a file size limit is POSIX's
const std::string kTooLarge = "Wynik nie zapisany (plik za duzy)|Score not saved (file too large)\n";

// Under a file size limit that leaves room for part of the record only, no part of it is kept,
// the player is told, and the game goes on; a shorter record that fits is then written.
TEST_F(ScoreFile, RecordThatCannotBeWrittenWholeIsTakenBackAndSaidSo)
{
    const std::string before = "ann: 3\nbob";
    writeFile(scoreFile(), before);
    struct rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = before.size() + 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string tornTranscript = win("a-nick-far-too-long-for-the-room-left");
    const std::string afterTorn = readTextFile(scoreFile());
    const std::string fitsTranscript = win("c");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(afterTorn, before);
    EXPECT_NE(tornTranscript.find("{type a-nick-far-too-long-for-the-room-left}" + kTooLarge + "{type }{clear}"),
              std::string::npos);
    EXPECT_NE(fitsTranscript.find("{type c}{type }{clear}"), std::string::npos);
    EXPECT_EQ(readTextFile(scoreFile()), before + "\nc: 1\n");
    EXPECT_EQ(::access((scoreFile() + "-journal").c_str(), F_OK), -1);
}
#endif

TEST_F(ScoreFile, FileStreamFailedEarlierStillWritesTheRecord)
{
    Session session("", winAtOnce(kClock) + "\nann\n\n", kClock);
    session.state.file.setstate(std::ios::failbit | std::ios::eofbit);
    session.run([](MainState& state) { playGame(state, Language::english, Level::easy); });
    EXPECT_EQ(readTextFile(scoreFile()), "ann: 1\n");
}

// A record that cannot be saved is said in both languages, with the reason, whatever the game's
// language, and the game goes on to its last pause.
TEST_F(ScoreFile, FolderInTheFilesPlaceIsLeftAloneAndSaidSo)
{
    ASSERT_TRUE(std::filesystem::create_directory(scoreFile()));
    EXPECT_NE(
        win("ann").find(
            "Your nick is:{type ann}Wynik nie zapisany (to nie jest plik)|Score not saved (not a " "plain file)\n{type }{clear}"),
        std::string::npos);
}

#ifndef _WIN32  // a folder's modes are POSIX's
TEST_F(ScoreFile, ReadOnlyFolderIsSaidSo)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root, which may write into a read-only folder";
    }
    const std::string folder = scoreFile().substr(0, scoreFile().rfind('/'));
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const std::string transcript = win("ann");
    ::chmod(folder.c_str(), 0755);
    EXPECT_NE(
        transcript.find(
            "Your nick is:{type ann}Wynik nie zapisany (brak uprawnien)|Score not saved (permission " "denied)\n{type }{clear}"),
        std::string::npos);
    EXPECT_EQ(::access(scoreFile().c_str(), F_OK), -1);
}
#endif

}  // namespace
}  // namespace kestro::testing

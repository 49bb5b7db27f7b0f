#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "lock_holder.h"
#include "score_file.h"
#include "screens.h"
#include "session.h"

// Taking turns on the score file with other copies of the program: a use waits for its turn a
// bounded time, a pause at a time, and keeps the others off until it ends.
namespace kestro::testing {
namespace {

using score_file::ScoreFileUse;
using Access = ScoreFileUse::Access;

// All the file holds, read through the use.
std::string contentsOf(ScoreFileUse& use)
{
    std::string contents;
    std::array<char, 4096> chunk{};
    while (const std::optional<std::size_t> got = use.readAt(contents.size(), chunk.data(), chunk.size())) {
        if (*got == 0) {
            break;
        }
        contents.append(chunk.data(), *got);
    }
    return contents;
}

// The clock when the games start.
constexpr long long kClock = 1'000'000'000;

// The wait for a turn that never comes: a try every 100 ms for 3 seconds.
std::string waitedInVain()
{
    std::string pauses;
    for (int waited = 0; waited < 3000; waited += 100) {
        pauses += "{pause 100}";
    }
    return pauses;
}

class WinWhileAnotherCopyHoldsTheFile : public InFreshFolder, public ::testing::WithParamInterface<Variant> {};

// The game says so in its own language, in the colour of the screen, and goes on to its last
// pause without the record; the file is left as the other copy has it.
TEST_P(WinWhileAnotherCopyHoldsTheFile, SaysTheFileIsBusyAndGivesUpTheRecord)
{
    const Variant& v = GetParam();
    writeFile(scoreFile(), "ann: 3\n");
    LockHolder other(scoreFile(), LockHolder::Kind::read);
    Session session("", std::to_string(secretAt(kClock, v.max)) + "\n\nbee\n\n", kClock);
    const std::string transcript = session.run([&v](MainState& state) {
        playGame(state, v.languageKey == '1' ? Language::polish : Language::english,
                 v.levelKey == '1' ? Level::easy : Level::hard);
    });
    const std::string afterWin = "{type }{clear}" + std::string(v.scoreLabel) + "1\n" + v.nickPrompt + "{type bee}";
    EXPECT_EQ(transcript.substr(transcript.find("{type }{clear}")),
              afterWin + waitedInVain() + v.scoreFileBusy + "\n{type }{clear}");
    other.letGo();
    EXPECT_EQ(readFile(scoreFile()), "ann: 3\n");
}

INSTANTIATE_TEST_SUITE_P(Variants, WinWhileAnotherCopyHoldsTheFile, ::testing::ValuesIn(variants()),
                         [](const auto& test) { return std::string(test.param.name); });

class BoardWhileAnotherCopyHoldsTheFile : public InFreshFolder {
protected:
    std::string visit(const std::string& lines)
    {
        Session session("", lines);
        session.state.hOut = console().outputHandle();
        return session.run(scoreBoard);
    }
};

const std::string kBusy = text::kBoardBusy + "{pause 2000}{clear}";

TEST_F(BoardWhileAnotherCopyHoldsTheFile, WritingItSaysSoInsteadOfTheList)
{
    writeFile(scoreFile(), "ann: 3\n");
    LockHolder other(scoreFile(), LockHolder::Kind::write);
    EXPECT_EQ(visit("2\n"), "{bell}{clear}" + waitedInVain() + kBusy);
}

// Readers share the file: the list is shown at once; the delete then waits for its turn in vain
// and leaves the file.
TEST_F(BoardWhileAnotherCopyHoldsTheFile, ReadingItShowsTheListAndKeepsTheFileFromADelete)
{
    writeFile(scoreFile(), "ann: 3\n");
    LockHolder other(scoreFile(), LockHolder::Kind::read);
    std::string list = "{bell}{clear}ann: 3\n";
    list += std::string(9, '\n') + text::kQuestion;
    EXPECT_EQ(visit("1\n"), list + "{type 1}" + waitedInVain() + kBusy);
    other.letGo();
    EXPECT_EQ(readFile(scoreFile()), "ann: 3\n");
}

class ScoreFileTurn : public InFreshFolder {};

// The program's file stream bound to the use and unbound again must not let the other copies in
// before the use ends: a failed append is cut back in the use, after the stream is done.
TEST_F(ScoreFileTurn, KeepsTheOtherCopiesOffUntilTheUseEndsAlsoAfterTheStreamIsClosed)
{
    for (const Access access : {Access::read, Access::append, Access::change}) {
        writeFile(scoreFile(), "ann: 3\n");
        {
            ScoreFileUse use(score_file::kName, access);
            ASSERT_TRUE(use.takeTurn());
            ASSERT_TRUE(use.holdsFile());
            score_file::Stream stream;
            stream.open(use, 7);
            std::string line;
            EXPECT_TRUE(std::getline(stream, line));
            EXPECT_EQ(line, "ann: 3");
            stream.close();
            // A reader keeps writers off, a writer everyone.
            EXPECT_TRUE(lockedForOthers(scoreFile()));
        }
        EXPECT_FALSE(lockedForOthers(scoreFile()));
    }
}

TEST_F(ScoreFileTurn, ComesOnceTheOtherCopyLetsGo)
{
    writeFile(scoreFile(), "ann: 3\n");
    LockHolder other(scoreFile(), LockHolder::Kind::write);
    ScoreFileUse use(score_file::kName, Access::append);
    EXPECT_FALSE(use.takeTurn());
    EXPECT_FALSE(use.takeTurn());
    other.letGo();
    EXPECT_TRUE(use.takeTurn());
    EXPECT_TRUE(lockedForOthers(scoreFile()));
}

// Another copy holds the file, and meanwhile a new score.txt takes its name: the next try of the
// wait finds the new file, free, rather than the old one it opened before.
TEST_F(ScoreFileTurn, EachTryOpensTheFileByItsNameAgain)
{
    for (const Access access : {Access::read, Access::append}) {
        SCOPED_TRACE(access == Access::read ? "read" : "append");
        writeFile(scoreFile(), "old: 1\n");
        LockHolder other(scoreFile(), LockHolder::Kind::write);
        ScoreFileUse use(score_file::kName, access);
        EXPECT_FALSE(use.takeTurn());
        writeFile(scoreFile() + ".new", "new: 2\n");
        ASSERT_EQ(std::rename((scoreFile() + ".new").c_str(), scoreFile().c_str()), 0);
        ASSERT_TRUE(use.takeTurn());
        EXPECT_EQ(contentsOf(use), "new: 2\n");
    }
}

// Reads and writes go to the file the turn was taken on, even once the name leads elsewhere.
TEST_F(ScoreFileTurn, ReadsAndWritesTheFileTheTurnWasTakenOn)
{
    writeFile(scoreFile(), "ann: 3\n");
    ScoreFileUse use(score_file::kName, Access::append);
    ASSERT_TRUE(use.takeTurn());
    ASSERT_EQ(std::rename(scoreFile().c_str(), (scoreFile() + ".old").c_str()), 0);
    writeFile(scoreFile(), "new: 1\n");
    EXPECT_EQ(contentsOf(use), "ann: 3\n");
    EXPECT_EQ(use.append("bob: 2\n"), score_file::Failure::none);
    EXPECT_EQ(readFile(scoreFile() + ".old"), "ann: 3\nbob: 2\n");
    EXPECT_EQ(readFile(scoreFile()), "new: 1\n");
}

struct NotPlain {
    const char* name;
    bool (*make)(const std::string& path);
};

const NotPlain kNotPlain[] = {
    {"Fifo", [](const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }},
    {"Folder", [](const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }},
    {"LinkToADevice", [](const std::string& path) { return ::symlink("/dev/null", path.c_str()) == 0; }},
};

class NotAPlainFile : public InFreshFolder, public ::testing::WithParamInterface<NotPlain> {};

// Such a file is no file to read and left alone for a record, with no wait for a turn.
TEST_P(NotAPlainFile, IsNeitherReadNorWritten)
{
    ASSERT_TRUE(GetParam().make(scoreFile()));
    for (const Access access : {Access::read, Access::append, Access::change}) {
        ScoreFileUse use(score_file::kName, access);
        EXPECT_TRUE(use.takeTurn());
        EXPECT_FALSE(use.holdsFile());
        EXPECT_EQ(use.openFailure(), score_file::Failure::notAFile);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAPlainFile, ::testing::ValuesIn(kNotPlain), CaseName());

}  // namespace
}  // namespace kestro::testing

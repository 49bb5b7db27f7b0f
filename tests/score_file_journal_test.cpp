#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "score_file.h"
#include "screens.h"
#include "session.h"

// The score file's journal as a copy that died halfway through its append left it, and the
// file's other edges: a file past 4 GiB, a delete of a file that changed since the board showed it.
namespace kestro::testing {
namespace {

namespace fs = std::filesystem;

constexpr long long kClock = 1'000'000'000;

// An English easy game won at once, with this nick.
void winAs(const std::string& nick)
{
    Session session("", std::to_string(secretAt(kClock, 100)) + "\n\n" + nick + "\n\n", kClock);
    session.run([](MainState& state) { playGame(state, Language::english, Level::easy); });
}

// The records before the append a journal tells of, the last one saved without its line end.
const std::string kBefore = "ann: 3\nbob: 4";
// The record that append was writing: the line end the last line lacked, then the record.
const std::string kRecord = "\nold: 9\n";

// A journal of an append of record at start in the score file, as the game writes one: the file
// named as the platform knows it.
std::string journalFor(std::size_t start, const std::string& record, bool sameFile = true)
{
    score_file::ScoreFileUse use(score_file::kName, score_file::ScoreFileUse::Access::read);
    EXPECT_TRUE(use.takeTurn());
    const std::optional<score_file::Stamp> stamp = use.stamp();
    EXPECT_TRUE(stamp);
    return "KESTRO score journal\nfile " + std::to_string(stamp->device) + ' ' +
           std::to_string(stamp->file + (sameFile ? 0 : 1)) + "\nstart " + std::to_string(start) + '\n' + record;
}

struct JournalCase {
    const char* name;
    std::string tail;               // what the file holds after kBefore
    std::string kept;               // what of it is kept
    bool sameFile = true;           // the journal is of this very file
    const char* journal = nullptr;  // else one as the game writes it
};

// clang-format off
const JournalCase kJournals[] = {
    {"BeforeTheAppend", "", ""},
    {"TornInItsLineEnd", "\n", ""},
    {"TornInTheNick", "\nol", ""},
    {"TornBeforeItsLineEnd", "\nold: 9", ""},
    {"WrittenWhole", kRecord, kRecord},
    {"ChangedSince", "\nolX", "\nolX"},
    {"LongerSince", kRecord + "zed: 1\n", kRecord + "zed: 1\n"},
    {"FileReplacedSince", "\nol", "\nol", false},
    {"NoJournal", "\nol", "\nol", true, "KESTRO score journal\nstart 13\n\nold: 9\n"},
};
// clang-format on

class LeftJournal : public InFreshFolder, public ::testing::WithParamInterface<JournalCase> {
protected:
    void SetUp() override
    {
        writeFile(scoreFile(), kBefore + GetParam().tail);
        writeFile(journal(), GetParam().journal != nullptr ? GetParam().journal
                                                           : journalFor(kBefore.size(), kRecord, GetParam().sameFile));
    }
    std::string journal() const { return scoreFile() + "-journal"; }
    // The file's lines as the board lists them, with the kept tail's.
    std::vector<std::string> keptLines() const
    {
        std::vector<std::string> lines{"ann: 3", "bob: 4"};
        std::istringstream tail(GetParam().kept.substr(GetParam().kept.empty() ? 0 : 1));
        for (std::string line; std::getline(tail, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

// A win after it: the torn part, and only that, is gone, and the record follows what is kept.
TEST_P(LeftJournal, AWinPutsTheFileBackExactlyThenAppends)
{
    winAs("new");
    const std::string kept = kBefore + GetParam().kept;
    EXPECT_EQ(readTextFile(scoreFile()), kept + (kept.back() == '\n' ? "" : "\n") + "new: 1\n");
    EXPECT_FALSE(fs::exists(journal()));
}

// The board never shows the torn part, and puts the file back as a win would.
TEST_P(LeftJournal, TheBoardNeverShowsTheTornPart)
{
    Session session("", "2\n");
    const std::string transcript = session.run(scoreBoard);
    std::string listed;
    const std::vector<std::string> lines = keptLines();
    for (std::size_t slot = 0; slot < 10; ++slot) {
        listed += (slot < lines.size() ? lines[slot] : "") + "\n";
    }
    EXPECT_EQ(transcript, "{bell}{clear}" + listed + text::kQuestion + "{type 2}{clear}");
    EXPECT_EQ(readFile(scoreFile()), kBefore + GetParam().kept);
    EXPECT_FALSE(fs::exists(journal()));
}

INSTANTIATE_TEST_SUITE_P(States, LeftJournal, ::testing::ValuesIn(kJournals), CaseName());

class ScoreFileEdges : public InFreshFolder {};

#ifndef _WIN32  // file modes are POSIX's
// Where the torn part cannot be cut away (a file this user may only read), the board still
// hides it, and the journal stays for a use that may.
TEST_F(ScoreFileEdges, TornPartOfAReadOnlyFileIsHiddenAndItsJournalKept)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root, which writes to a read-only file";
    }
    writeFile(scoreFile(), kBefore + "\nol");
    writeFile(scoreFile() + "-journal", journalFor(kBefore.size(), kRecord));
    ASSERT_EQ(::chmod(scoreFile().c_str(), 0444), 0);
    Session session("", "2\n");
    const std::string transcript = session.run(scoreBoard);
    EXPECT_EQ(transcript.substr(0, 30), "{bell}{clear}ann: 3\nbob: 4\n\n\n\n");
    EXPECT_EQ(readFile(scoreFile()), kBefore + "\nol");
    EXPECT_TRUE(fs::exists(scoreFile() + "-journal"));
}
#endif

// Past 4 GiB (a sparse file, on every architecture): the board reads its first lines and a win
// appends at its end.
TEST_F(ScoreFileEdges, FilePastFourGibibytes)
{
    constexpr std::uintmax_t kFar = (std::uintmax_t{1} << 32) + 5;
    std::string records;
    for (int i = 1; i <= 12; ++i) {
        records += "r" + std::to_string(i) + ": " + std::to_string(i) + "\n";
    }
    writeFile(scoreFile(), records);
    fs::resize_file(scoreFile(), kFar);
    {
        std::fstream end(scoreFile(), std::ios::in | std::ios::out | std::ios::binary);
        end.seekp(static_cast<std::streamoff>(kFar - 1));
        end.put('\n');
    }
    Session board("", "2\n");
    EXPECT_EQ(board.run(scoreBoard).substr(0, 13 + records.find("r11")),
              "{bell}{clear}" + records.substr(0, records.find("r11")));
    winAs("far");
    const std::string record = "far: 1" + std::string(score_file::kLineEnd);
    EXPECT_EQ(fs::file_size(scoreFile()), kFar + record.size());
    std::ifstream file(scoreFile(), std::ios::binary);
    file.seekg(static_cast<std::streamoff>(kFar - 1));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "\n" + record);
}

#ifndef _WIN32  // a link is made by any user on POSIX only
// A score.txt that is a link (the scores kept elsewhere) is written through, and nothing of the
// file it leads to is changed but the record appended.
TEST_F(ScoreFileEdges, LinkIsWrittenThroughAndItsFileKeptWhole)
{
    const std::string elsewhere = scoreFile() + ".kept";
    writeFile(elsewhere, "root:x:0:0\nlast line");
    fs::create_symlink(elsewhere, scoreFile());
    winAs("new");
    EXPECT_TRUE(fs::is_symlink(scoreFile()));
    EXPECT_EQ(readFile(elsewhere), "root:x:0:0\nlast line\nnew: 1\n");
}
#endif

// A delete deletes what the board showed: a file that changed since (another copy's win) is
// kept, and the board is to be shown again.
TEST_F(ScoreFileEdges, DeleteKeepsAFileThatChangedSinceItWasShown)
{
    writeFile(scoreFile(), "old: 1\n");
    Session session("", "");
    score_file::Stream stream;
    const score_file::Board shown = score_file::readFirstLines(stream);
    ASSERT_TRUE(shown.lines);
    std::ofstream(scoreFile(), std::ios::app | std::ios::binary) << "new: 2\n";
    EXPECT_EQ(score_file::remove(shown.shown).outcome, score_file::Outcome::changed);
    EXPECT_EQ(readFile(scoreFile()), "old: 1\nnew: 2\n");
    const score_file::Board again = score_file::readFirstLines(stream);
    EXPECT_EQ(score_file::remove(again.shown).outcome, score_file::Outcome::done);
    EXPECT_FALSE(fs::exists(scoreFile()));
}

#ifndef _WIN32  // a folder's modes are POSIX's
TEST_F(ScoreFileEdges, DeleteThatFailsIsSaidSo)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root, which may delete from a read-only folder";
    }
    writeFile(scoreFile(), "ann: 3\n");
    const std::string folder = scoreFile().substr(0, scoreFile().rfind('/'));
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    Session session("", "1\n");
    const std::string transcript = session.run(scoreBoard);
    ::chmod(folder.c_str(), 0755);
    EXPECT_NE(
        transcript.find(
            "{type 1}Plik wynikow nie usuniety (brak uprawnien)|The score file was not removed " "(permission denied)\n{pause 2000}{clear}"),
        std::string::npos);
    EXPECT_EQ(readFile(scoreFile()), "ann: 3\n");
}
#endif

}  // namespace
}  // namespace kestro::testing

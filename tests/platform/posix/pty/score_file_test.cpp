#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "console/shown_text.h"
#include "expected_screens.h"
#include "live_game.h"
#include "peak_memory.h"

// Hostile score files under the real program on a terminal: the board shows each line made
// harmless, nothing of the file drives the terminal, and a win after it never glues its
// record to an old line nor changes one.
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

enum class Kind {
    contents,    // a plain file holding the contents
    sparse,      // a plain file of kSparseSize bytes, all of them 0, none on the disk
    folder,      // a folder named score.txt
    unreadable,  // a plain file with no rights at all
    fullDevice,  // a link to /dev/full
};

struct HostileFile {
    const char* name;
    Kind kind;
    std::string contents;
};

std::string garbage()
{
    std::string bytes;
    unsigned state = 2016;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>((state >> 16) & 0xff);
    }
    return bytes;
}

constexpr std::uintmax_t kSparseSize = std::uintmax_t{1} << 28;
const std::string kGiantLine(std::size_t{1} << 25, 'a');

// A line of the file as the board may show it: its first 4096 bytes (no case here cuts a
// character), without the CR of a CR LF line end, and shown as a typed line is shown (the scripted
// board's tests have that rule's cases): here, what the terminal gets is checked to be that.
std::string harmless(std::string line)
{
    constexpr std::size_t kKept = 4096;
    if (line.size() > kKept) {
        line.resize(kKept);
    } else if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    std::string shown;
    io::text::showAsEchoed(line, [&](std::string_view piece) { shown += piece; });
    return shown;
}

// The board's ten slots for a file: its first ten lines, a last one without its line end too.
std::string boardLines(const std::string& contents)
{
    std::string shown;
    std::size_t start = 0;
    int lines = 0;
    for (; lines < 10 && start < contents.size(); ++lines) {
        const std::size_t end = std::min(contents.find('\n', start), contents.size());
        shown += harmless(contents.substr(start, end - start)) + "\n";
        start = end + 1;
    }
    return shown + std::string(static_cast<std::size_t>(10 - lines), '\n');
}

// What a win adds after the contents: the line end a last line lacks, then its record.
std::string appended(const std::string& contents, const std::string& record)
{
    return (contents.empty() || contents.back() == '\n' ? "" : "\n") + record;
}

// clang-format off
const std::vector<HostileFile> kFiles = {
    {"BinaryGarbage", Kind::contents, garbage()},
    {"EscapeSequences", Kind::contents,
     "\x1b[2J\x1b[H: 1\n\x1b[31mred\x1b[0m: 2\n\x1b]0;title\a: 3\n\x1b" "c: 4\ntab\there: 5\ndel\x7f: 6\n"},
    {"CrLfLines", Kind::contents, "Ala: 3\r\nOla: 12\r\n"},
    {"NoFinalLineEnd", Kind::contents, "Ala: 3\nOla: 12"},
    {"C1Controls", Kind::contents, "a\x9b" "2J\x9d" "0;t\x9c: 1\n\xc2\x9b" "31mred\xc2\x9f: 2\nZ\xc3\xb3\xc5\x82w: 3\n"},
    {"GiantLine", Kind::contents, kGiantLine + "\nOla: 12\n"},
    {"SparseFile", Kind::sparse, ""},
    {"FolderNamedScoreTxt", Kind::folder, ""},
    {"UnreadableFile", Kind::unreadable, "Ala: 3\n"},
    {"LinkToAFullDevice", Kind::fullDevice, ""},
};
// clang-format on

struct ScoreFile : ::testing::TestWithParam<HostileFile> {};

TEST_P(ScoreFile, TheBoardShowsItHarmlesslyAndAWinAfterItKeepsEveryRecordWhole)
{
    const HostileFile& hostile = GetParam();
    bool readsWithoutPermission = false;
    LiveGame game(kTerminal, Launch().preparing([&](const TemporaryFolder& folder) {
        const std::string path = folder.file("score.txt");
        switch (hostile.kind) {
        case Kind::contents:
            writeFile(path, hostile.contents);
            break;
        case Kind::sparse:
            writeFile(path, "");
            fs::resize_file(path, kSparseSize);
            break;
        case Kind::folder:
            fs::create_directory(path);
            break;
        case Kind::unreadable:
            writeFile(path, hostile.contents);
            fs::permissions(path, fs::perms::none);
            readsWithoutPermission = std::ifstream(path).is_open();
            break;
        case Kind::fullDevice:
            fs::create_symlink("/dev/full", path);
            break;
        }
    }));
    if (readsWithoutPermission) {
        GTEST_SKIP() << "these tests run with rights that read a file without read permission (root)";
    }
    const std::string path = game.file("score.txt");

    ASSERT_TRUE(game.reachesFirstMenu());
    game->send("5");
    std::string board = kClearMark + "\a" + kClearMark;
    if (hostile.kind == Kind::contents || hostile.kind == Kind::sparse) {
        // The sparse file is one line of zero bytes without a line end, each one shown as '?'.
        board += (hostile.kind == Kind::sparse ? std::string(4096, '?') + std::string(10, '\n')
                                               : boardLines(hostile.contents)) +
                 kQuestion;
        ASSERT_TRUE(game.shows(board, game.menuEnd));
        game->send("2\r");
        board += echoed("2");
    } else {
        board += kNotFound;
    }
    board += kClearMark + kMainMenu;
    ASSERT_TRUE(game.shows(board, game.menuEnd));
    ASSERT_TRUE(game->waitUntilReading(5s));

    std::size_t from = game->output().size();
    const auto attempts = winAGame(game.program(), kTerminal, "Ola", from);
    ASSERT_TRUE(attempts) << game.outputFrom(game.menuEnd);
    const std::string record = "Ola: " + std::to_string(*attempts) + "\n";
    const bool notAFile = hostile.kind == Kind::folder || hostile.kind == Kind::fullDevice;
    EXPECT_EQ(game.outputFrom(game.menuEnd).find("Score not saved (not a plain file)") != std::string::npos, notAFile);
    switch (hostile.kind) {
    case Kind::contents:
        EXPECT_EQ(readFile(path), hostile.contents + appended(hostile.contents, record));
        break;
    case Kind::sparse: {
        std::ifstream file(path, std::ios::binary);
        file.seekg(static_cast<std::streamoff>(kSparseSize));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "\n" + record);
        EXPECT_EQ(fs::file_size(path), kSparseSize + 1 + record.size());
        break;
    }
    case Kind::folder:
        EXPECT_TRUE(fs::is_directory(path));
        EXPECT_TRUE(fs::is_empty(path));
        break;
    case Kind::unreadable:
        fs::permissions(path, fs::perms::owner_read);
        EXPECT_EQ(readFile(path), hostile.contents);
        break;
    case Kind::fullDevice:
        EXPECT_EQ(fs::read_symlink(path), "/dev/full");
        break;
    }
    const long peak = peakKilobytes(game->pid());
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, kFlatPeakKilobytes);
}

INSTANTIATE_TEST_SUITE_P(Hostile, ScoreFile, ::testing::ValuesIn(kFiles), CaseName());

}  // namespace
}  // namespace kestro::testing

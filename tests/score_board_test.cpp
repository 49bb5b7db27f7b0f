#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "screens.h"
#include "session.h"

namespace kestro::testing {
namespace {

const std::string kNotFound = "{bell}{clear}" + text::kNotFound + "{pause 1100}{clear}";

// The board listing the given lines in its ten slots, then asking its question.
std::string board(const std::vector<std::string>& shown)
{
    std::string screen = "{bell}{clear}";
    for (std::size_t slot = 0; slot < 10; ++slot) {
        screen += (slot < shown.size() ? shown[slot] : "") + "\n";
    }
    return screen + text::kQuestion;
}

const std::string kHintScreen = transcript(text::kHintMenu);

const std::string kHintText =
    "{clear} 1menu=#, #menu=7, wait...  and enter comands: inf, showacat, bomb, pozdrowienia{pause 8000}{clear}";

class ScoreBoard : public InFreshFolder {
protected:
    // One visit of the board with the given typed lines.
    std::string visit(const std::string& lines)
    {
        Session session("", lines);
        session.state.hOut = console().outputHandle();
        return session.run(scoreBoard);
    }
};

TEST_F(ScoreBoard, NoFileGivesOnlyTheMessage)
{
    EXPECT_EQ(visit("2\n"), kNotFound);
}

struct FileCase {
    const char* name;
    std::string contents;
    std::vector<std::string> shown;
};

class ScoreBoardFile : public ScoreBoard, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ScoreBoardFile, ShowsTheFirstTenLines)
{
    writeFile(scoreFile(), GetParam().contents);
    EXPECT_EQ(visit("2\n"), board(GetParam().shown) + "{type 2}{clear}");
}

std::string records(int count)
{
    std::string contents;
    for (int i = 1; i <= count; ++i) {
        contents += "player" + std::to_string(i) + ": " + std::to_string(i) + "\n";
    }
    return contents;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, ScoreBoardFile,
    ::testing::Values(
        FileCase{"Empty", "", {}},
        FileCase{"ThreeRecords", "ann: 3\nbob: 12\n: 1\n", {"ann: 3", "bob: 12", ": 1"}},
        FileCase{"TwelveRecordsShowTheOldestTen", records(12),
                 {"player1: 1", "player2: 2", "player3: 3", "player4: 4", "player5: 5", "player6: 6", "player7: 7",
                  "player8: 8", "player9: 9", "player10: 10"}},
        FileCase{"EmptyLinesCount", "\nann: 3\n\n", {"", "ann: 3", ""}},
        // A last line without its line end is a record torn by a copy that died writing it.
        // As many editors save a file: its last line is a record all the same.
        FileCase{"LastLineWithoutLineEnd", "ann: 3\nbob: 4", {"ann: 3", "bob: 4"}},
        FileCase{"LastCrLfLineWithoutLineEnd", "adam: 5\r\nbeata: 6", {"adam: 5", "beata: 6"}},
        FileCase{"LastLineEndingInALoneCr", "adam: 5\r", {"adam: 5"}},
        FileCase{"LongLastLineWithoutLineEnd", "ann: 3\n" + std::string(100000, 'k'), {"ann: 3", std::string(4096, 'k')}},
        FileCase{"OnlyLineWithoutLineEnd", "bob: 4", {"bob: 4"}},
        FileCase{"LastLineOfTheKeptLengthWithoutLineEnd", std::string(4096, 'k'), {std::string(4096, 'k')}},
        FileCase{"CarriageReturnLineEnds", "ann: 3\r\nbob: 4\r\n", {"ann: 3", "bob: 4"}},
        FileCase{"LineOfTheKeptLength", std::string(4096, 'k') + "\nann: 3\n", {std::string(4096, 'k'), "ann: 3"}},
        // Only the start of a longer line is shown; the rest of it is skipped, the next line
        // is the next record.
        FileCase{"LongerLineShowsItsStart", std::string(5000, 'k') + "\nann: 3\n", {std::string(4096, 'k'), "ann: 3"}},
        FileCase{"LongLinesCountAsOneEach", std::string(12, '\n') + std::string(100000, 'k') + "\n",
                 std::vector<std::string>(10, "")},
        FileCase{"LongCrLfLine", std::string(4096, 'k') + "\r\nann: 3\r\n", {std::string(4096, 'k'), "ann: 3"}},
        // A cut never ends inside a character: one that does not fit whole is left out whole.
        FileCase{"CutBeforeATwoByteCharacter", std::string(4095, 'k') + "\xc5\x82z\n", {std::string(4095, 'k')}},
        FileCase{"CutBeforeAFourByteCharacter", std::string(4093, 'k') + "\xf0\x9f\x90\x88\n", {std::string(4093, 'k')}},
        FileCase{"CutAfterAWholeCharacter", std::string(4094, 'k') + "\xc5\x82z\n", {std::string(4094, 'k') + "\xc5\x82"}}),
    CaseName());
// clang-format on

// So many combining acute accents.
std::string marks(int count)
{
    std::string acutes;
    for (int i = 0; i < count; ++i) {
        acutes += "\xcc\x81";
    }
    return acutes;
}

// Text from the file as every platform shows it, whatever its output is: as the line editor
// shows a typed line.
struct FilterCase {
    const char* name;
    std::string line;
    std::string shown;
};

class ScoreBoardFilter : public ScoreBoard, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ScoreBoardFilter, ShowsNothingThatDrivesTheTerminal)
{
    writeFile(scoreFile(), GetParam().line + "\n");
    EXPECT_EQ(visit("2\n"), board({GetParam().shown}) + "{type 2}{clear}");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, ScoreBoardFilter,
    ::testing::Values(
        FilterCase{"C0ControlsAndDel", "\x1b[2J\x1b]0;owned\x07: 1 t\tab\x7f", "?[2J?]0;owned?: 1 t?ab?"},
        FilterCase{"PolishNick", "Z\xc3\xb3\xc5\x82w \xc5\xbc\xc3\xb3\xc5\x82w: 5", "Z\xc3\xb3\xc5\x82w \xc5\xbc\xc3\xb3\xc5\x82w: 5"},
        FilterCase{"OtherScripts", "\xe2\x82\xac \xf0\x9f\x90\x88 \xef\xbf\xbd", "\xe2\x82\xac \xf0\x9f\x90\x88 \xef\xbf\xbd"},
        // C1 controls: the single bytes a terminal may take for CSI, OSC and ST, and the same
        // characters encoded in UTF-8 (U+0080, U+009B, U+009F), each one character.
        FilterCase{"C1Controls", "a\x9b" "2Jb\x9d" "0;t\x9c c\xc2\x80\xc2\x9b" "2J\xc2\x9f", "a?2Jb?0;t? c??2J?"},
        // Bidirectional controls (an override, an isolate, a mark) would reorder what follows on
        // the board; noncharacters are no text. Each is one '?'.
        FilterCase{"BidiControlsAndNoncharacters",
                   "\xe2\x80\xae" "evil\xe2\x80\xac \xe2\x81\xa7x\xe2\x81\xa9 \xe2\x80\x8f \xef\xbf\xbe\xef\xbf\xbf\xef\xb7\x90\xf0\x9f\xbf\xbf: 1",
                   "?evil? ?x? ? ????: 1"},
        FilterCase{"InvalidBytes", "\xff\xfe \xc3\x28 \xe2\x82 \x80", "?? ?( ?? ?"},
        // Overlong forms (of '/' and of NUL), a surrogate half and a code point past U+10FFFF.
        FilterCase{"NotValidUtf8", "\xc0\xaf \xe0\x80\x80 \xed\xa0\x80 \xf4\x90\x80\x80", "?? ??? ??? ????"},
        FilterCase{"CutAtTheEnd", "ok \xc5", "ok ?"},
        // The last code point, U+10FFFF, is valid UTF-8 but a noncharacter.
        FilterCase{"LargestCharacters", "\xf4\x8f\xbf\xbf \xc2\xa0 \xdf\xbf", "? \xc2\xa0 \xdf\xbf"},
        FilterCase{"ArabicLetterMark", "a\xd8\x9c" "b: 2", "a?b: 2"},
        // Combining marks: one with nothing before it is a '?'; a letter carries at most 30.
        FilterCase{"LeadingMark", "\xcc\x81mark: 7", "?mark: 7"},
        FilterCase{"FortyMarks", "e" + marks(40) + ": 7", "e" + marks(30) + std::string(10, '?') + ": 7"}),
    CaseName());
// clang-format on

struct AnswerCase {
    const char* name;
    std::string lines;
    std::string afterQuestion;
    bool fileKept;
};

class ScoreBoardAnswer : public ScoreBoard, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ScoreBoardAnswer, ActsOnTheAnswer)
{
    writeFile(scoreFile(), "ann: 3\n");
    EXPECT_EQ(visit(GetParam().lines), board({"ann: 3"}) + GetParam().afterQuestion);
    EXPECT_EQ(readTextFile(scoreFile()), GetParam().fileKept ? "ann: 3\n" : "");
}

const std::string kNoSuchAnswer = text::kNoSuchAnswer + "{pause 2000}{clear}";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Answers, ScoreBoardAnswer,
    ::testing::Values(AnswerCase{"Keep", "2\n", "{type 2}{clear}", true},
                      AnswerCase{"Delete", "1\n", "{type 1}{clear}", false},
                      // The first pause takes the line end of the answer, the others wait for Enter.
                      AnswerCase{"Hint", "7\n\n\n", "{type 7}" + kHintScreen + "{type }{type }" + kHintText, true},
                      AnswerCase{"HintWithLeadingZero", "07\n\n\n", "{type 07}" + kHintScreen + "{type }{type }" + kHintText, true},
                      AnswerCase{"Unlisted", "3\n", "{type 3}" + kNoSuchAnswer, true},
                      AnswerCase{"Words", "yes\n", "{type yes}" + kNoSuchAnswer, true},
                      AnswerCase{"Negative", "-1\n", "{type -1}" + kNoSuchAnswer, true}),
    CaseName());
// clang-format on

TEST_F(ScoreBoard, VisitsInARowAndAWinBetweenBehaveAsTheFirst)
{
    writeFile(scoreFile(), "ann: 3\n");
    const long long start = 1'000'000'000;
    // Board, board, then an English easy game won at once (the clock reads start + 2 then),
    // then the board again, which shows the new record.
    Session session("55215", "2\n2\n" + std::to_string(secretAt(start + 2, 100)) + "\n\nbob\n\n2\n", start);
    const std::string transcript = session.play();
    const std::string firstBoard = "{key 5}{clear}" + board({"ann: 3"}) + "{type 2}{clear}";
    EXPECT_EQ(transcript.substr(0, (kSplash + kMenu + firstBoard + kMenu + firstBoard).size()),
              kSplash + kMenu + firstBoard + kMenu + firstBoard);
    EXPECT_NE(transcript.find("{key 5}{clear}" + board({"ann: 3", "bob: 1"}) + "{type 2}{clear}"), std::string::npos);
    EXPECT_EQ(readTextFile(scoreFile()), "ann: 3\nbob: 1\n");
}

TEST_F(ScoreBoard, AfterDeletingTheNextVisitFindsNothingAndTheNextWinStartsAFile)
{
    writeFile(scoreFile(), "ann: 3\n");
    const long long start = 1'000'000'000;
    Session session("5521", "1\n" + std::to_string(secretAt(start + 3, 100)) + "\n\nbob\n\n", start);
    const std::string transcript = session.play();
    EXPECT_NE(transcript.find("{type 1}{clear}" + kMenu + "{key 5}{clear}" + kNotFound + kMenu), std::string::npos);
    EXPECT_EQ(readTextFile(scoreFile()), "bob: 1\n");
}

TEST_F(ScoreBoard, FolderNamedLikeTheFileIsNoScoreFile)
{
    ASSERT_TRUE(std::filesystem::create_directory(scoreFile()));
    EXPECT_EQ(visit("2\n"), kNotFound);
}

}  // namespace
}  // namespace kestro::testing

#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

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

void PrintTo(const FileCase& fileCase, std::ostream* out)
{
    *out << fileCase.name;
}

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

INSTANTIATE_TEST_SUITE_P(
    Files, ScoreBoardFile,
    ::testing::Values(
        FileCase{"Empty", "", {}},
        FileCase{"ThreeRecords", "ann: 3\nbob: 12\n: 1\n", {"ann: 3", "bob: 12", ": 1"}},
        FileCase{"TwelveRecordsShowTheOldestTen", records(12),
                 {"player1: 1", "player2: 2", "player3: 3", "player4: 4", "player5: 5", "player6: 6", "player7: 7",
                  "player8: 8", "player9: 9", "player10: 10"}},
        FileCase{"EmptyLinesCount", "\nann: 3\n\n", {"", "ann: 3", ""}},
        FileCase{"LastLineWithoutLineEnd", "ann: 3\nbob: 4", {"ann: 3", "bob: 4"}},
        FileCase{"CarriageReturnLineEnds", "ann: 3\r\nbob: 4\r\n", {"ann: 3", "bob: 4"}},
        FileCase{"ControlCharactersAreMasked", "\x1b[2J\x1b]0;owned\x07: 1\nt\tab\x7f: 2\n",
                 {"?[2J?]0;owned?: 1", "t?ab?: 2"}},
        FileCase{"OtherBytesAsTheyStand", "\xc5\xbc\xc3\xb3\xc5\x82w \xff: 5\n", {"\xc5\xbc\xc3\xb3\xc5\x82w \xff: 5"}}),
    [](const auto& test) { return std::string(test.param.name); });

struct AnswerCase {
    const char* name;
    std::string lines;
    std::string afterQuestion;
    bool fileKept;
};

void PrintTo(const AnswerCase& answerCase, std::ostream* out)
{
    *out << answerCase.name;
}

class ScoreBoardAnswer : public ScoreBoard, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ScoreBoardAnswer, ActsOnTheAnswer)
{
    writeFile(scoreFile(), "ann: 3\n");
    EXPECT_EQ(visit(GetParam().lines), board({"ann: 3"}) + GetParam().afterQuestion);
    EXPECT_EQ(readFile(scoreFile()), GetParam().fileKept ? "ann: 3\n" : "");
}

const std::string kNoSuchAnswer = text::kNoSuchAnswer + "{pause 2000}{clear}";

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
    [](const auto& test) { return std::string(test.param.name); });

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
    EXPECT_EQ(readFile(scoreFile()), "ann: 3\nbob: 1\n");
}

TEST_F(ScoreBoard, AfterDeletingTheNextVisitFindsNothingAndTheNextWinStartsAFile)
{
    writeFile(scoreFile(), "ann: 3\n");
    const long long start = 1'000'000'000;
    Session session("5521", "1\n" + std::to_string(secretAt(start + 3, 100)) + "\n\nbob\n\n", start);
    const std::string transcript = session.play();
    EXPECT_NE(transcript.find("{type 1}{clear}" + kMenu + "{key 5}{clear}" + kNotFound + kMenu), std::string::npos);
    EXPECT_EQ(readFile(scoreFile()), "bob: 1\n");
}

TEST_F(ScoreBoard, FolderNamedLikeTheFileIsNoScoreFile)
{
    ASSERT_EQ(::mkdir(scoreFile().c_str(), 0755), 0);
    EXPECT_EQ(visit("2\n"), kNotFound);
}

}  // namespace
}  // namespace kestro::testing

#include "command_line.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"

namespace kestro {
namespace {

enum class Answer { play, usage, version };

struct ArgumentsCase {
    const char* name;
    std::vector<std::string_view> arguments;
    Answer answer;
};

const std::vector<ArgumentsCase> kCases = {
    {"NoArguments", {}, Answer::play},
    {"Help", {"--help"}, Answer::usage},
    {"ShortHelp", {"-h"}, Answer::usage},
    {"Version", {"--version"}, Answer::version},
    {"AnyOtherArgumentIsIgnored", {"--level=hard"}, Answer::play},
    {"AnEmptyArgumentIsIgnored", {""}, Answer::play},
    {"OnlyTheWholeWordCounts", {"--helpful", "-hv", "--versions", "-help", "help"}, Answer::play},
    {"CaseCounts", {"--HELP", "-H", "--Version"}, Answer::play},
    {"NoOtherShortOptions", {"-v", "-V", "-?"}, Answer::play},
    {"AfterOtherArguments", {"foo", "-h"}, Answer::usage},
    {"TheFirstAskedCounts", {"--version", "--help"}, Answer::version},
    {"TheFirstAskedCountsTheOtherWay", {"-h", "--version"}, Answer::usage},
};

struct Arguments : ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(Arguments, AnswerHelpAndVersionAndLeaveTheRestToTheGame)
{
    const auto answer = answerToArguments(GetParam().arguments, "the manual");
    switch (GetParam().answer) {
    case Answer::play:
        EXPECT_FALSE(answer) << *answer;
        break;
    case Answer::usage:
        EXPECT_EQ(answer, usageText("the manual"));
        break;
    case Answer::version:
        EXPECT_EQ(answer, versionText());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Arguments, ::testing::ValuesIn(kCases), kestro::testing::CaseName());

struct AccessibleCase {
    const char* name;
    std::vector<std::string_view> arguments;
    const char* environmentValue;
    bool accessible;
};

const std::vector<AccessibleCase> kAccessibleCases = {
    {"Neither", {}, nullptr, false},
    {"Option", {"--accessible"}, nullptr, true},
    {"OptionAmongOthers", {"foo", "--accessible", "bar"}, nullptr, true},
    {"OnlyTheWholeWord", {"--accessibles", "-accessible", "accessible", "--ACCESSIBLE"}, nullptr, false},
    {"VariableSetToOne", {}, "1", true},
    {"VariableSetToAnyWord", {}, "no", true},
    {"VariableSetEmpty", {}, "", false},
    {"VariableEmptyOptionGiven", {"--accessible"}, "", true},
};

struct AccessibleArguments : ::testing::TestWithParam<AccessibleCase> {};

TEST_P(AccessibleArguments, AskForTheAccessibleModeByOptionOrVariable)
{
    EXPECT_EQ(asksForAccessibleMode(GetParam().arguments, GetParam().environmentValue), GetParam().accessible);
    // The option plays the game: it is not an answer instead of playing.
    EXPECT_FALSE(answerToArguments(GetParam().arguments, "the manual"));
}

INSTANTIATE_TEST_SUITE_P(Table, AccessibleArguments, ::testing::ValuesIn(kAccessibleCases),
                         kestro::testing::CaseName());

TEST(Version, IsTheProjectsVersion)
{
    EXPECT_EQ(versionText(), "kestro " KESTRO_VERSION "\n");
}

// Says in both languages what the game is, that it takes no arguments, where the scores go and
// where the manual is; plain ASCII lines that fit a terminal of 80 columns.
TEST(Usage, SaysWhatANewUserNeedsInBothLanguages)
{
    const std::string usage = usageText("man 6 kestro");
    for (const char* said : {"zgadnij liczbe | guess the number", "nie przyjmuje\nargumentow", "It takes no arguments",
                             "score.txt w biezacym katalogu", "score.txt in the current directory",
                             "Instrukcja: man 6 kestro\n", "Manual: man 6 kestro\n", "--help, -h", "--version",
                             "--accessible", "KESTRO_ACCESSIBLE=1", "dla czytnika ekranu", "for a screen reader"}) {
        EXPECT_NE(usage.find(said), std::string::npos) << said;
    }
    EXPECT_NE(usageText("kestro-manual.txt").find("Manual: kestro-manual.txt\n"), std::string::npos);
    ASSERT_FALSE(usage.empty());
    EXPECT_EQ(usage.back(), '\n');
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LT(line.size(), 80U) << line;
        for (const char c : line) {
            EXPECT_TRUE(c >= ' ' && c <= '~') << line;
        }
    }
}

}  // namespace
}  // namespace kestro

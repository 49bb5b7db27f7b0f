/*
 * Checks what the program makes of its command line: a help or version text, a request for the
 * accessible mode, or nothing, so that the game starts. Two tables of cases drive the
 * parameterised tests, which share one set of manual names and one fixed choice of letters. Those
 * tests compare an answer with what usageText and versionText return, so they prove which text is
 * chosen, not what it says. The plain tests after them check the wording, the line width and the
 * ASCII fallback.
 */
#include "command_line.h"

#include <algorithm>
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

// Arguments that match no option are passed over, and the first match decides: "foo", "-h" gives
// the usage, while "--version", "--help" gives the version.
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

const Manuals kManuals{"the manual", "podrecznik"};

// Handed over as a function, not called here. It has to agree with the letters the usage case
// expects, or the two texts would differ in their Polish.
PolishLetters lettersOfATerminal()
{
    return PolishLetters::utf8;
}

TEST_P(Arguments, AnswerHelpAndVersionAndLeaveTheRestToTheGame)
{
    const auto answer = answerToArguments(GetParam().arguments, kManuals, lettersOfATerminal);
    switch (GetParam().answer) {
    case Answer::play:
        // The streamed part is evaluated only when the check fails, which is when there is an
        // answer to dereference.
        EXPECT_FALSE(answer) << *answer;
        break;
    case Answer::usage:
        EXPECT_EQ(answer, usageText(kManuals, PolishLetters::utf8));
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
    // Null stands for a variable that is not set, "" for one set to nothing; the table expects
    // neither to turn the mode on, but any other value does, even "no".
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
    EXPECT_FALSE(answerToArguments(GetParam().arguments, kManuals, lettersOfATerminal));
}

INSTANTIATE_TEST_SUITE_P(Table, AccessibleArguments, ::testing::ValuesIn(kAccessibleCases),
                         kestro::testing::CaseName());

TEST(Version, IsTheProjectsVersion)
{
    // The three pieces are joined as adjacent literals, so KESTRO_VERSION must itself be a quoted
    // string.
    EXPECT_EQ(versionText(), "kestro " KESTRO_VERSION "\n");
}

// Says in both languages what the game is, that it takes no arguments, where the scores go and
// where the manual in each language is; lines that fit a terminal of 80 columns.
TEST(Usage, SaysWhatANewUserNeedsInBothLanguages)
{
    const std::string usage = usageText({"man 6 kestro", "man -L pl 6 kestro"}, PolishLetters::utf8);
    // The pieces with a line break inside also fix where the text wraps, and the two manual lines
    // show that the first name goes to the English line and the second to the Polish one.
    for (const char* said : {"zgadnij liczbę | guess the number", "nie przyjmuje\nargumentów", "It takes no arguments",
                             "score.txt w bieżącym katalogu", "score.txt in the current directory",
                             "Instrukcja: man -L pl 6 kestro\n", "Manual: man 6 kestro\n", "--help, -h", "--version",
                             "--accessible", "KESTRO_ACCESSIBLE=1", "dla czytnika ekranu", "for a screen reader"}) {
        EXPECT_NE(usage.find(said), std::string::npos) << said;
    }
    const std::string windows = usageText({"kestro-manual.txt", "kestro-manual-pl.txt"}, PolishLetters::utf8);
    EXPECT_NE(windows.find("Manual: kestro-manual.txt\n"), std::string::npos);
    EXPECT_NE(windows.find("Instrukcja: kestro-manual-pl.txt\n"), std::string::npos);
    // Stops the test here on an empty text, as back() on an empty string is undefined.
    ASSERT_FALSE(usage.empty());
    EXPECT_EQ(usage.back(), '\n');
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) {
        // Counts characters, not bytes, by skipping UTF-8 continuation bytes: "ę" is C4 99, of
        // which only C4 counts, so it takes one column.
        const auto columns = std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; });
        EXPECT_LT(columns, 80) << line;
    }
}

// Where the terminal shows no UTF-8, the same text in plain ASCII, each Polish letter without
// its mark, as the game writes its own Polish.
TEST(Usage, FallsBackToPlainAsciiLetterForLetter)
{
    const Manuals manuals{"man 6 kestro", "man -L pl 6 kestro"};
    const std::string ascii = usageText(manuals, PolishLetters::ascii);
    const std::string utf8 = usageText(manuals, PolishLetters::utf8);
    for (const char* said :
         {"zgadnij liczbe | guess the number", "nie przyjmuje\nargumentow: jezyk i poziom wybiera sie",
          "Wygrane sa dopisywane", "score.txt w biezacym katalogu"}) {
        EXPECT_NE(ascii.find(said), std::string::npos) << said;
    }
    for (const char c : ascii) {
        // Bytes from 0x80 up fail whether char is signed (below ' ') or unsigned (above '~').
        EXPECT_TRUE((c >= ' ' && c <= '~') || c == '\n') << ascii;
    }
    EXPECT_EQ(std::count(ascii.begin(), ascii.end(), '\n'), std::count(utf8.begin(), utf8.end(), '\n'));
    // The English paragraph is the same either way.
    const auto english = [](const std::string& usage) {
        // If this phrase is missing, substr throws and the test fails; if only the end phrase is
        // missing, the piece runs to the end of the text.
        const std::size_t from = usage.find("A number");
        return usage.substr(from, usage.find("kestro --help") - from);
    };
    EXPECT_EQ(english(ascii), english(utf8));
}

// Every Polish letter, capitals too, has its fallback.
TEST(Usage, FallbackKnowsEveryPolishLetter)
{
    // The manual names carry the letters into the text, so the fallback must cover them as well as
    // the fixed wording. Both ź and ż become z, hence the double z at the end.
    const std::string ascii = usageText({"ąćęłńóśźż", "ĄĆĘŁŃÓŚŹŻ"}, PolishLetters::ascii);
    EXPECT_NE(ascii.find("Manual: acelnoszz\n"), std::string::npos) << ascii;
    EXPECT_NE(ascii.find("Instrukcja: ACELNOSZZ\n"), std::string::npos) << ascii;
}

}  // namespace
}  // namespace kestro

/*
 * Checks how screen text drawn with box sides, rules and placing blanks is reduced to its words.
 * Two tables hold input and expected result, and one parameterized test runs over each. Whole
 * lines go through plainLine, which may drop a line altogether. Pieces of a line go through
 * plainPiece, which keeps the blanks in front of words and answers with an empty string where
 * nothing is left.
 */
#include "console/plain_lines.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "case_names.h"

namespace kestro::io {
namespace {

struct LineCase {
    const char* name;
    const char* line;
    // nullopt means the line is dropped; this differs from an empty string, which would still be a
    // line.
    std::optional<std::string> plain;
};

// Rows come in pairs that mark a limit: a long run of dashes drops the whole line, words included,
// but "a -- b" stays. One bar between words becomes a pause, while two bars, or one at an end,
// stay. In "||4. POWROT | RETURN       ||" the sides and padding go, the first number loses its
// dot and the bar turns into ", ", giving "4 POWROT, RETURN".
const LineCase kLineCases[] = {
    {"WordsAlone", "Its too much!", "Its too much!"},
    {"PlacingBlanksGo", "                         MENU        ", "MENU"},
    {"BoxSidesGo", "                ||SELECT | WYBIERZ ||", "SELECT, WYBIERZ"},
    {"BoxSidesGoWithTheirPadding", "                ||1. POLSKI        ||", "1 POLSKI"},
    {"BarBetweenLanguagesIsAPause", "||4. POWROT | RETURN       ||", "4 POWROT, RETURN"},
    {"BarWithoutBlanksIsAPause", "||1. YES|TAK                     ||", "1 YES, TAK"},
    {"OneSideOnly", "||CZY USUNAC", "CZY USUNAC"},
    {"EmptyBoxRowIsDropped", "||                               ||", std::nullopt},
    {"DashRuleIsDropped", "                ---------------------", std::nullopt},
    {"EqualsRuleIsDropped", "                =====================", std::nullopt},
    {"RuleInsideABoxIsDropped", "                ||-----------------||", std::nullopt},
    {"RuleWithACluePastItIsDropped", "                --------------------------1/5/7", std::nullopt},
    {"RuleWithAClueBeforeItIsDropped", "7---------------------------------.", std::nullopt},
    {"BrokenRuleWithWordsIsDropped", "===== ==================eggs!======", std::nullopt},
    {"RuleEndingInAWordIsDropped", "                ----------------good!", std::nullopt},
    {"SignatureMarksGo", "   ~~KESTRO team - creator of the program KESTRO~~",
     "KESTRO team - creator of the program KESTRO"},
    {"OneDashInWordsStays", "KESTRO team - creator", "KESTRO team - creator"},
    {"TwoDashesStay", "a -- b", "a -- b"},
    {"EmptyLineIsDropped", "", std::nullopt},
    {"BlanksAloneAreDropped", "               ", std::nullopt},
    {"TabsArePlacingBlanksToo", "\t||2. NO|NIE ||\t", "2 NO, NIE"},
    {"LineEndInsideIsKept", "Plik wynikow jest zajety|The score file is busy\n",
     "Plik wynikow jest zajety, The score file is busy\n"},
    {"QuestionBeforeTheBar", "CZY USUNAC ZASPIS?|REMOVE SAVE?", "CZY USUNAC ZASPIS?, REMOVE SAVE?"},
    {"TwoBarsStay", "a | b | c", "a | b | c"},
    {"BarAtAnEndStays", "WYBIERZ |", "WYBIERZ |"},
    {"NumbersDotGoes", "12. DOZEN", "12 DOZEN"},
    {"DotInsideANumberStays", "1.5 LITRE", "1.5 LITRE"},
    {"DotAfterAWordStays", "Wylaczanie programu...", "Wylaczanie programu..."},
    {"NumberAloneWithItsDotStays", "7.", "7."},
    {"NumberNotFirstKeepsItsDot", "attempt 3. Next", "attempt 3. Next"},
};

class PlainLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(PlainLine, KeepsTheWordsWithoutTheArt)
{
    EXPECT_EQ(plainLine(GetParam().line), GetParam().plain);
}

// GoogleTest needs each case name to be unique within its table.
INSTANTIATE_TEST_SUITE_P(Table, PlainLine, ::testing::ValuesIn(kLineCases), kestro::testing::CaseName());

struct PieceCase {
    const char* name;
    const char* piece;
    const char* plain;
};

// Leading blanks count here: three before "~~KESTRO team~~" remain three, yet a piece of blanks
// alone becomes empty.
const PieceCase kPieceCases[] = {
    {"LeadingBlanksPartItFromTheLineBefore", " - zgadnij liczbe | guess the number",
     " - zgadnij liczbe, guess the number"},
    {"SignatureKeepsItsIndent", "   ~~KESTRO team~~", "   KESTRO team"},
    {"CursorBlanksAreDropped", "              ", ""},
    {"PromptStays", "Your nick is:", "Your nick is:"},
    {"RuleIsDropped", "=====", ""},
};

class PlainPiece : public ::testing::TestWithParam<PieceCase> {};

TEST_P(PlainPiece, KeepsItsLeadingBlanks)
{
    EXPECT_EQ(plainPiece(GetParam().piece), GetParam().plain);
}

// The prefix Table can serve twice because the suite names differ.
INSTANTIATE_TEST_SUITE_P(Table, PlainPiece, ::testing::ValuesIn(kPieceCases), kestro::testing::CaseName());

}  // namespace
}  // namespace kestro::io

/*
 * Runs the hidden console on typed lines and compares all it shows with screens put together from
 * the constants and helpers below. The first read wants the number 7; the second takes a word that
 * picks the cat, the odd numbers, the bomb or the greeting, and an unmatched word just clears the
 * screen. Further tests reach the console from the main menu and run two of the extras on their
 * own.
 */
#include <string>

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "procedures.h"
#include "screens.h"
#include "session.h"

namespace kestro::testing {
namespace {

// Shown before the first read, so it starts the console's transcript whatever is typed.
const std::string kOpened = "{bell}{clear}";
// Follows an accepted 7 even when the word already stands on the same line, so the five-second
// pause is part of that case too.
const std::string kWaitForCommand = "{clear}{pause 5000}{bell}Enter command";

// Written out with escapes: a raw literal may not end a line in a backslash and blanks.
const std::string kCat =
    "                         ^                    \n"
    "                        ((           /\\_/\\  \n"
    "                         ))         | ^ ^ |   \n"
    "                        ((__________\\  *  /  \n"
    "                        |                |    \n"
    "                        |  _   ____   _  |    \n"
    "                        | | | |    | | | |    \n"
    "                        | | | |    | | | |    \n"
    "                        |_| |_|    |_| |_|    \n"
    "{pause 5000}{clear}";

// The blanks at the line ends are part of the expected screen: an editor that strips them would
// break the bomb cases. The text starts right after the opening parenthesis, so there is no empty
// first line.
const std::string kBombPicture = R"(                                  M    
                                 M     
                         MMMM  MMM     
                        MMMMMMMM       
                       MMMMMMMMMMM     
           MMMMMMMMMMMMMMMMMMMMMMMZ    
       MMMMMMMMMMMMMMMMMMMMMMMMMMMM    
      MMMMMMMMMMMMMMMMMMMMMMMMMMMM     
    7MMMMMMMMMMMMMMMMMMMMMMMMMMMM      
   NMMMMMMMMMMMMMMMMMMMMMMMMMMMM       
  7MMMMMMMMMMMMMMMMMMMMMMMMMMMMMZ      
  MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM      
  MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM     
 OMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM     
 NMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM     
 $MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM     
  MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM$     
  MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM      
   MMMMMMMMMMMMMMMMMMMMMMMMMMMMM       
    MMMMMMMMMMMMMMMMMMMMMMMMMMM$       
     MMMMMMMMMMMMMMMMMMMMMMMMM         
      +MMMMMMMMMMMMMMMMMMMMMD          
         MMMMMMMMMMMMMMMMM             
             8MMMMMMM8                 
)";

std::string bombScreen()
{
    std::string screen = kBombPicture + "{pause 3000}";
    // Eleven steps, since 0 is counted too, and each pause comes before its number.
    for (int count = 10; count >= 0; --count) {
        screen += "{pause 1000}" + std::to_string(count) + "\n";
    }
    return screen + "BOOM!!!\n{pause 4000}{clear}";
}

std::string oddNumbers()
{
    return text::kOddNumbers + "{clear}";
}

const std::string kGreeting = text::kGreeting + "{pause 4000}{clear}";

struct ConsoleCase {
    const char* name;
    std::string lines;
    std::string screen;  // what the console shows after it opened
};

class HiddenConsole : public ::testing::TestWithParam<ConsoleCase> {};

TEST_P(HiddenConsole, RunsTheMatchingExtra)
{
    Session session("", GetParam().lines);
    // The console is called directly, without splash or menu, so the session needs no keys.
    EXPECT_EQ(session.run(hiddenConsole), kOpened + GetParam().screen);
}

// Blanks before the number are skipped and '+007' counts as 7. The word is matched whole and by
// case: 'info' and 'Bomb' only clear the screen. With '7 pozdrowienia' the second read is served
// from the same line, so no second typing mark appears.
INSTANTIATE_TEST_SUITE_P(
    Paths, HiddenConsole,
    ::testing::Values(ConsoleCase{"WrongNumber", "5\n", "{type 5}{clear}"},
                      ConsoleCase{"Letters", "seven\n", "{type seven}{clear}"},
                      ConsoleCase{"Cat", "7\nshowacat\n", "{type 7}" + kWaitForCommand + "{type showacat}" + kCat},
                      ConsoleCase{"Inf", "7\ninf\n", "{type 7}" + kWaitForCommand + "{type inf}" + oddNumbers()},
                      ConsoleCase{"Bomb", "7\nbomb\n", "{type 7}" + kWaitForCommand + "{type bomb}" + bombScreen()},
                      ConsoleCase{"Greeting", "7\npozdrowienia\n",
                                  "{type 7}" + kWaitForCommand + "{type pozdrowienia}" + kGreeting},
                      ConsoleCase{"UnmatchedWord", "7\ndog\n", "{type 7}" + kWaitForCommand + "{type dog}{clear}"},
                      ConsoleCase{"CapitalLetter", "7\nBomb\n", "{type 7}" + kWaitForCommand + "{type Bomb}{clear}"},
                      ConsoleCase{"ExtraLetters", "7\ninfo\n", "{type 7}" + kWaitForCommand + "{type info}{clear}"},
                      ConsoleCase{"DigitWithZerosPlusAndBlanks", "  +007\ninf\n",
                                  "{type   +007}" + kWaitForCommand + "{type inf}" + oddNumbers()},
                      ConsoleCase{"WordOnTheLineOfTheDigit", "7 pozdrowienia\n",
                                  "{type 7 pozdrowienia}" + kWaitForCommand + kGreeting},
                      ConsoleCase{"WordWithBlanksAround", "7\n   bomb   \n",
                                  "{type 7}" + kWaitForCommand + "{type    bomb   }" + bombScreen()}),
    CaseName());

// '#' opens the hidden console from the main menu and '4' the About screen. Just one line is
// typed, so the transcript has a single typing mark.
TEST(HiddenConsoleFromTheMenu, SecondWordStaysForTheNextRead)
{
    // "inf" runs; "more" is left in the line buffer and ends the About pause at once.
    Session session("#4", "7 pozdrowienia more\n");
    // clang-format off
    EXPECT_EQ(session.play(), kSplash + kMenu + "{key #}{clear}" + kOpened + "{type 7 pozdrowienia more}" +
                                  kWaitForCommand + kGreeting + kMenu + "{key 4}{clear}" +
                                  "{bell}{clear}KESTRO 2016-12-18 by the KESTRO team\n\n"
                                  "   ~~KESTRO team - creator of the program KESTRO~~{clear}" +
                                  kMenu + kFarewell);
    // clang-format on
}

// The picture's 3000 ms, eleven counts of 1000 ms and the final 4000 ms add up to 18000.
TEST(Extras, BombTakesEighteenSeconds)
{
    Session session("", "");
    session.run([](MainState&) { kestro::bomb(); });
    EXPECT_EQ(session.backend.elapsedMilliseconds(), 18000);
}

TEST(Extras, InfRunsFromOneToTheLastOddNumberBelowThirtyThousand)
{
    Session session("", "");
    const std::string shown = session.run([](MainState&) { kestro::inf(); });
    EXPECT_EQ(shown.substr(0, 6), "1\n3\n5\n");
    // The 19 characters are two numbers with their line ends, 6 + 6, and the 7 of {clear}. The
    // middle of the list is covered by the Inf case above.
    EXPECT_EQ(shown.substr(shown.size() - 19), "29997\n29999\n{clear}");
}

}  // namespace
}  // namespace kestro::testing

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "expected_screens.h"
#include "screens.h"
#include "session.h"

namespace kestro::testing {
namespace {

// The accessible mode: the same screens as plain lines, without their box art, and a wait for
// Enter said in words. Whole runs compared exactly.

// Plays the whole program in the accessible mode and gives its transcript.
std::string playAccessibly(std::string keys, std::string lines)
{
    Session session(std::move(keys), std::move(lines));
    session.layer.useAccessibleMode(true);
    return session.play();
}

// A clear that leaves a line unended ends it first, for a terminal where a clear clears nothing.
const std::string kPlainSplash = "KESTRO{pause 1000} - zgadnij liczbe, guess the number{pause 1500}\n{clear}";
const std::string kPlainMenu = "{attr 9}MENU\nSELECT, WYBIERZ\n1 POLSKI\n2 ENGLISH\n3 EXIT\n4 ABOUT\n5 SCORES\n";
const std::string kPlainEnglishMenu = "MENU\nCHOICE OF DIFFICULTY LEVEL:\n1 EASY\n2 HARD\n3 EXIT\n4 POWROT, RETURN\n";
const std::string kPlainPolishMenu = "MENU\nWYBIERZ POZIOM TRUDNOSCI\n1 LATWY\n2 TRUDNY\n3 EXIT\n4 POWROT, RETURN\n";
const std::string kPlainQuestion =
    "MENU\nCZY USUNAC ZASPIS?, REMOVE SAVE?\n1 YES, TAK\n2 NO, NIE\n" "Wpisz numer i nacisnij Enter, Type the number and press Enter\n";
const std::string kEnglishPrompt = "{attr 12}I thought a number between 1 to 100, guess what: (It's your ";
const std::string kPolishPrompt = "{attr 12}Pomyslalem liczbe 1-100, zgadnij jaka: (to twoja ";
// The splash has moved the clock on by two seconds when the first game draws its secret.
const long long kStart = 1'000'000'000;
const std::string kSecret = std::to_string(secretAt(kStart + 2, 100));

class AccessibleMode : public InFreshFolder {};

TEST_F(AccessibleMode, EnglishGameBoardAndAboutAsPlainLines)
{
    ASSERT_LT(secretAt(kStart + 2, 100), 99);
    const std::string transcript = playAccessibly("21543", "99\n99\n" + kSecret + "\n\nBob\n\n2\n");
    EXPECT_EQ(
        transcript,
        kPlainSplash + kPlainMenu + "{key 2}{clear}{bell}{clear}" + kPlainEnglishMenu +  //
            "{key 1}{clear}{bell}" + kEnglishPrompt + "1 attempt)\n{type 99}{attr 5}Its too much!\n" + kEnglishPrompt +
            "2 attempt)\n{type 99}{attr 5}Its too much!\n" +  //
            kEnglishPrompt + "3 attempt)\n{type " + kSecret + "}{attr 14}SUPER!!! You win in 3 attempt!!!\n" +
            "Press Enter\n{type }{clear}SCORE:3\nYour nick is:{type Bob}Press Enter\n{type }{clear}" + kPlainMenu +  //
            "{key 5}{clear}{bell}{clear}Bob: 3\n\n\n\n\n\n\n\n\n\n" + kPlainQuestion +                               //
            "{type 2}{clear}" + kPlainMenu +                                                                         //
            // About's pause takes the line end the board's number left, without a wait.
            "{key 4}{clear}{bell}{clear}KESTRO 2016-12-18 by the KESTRO team\n" "   KESTRO team - creator of the program KESTRO{clear}" +
            kPlainMenu + "{key 3}{clear}{bell}Wylaczanie programu...\n{pause 2000}{exit 0}");
}

TEST_F(AccessibleMode, PolishWaitsAreSaidInPolishAndTheHintScreenAsksForEachEnter)
{
    writeFile(scoreFile(), "Bob: 3\n");
    const std::string transcript = playAccessibly("115", "1\n" + kSecret + "\n\nOla\n\n7\n\n\n");
    EXPECT_EQ(
        transcript,
        kPlainSplash + kPlainMenu + "{key 1}{clear}{bell}" + kPlainPolishMenu +  //
            "{key 1}{clear}{bell}" + kPolishPrompt + "1 proba)\n{type 1}{attr 5}Liczba, ktora wpisales jest za mala\n" +
            kPolishPrompt + "2 proba)\n{type " + kSecret + "}{attr 14}SUPER udalo Ci sie!!! w 2 probie\n" +
            "Nacisnij Enter\n{type }{clear}WYNIK:2\nTwoj nick to:{type Ola}Nacisnij Enter\n{type }{clear}" +
            kPlainMenu +                                                                      //
            "{key 5}{clear}{bell}{clear}Bob: 3\nOla: 2\n\n\n\n\n\n\n\n\n" + kPlainQuestion +  //
            // The line end after 7 is taken by the first of the hint's three pauses.
            "{type 7}{clear}" + kPlainMenu + "Press Enter\n{type }Press Enter\n{type }{clear}" +
            " 1menu=#, #menu=7, wait...  and enter comands: inf, showacat, bomb, pozdrowienia{pause 8000}\n{clear}" +
            kPlainMenu + "{bell}Wylaczanie programu...\n{pause 2000}{exit 0}");
}

// A pause that waits says so; one that takes a character typed ahead on the same line waits for
// nothing, so nothing is said of Enter.
TEST_F(AccessibleMode, APauseThatTakesATypedCharacterSaysNothing)
{
    EXPECT_EQ(
        playAccessibly("44", "ab\n"),
        kPlainSplash + kPlainMenu +
            "{key 4}{clear}{bell}{clear}KESTRO 2016-12-18 by the KESTRO team\n" "   KESTRO team - creator of the program KESTRO\nPress Enter\n{type ab}{clear}" +
            kPlainMenu +
            "{key 4}{clear}{bell}{clear}KESTRO 2016-12-18 by the KESTRO team\n" "   KESTRO team - creator of the program KESTRO{clear}" +
            kPlainMenu + "{bell}Wylaczanie programu...\n{pause 2000}{exit 0}");
}

}  // namespace
}  // namespace kestro::testing

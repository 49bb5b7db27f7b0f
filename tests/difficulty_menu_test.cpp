/*
 * Walks from the main menu into the difficulty menu and compares the transcript of the whole run.
 * The first key picks the Polish or the English menu; the second one acts in it and starts an easy
 * or hard game, leaves, goes back or is refused. A row gives only the part between the main menu
 * and the farewell, and the test puts the common parts around it.
 */
#include <string>

#include <gtest/gtest.h>

#include "case_names.h"
#include "expected_screens.h"
#include "screens.h"
#include "session.h"

namespace kestro::testing {
namespace {

const std::string kPolishMenu = transcript(text::kPolishMenu);

const std::string kEnglishMenu = transcript(text::kEnglishMenu);

struct MenuCase {
    const char* name;
    std::string keys;    // main menu key, then the difficulty menu's
    std::string screen;  // what follows the main menu's key
};

class DifficultyMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(DifficultyMenu, ActsOnItsKey)
{
    Session session(GetParam().keys, "");
    // The farewell closes each row, both when the exit key was pressed and when the keys ran out
    // at the main menu or in a game.
    EXPECT_EQ(session.play(), kSplash + kMenu + GetParam().screen + kFarewell);
}

// The Polish prompts differ in more than the limit, 'twoja' for easy and 'Twoja' for hard, so
// neither can be made from the other by changing the number.
const std::string kPolishEasyPrompt = "{attr 12}Pomyslalem liczbe 1-100, zgadnij jaka: (to twoja 1 proba)\n";
const std::string kPolishHardPrompt = "{attr 12}Pomyslalem liczbe 1-10000, zgadnij jaka: (to Twoja 1 proba)\n";
const std::string kEnglishEasyPrompt =
    "{attr 12}I thought a number between 1 to 100, guess what: (It's your 1 attempt)\n";
const std::string kEnglishHardPrompt =
    "{attr 12}I thought a number between 1 to 10000, guess what: (It's your 1 attempt)\n";

// A wrong key costs a three-second message and leads back to the main menu, not to the difficulty
// menu. In ArrowKey the three bytes are read at once, so their marks stand together and the second
// refusal has no key mark before it.
INSTANTIATE_TEST_SUITE_P(
    Keys, DifficultyMenu,
    ::testing::Values(
        // The game waits for its first guess; the end of the input ends the program there.
        MenuCase{"PolishEasy", "11", "{key 1}{clear}" + kPolishMenu + "{key 1}{clear}{bell}" + kPolishEasyPrompt},
        MenuCase{"PolishHard", "12", "{key 1}{clear}" + kPolishMenu + "{key 2}{clear}{bell}" + kPolishHardPrompt},
        MenuCase{"EnglishEasy", "21", "{key 2}{clear}" + kEnglishMenu + "{key 1}{clear}{bell}" + kEnglishEasyPrompt},
        MenuCase{"EnglishHard", "22", "{key 2}{clear}" + kEnglishMenu + "{key 2}{clear}{bell}" + kEnglishHardPrompt},
        MenuCase{"PolishExit", "13", "{key 1}{clear}" + kPolishMenu + "{key 3}{clear}"},
        MenuCase{"EnglishExit", "23", "{key 2}{clear}" + kEnglishMenu + "{key 3}{clear}"},
        MenuCase{"PolishReturn", "14", "{key 1}{clear}" + kPolishMenu + "{key 4}{clear}{bell}" + kMenu},
        MenuCase{"EnglishReturn", "24", "{key 2}{clear}" + kEnglishMenu + "{key 4}{clear}{bell}" + kMenu},
        MenuCase{"PolishOtherKey", "15",
                 "{key 1}{clear}" + kPolishMenu + "{key 5}{clear}{bell}Nie ma takiej opcji w menu{pause 3000}{clear}" +
                     kMenu},
        MenuCase{"EnglishOtherKey", "2\n",
                 "{key 2}{clear}" + kEnglishMenu +
                     "{key \\x0a}{clear}{bell}There is no such option in the menu{pause 3000}{clear}" + kMenu},
        // An arrow's two codes: the first is the menu's wrong key, the second the main menu's.
        MenuCase{"ArrowKey", "1\x1b[B",
                 "{key 1}{clear}" + kPolishMenu +
                     "{key \\x1b}{key [}{key B}{clear}{bell}Nie ma takiej opcji w menu{pause 3000}{clear}" + kMenu +
                     "{clear}Nie ma takiej opcji w menu | There is no such option in the menu{pause 3000}{clear}" +
                     kMenu}),
    CaseName());

}  // namespace
}  // namespace kestro::testing

/*
 * Plays the program's start, main menu, About screen and exit against scripted input and compares
 * what it wrote with an expected transcript. A Session takes two separate inputs, single keys and
 * typed lines; play() goes through the whole program, while run() calls just the given procedures.
 * Marks such as {key 4}, {type ab} and {clear} stand among the screen texts, so one comparison
 * checks the order of reads and output too. When the keys run out, the next menu read ends in
 * kFarewell.
 */
#include <string>

#include <gtest/gtest.h>

#include "expected_screens.h"
#include "procedures.h"
#include "screens.h"
#include "session.h"

namespace kestro::testing {
namespace {

const std::string kAbout = transcript(text::kAbout);
const std::string kInvalidKey = "{clear}" + text::kInvalidKey + "{pause 3000}{clear}";

TEST(Program, StartsWithTheSplashAndTheMenu)
{
    EXPECT_EQ(Session("", "").play(), kSplash + kMenu + kFarewell);
}

TEST(Program, SplashWritesBothTextsOnOneLineWithItsPauses)
{
    Session session("", "");
    session.run([](MainState&) { start(); });
    // Spelled out instead of taken from kSplash, so this test pins the exact texts, both pauses
    // and the closing clear.
    EXPECT_EQ(session.backend.transcript(),
              "KESTRO{pause 1000} - zgadnij liczbe | guess the number{pause 1500}{clear}");
}

TEST(Program, ExitKeyEndsWithStatusZero)
{
    Session session("3", "");
    EXPECT_EQ(session.play(), kSplash + kMenu + "{key 3}{clear}" + kFarewell);
}

TEST(Program, AboutWaitsForEnterThenTheMenuComesBack)
{
    Session session("4", "\n");
    EXPECT_EQ(session.play(), kSplash + kMenu + "{key 4}{clear}" + kAbout + "{type }{clear}" + kMenu + kFarewell);
}

TEST(Program, AboutTakesTheFirstCharacterOfATypedLine)
{
    Session session("44", "ab\n");
    // The first pause takes 'a'; the second takes 'b' from the same line without waiting.
    EXPECT_EQ(session.play(), kSplash + kMenu + "{key 4}{clear}" + kAbout + "{type ab}{clear}" + kMenu +
                                  "{key 4}{clear}" + kAbout + "{clear}" + kMenu + kFarewell);
}

TEST(Program, AboutEndsAtOnceOnALineEndLeftByANumberRead)
{
    // A wrong number at the hidden console leaves its line end behind.
    Session session("#4", "5\n");
    // The number read takes '5' and leaves the line end; the About pause takes that, so no second
    // {type} mark appears before its {clear}.
    EXPECT_EQ(session.play(), kSplash + kMenu + "{key #}{clear}{bell}{clear}{type 5}{clear}" + kMenu +
                                  "{key 4}{clear}" + kAbout + "{clear}" + kMenu + kFarewell);
}

TEST(Program, EndOfLineInputAtAPauseRunsTheExitRoutine)
{
    Session session("4", "");
    // No {type} mark and no {clear} after the About text: the pause does not return to the menu.
    EXPECT_EQ(session.play(), kSplash + kMenu + "{key 4}{clear}" + kAbout + kFarewell);
}

class InvalidKey : public ::testing::TestWithParam<std::string> {};

TEST_P(InvalidKey, GetsTheMessageAndTheMenuAgain)
{
    Session session(GetParam(), "");
    EXPECT_EQ(session.play(), kSplash + kMenu + "{key " + visible(GetParam()) + "}" + kInvalidKey + kMenu + kFarewell);
}

// The zero byte needs the std::string constructor, as a plain "\0" literal would convert to an
// empty string and press no key.
INSTANTIATE_TEST_SUITE_P(Keys, InvalidKey,
                         ::testing::Values("a", "Z", "0", "6", "7", "8", "9", "\n", "\r", " ", "\x04",
                                           std::string(1, '\0'), "\x7f", "\x80", "\xe9", "\xff", "$"));

TEST(Program, EscapeAloneIsOneInvalidKey)
{
    Session session("\x1b", "");
    EXPECT_EQ(session.play(), kSplash + kMenu + "{key \\x1b}" + kInvalidKey + kMenu + kFarewell);
}

TEST(Program, ArrowKeyGivesTheMessageTwice)
{
    Session session("\x1b[A", "");
    // All three bytes are read before the first message; the second message and menu follow with
    // no further {key} mark.
    EXPECT_EQ(session.play(),
              kSplash + kMenu + "{key \\x1b}{key [}{key A}" + kInvalidKey + kMenu + kInvalidKey + kMenu + kFarewell);
}

TEST(Program, MenuIsBlueAgainAfterAnotherColour)
{
    Session session("", "");
    session.run([](MainState& state) {
        console().setAttribute(console().outputHandle(), kWinColour);
        poczatek(state);
    });
    EXPECT_EQ(session.backend.transcript(), "{attr 14}" + kMenu + kFarewell);
}

TEST(Program, KeyReadLeavesTheLineBufferAlone)
{
    // The line typed before the key is still there for the pause after it.
    Session session("4", "x\n");
    session.run([](MainState&) {
        // Takes 'x'; the key read then takes '4' from the other input.
        console().readChar();
        console().readKey();
        EXPECT_EQ(console().readChar(), '\n');
    });
}

TEST(Program, ExitRoutineWritesItsFarewellInPolish)
{
    Session session("", "");
    session.run([](MainState&) { KESTROexit(); });
    EXPECT_EQ(session.backend.transcript(), kFarewell);
}

}  // namespace
}  // namespace kestro::testing

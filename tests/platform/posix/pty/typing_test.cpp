#include <algorithm>
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "expected_screens.h"
#include "live_game.h"
#include "typed_keys.h"

// Typing at the terminal: what is typed ahead stays unshown until a read takes it, and a line
// read edits its line with the console's editing keys.
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;

using namespace keys;

TEST(TypeAhead, DuringTheSplashStaysUnshownAndTheLineReadShowsItWhenItStarts)
{
    LiveGame game(kTerminal);
    // Once the program has taken the terminal over: the splash is on its way.
    ASSERT_TRUE(game->waitFor("KESTRO", 10s));
    game->send("#7\r");
    const std::string screen = kOwnScreen + kSplash + kClearMark + kMainMenu + kClearMark + "\a" + kClearMark +
                               echoed("7") + kClearMark + "\aEnter command";
    EXPECT_TRUE(game.shows(screen, 0));
}

TEST(TypeAhead, DuringAPauseIsTakenByTheNextMenuUnshownAndTheLineAfterItIsShownByItsRead)
{
    LiveGame game(kTerminal);
    ASSERT_TRUE(game.reachesFirstMenu());
    game->send("x");
    ASSERT_TRUE(game.shows(kClearMark + kInvalidKey, game.menuEnd));
    // Within the three seconds of the message: About's key, the line About waits for, and Exit.
    game->send("4ok\r3");
    game->collectFor(500ms);
    EXPECT_EQ(game.outputFrom(game.menuEnd), onTerminal(kClearMark + kInvalidKey));
    EXPECT_TRUE(exitedWithZero(game->waitForExit(15s)));
    EXPECT_EQ(game.outputFrom(game.menuEnd),
              onTerminal(kClearMark + kInvalidKey + kClearMark + kMainMenu + kClearMark + kAbout + echoed("ok") +
                         kClearMark + kMainMenu + kClearMark + kFarewell + kUserScreen));
}

// The English easy game with a known secret: the first guess is typed with edits that leave
// the secret with a 9 after it, the second recalls it with Up and takes the 9 away.
TEST(LineEditing, AGuessEditedAndOneRecalledAreTakenAsTheyWereEdited)
{
    LiveGame game(kTerminal);
    ASSERT_TRUE(game.startsFirstGameKnowingTheSecret());
    const std::size_t from = game.prompted;
    const Variant& variant = englishEasy();
    const std::string edited = std::to_string(game.secret) + "9";
    // "1" edited, "7" then Left, Delete takes the 7, "5" and Backspace, Home, Delete takes the 1.
    game->send("1" + edited + "7" + kLeft + kDelete + "5" + kBackspace + kHome + kDelete + "\r");
    const auto answered =
        game->waitFor(onTerminal(answerText(variant, hintFor(variant, std::stoi(edited), game.secret), 1)), 5s, from);
    ASSERT_TRUE(answered) << game.outputFrom(from);
    ASSERT_TRUE(game->waitFor(variant.prompt(2), 5s, *answered));
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send(kUp + kBackspace + "\r");
    EXPECT_TRUE(game->waitFor(variant.winLine(2), 5s, *answered)) << game.outputFrom(from);
}

// A guess typed on a wide terminal that then gets narrow: the editor draws the line again for
// the new width, and goes on editing it right.
TEST(LineEditing, AResizeWhileTypingDrawsTheLineAgainAndTheEditGoesOn)
{
    LiveGame game(kTerminal);
    ASSERT_TRUE(game.startsFirstGameKnowingTheSecret());
    game->send("1234567890");
    ASSERT_TRUE(game->waitFor("1234567890", 5s, game.prompted));
    ASSERT_TRUE(game->waitUntilReading(5s));
    const std::size_t beforeResize = game->output().size();
    game.terminal().resize(6, 24);
    EXPECT_TRUE(game->waitFor("7890", 5s, beforeResize)) << game.outputFrom(beforeResize);
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->send(std::string(8, '\x7f') + "\r");
    const Variant& variant = englishEasy();
    EXPECT_TRUE(game->waitFor(onTerminal(answerText(variant, hintFor(variant, 12, game.secret), 1)), 5s, beforeResize))
        << game.outputFrom(beforeResize);
}

// A megabyte pasted as one guess is one wrong attempt, taken and echoed in one go.
TEST(LineEditing, APastedMegabyteLineIsOneGuess)
{
    LiveGame game(kTerminal);
    ASSERT_TRUE(game.startsFirstGameKnowingTheSecret());
    const std::size_t from = game.prompted;
    const Variant& variant = englishEasy();
    const std::string pasted(std::size_t{1} << 20, '9');
    ASSERT_TRUE(game->send(pasted + "\r0\r"));
    const std::string answers =
        onTerminal(answerText(variant, Hint::outOfRange, 1) + kPromptColour + variant.prompt(2) + "\n" + echoed("0") +
                   answerText(variant, Hint::outOfRange, 2) + kPromptColour + variant.prompt(3) + "\n");
    const auto end = game->waitFor(answers, 30s, from);
    ASSERT_TRUE(end) << game.outputFrom(game->output().size() - 300);
    // Each typed character shown once, before the answer.
    const std::string& output = game->output();
    const auto echoEnd = output.begin() + static_cast<std::ptrdiff_t>(output.find(variant.outOfRange, from));
    EXPECT_EQ(std::count(output.begin() + static_cast<std::ptrdiff_t>(from), echoEnd, '9'),
              static_cast<std::ptrdiff_t>(pasted.size()));
}

// A non-ASCII character typed at a menu is one key press: one message for it, not two.
TEST(MenuKeys, AUtf8CharacterIsOneKey)
{
    LiveGame game(kTerminal);
    ASSERT_TRUE(game.reachesFirstMenu());
    game->send("\xc4\x85");  // a Polish a with ogonek
    ASSERT_TRUE(game.shows(kClearMark + kInvalidKey + kClearMark + kMainMenu, game.menuEnd));
    ASSERT_TRUE(game->waitUntilReading(5s));
    game->collectFor(500ms);
    EXPECT_EQ(game.outputFrom(game.menuEnd), onTerminal(kClearMark + kInvalidKey + kClearMark + kMainMenu));
}

}  // namespace
}  // namespace kestro::testing

#include <algorithm>
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "player.h"
#include "pty_process.h"
#include "expected_screens.h"
#include "typed_keys.h"

// Typing at the terminal: what is typed ahead stays unshown until a read takes it, and a line
// read edits its line with the console's editing keys.
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;

using namespace keys;

struct OnATerminal {
    TemporaryFolder folder;
    PtyProcess game{KESTRO_BINARY, folder.path()};
};

TEST(TypeAhead, DuringTheSplashStaysUnshownAndTheLineReadShowsItWhenItStarts)
{
    OnATerminal at;
    // Once the program has taken the terminal over: the splash is on its way.
    ASSERT_TRUE(at.game.waitFor("KESTRO", 10s));
    at.game.send("#7\r");
    const std::string screen = kOwnScreen + kSplash + kClearMark + kMainMenu + kClearMark + "\a" + kClearMark +
                               echoed("7") + kClearMark + "\aEnter command";
    EXPECT_TRUE(waitForScreen(at.game, kTerminal, screen, 0)) << at.game.output();
}

TEST(TypeAhead, DuringAPauseIsTakenByTheNextMenuUnshownAndTheLineAfterItIsShownByItsRead)
{
    OnATerminal at;
    const auto menuEnd = waitForFirstMenu(at.game, kTerminal);
    ASSERT_TRUE(menuEnd) << at.game.output();
    at.game.send("x");
    ASSERT_TRUE(waitForScreen(at.game, kTerminal, kClearMark + kInvalidKey, *menuEnd));
    // Within the three seconds of the message: About's key, the line About waits for, and Exit.
    at.game.send("4ok\r3");
    at.game.collectFor(500ms);
    EXPECT_EQ(at.game.output().substr(*menuEnd), onTerminal(kClearMark + kInvalidKey));
    EXPECT_TRUE(exitedWithZero(at.game.waitForExit(15s)));
    EXPECT_EQ(at.game.output().substr(*menuEnd),
              onTerminal(kClearMark + kInvalidKey + kClearMark + kMainMenu + kClearMark + kAbout + echoed("ok") +
                         kClearMark + kMainMenu + kClearMark + kFarewell + kUserScreen));
}

// The English easy game with a known secret: the first guess is typed with edits that leave
// the secret with a 9 after it, the second recalls it with Up and takes the 9 away.
TEST(LineEditing, AGuessEditedAndOneRecalledAreTakenAsTheyWereEdited)
{
    OnATerminal at;
    ASSERT_TRUE(waitForFirstMenu(at.game, kTerminal)) << at.game.output();
    std::size_t from = 0;
    const auto secret = startGameKnowingTheSecret(at.game, englishEasy(), kTerminal, from);
    ASSERT_TRUE(secret) << "the clock moved on while the game started";
    const Variant& variant = englishEasy();
    const std::string edited = std::to_string(*secret) + "9";
    // "1" edited, "7" then Left, Delete takes the 7, "5" and Backspace, Home, Delete takes the 1.
    at.game.send("1" + edited + "7" + kLeft + kDelete + "5" + kBackspace + kHome + kDelete + "\r");
    const auto answered =
        at.game.waitFor(onTerminal(answerText(variant, hintFor(variant, std::stoi(edited), *secret), 1)), 5s, from);
    ASSERT_TRUE(answered) << at.game.output().substr(from);
    ASSERT_TRUE(at.game.waitFor(variant.prompt(2), 5s, *answered));
    ASSERT_TRUE(at.game.waitUntilReading(5s));
    at.game.send(kUp + kBackspace + "\r");
    EXPECT_TRUE(at.game.waitFor(variant.winLine(2), 5s, *answered)) << at.game.output().substr(from);
}

// A guess typed on a wide terminal that then gets narrow: the editor draws the line again for
// the new width, and goes on editing it right.
TEST(LineEditing, AResizeWhileTypingDrawsTheLineAgainAndTheEditGoesOn)
{
    OnATerminal at;
    ASSERT_TRUE(waitForFirstMenu(at.game, kTerminal)) << at.game.output();
    std::size_t from = 0;
    const auto secret = startGameKnowingTheSecret(at.game, englishEasy(), kTerminal, from);
    ASSERT_TRUE(secret) << "the clock moved on while the game started";
    at.game.send("1234567890");
    ASSERT_TRUE(at.game.waitFor("1234567890", 5s, from));
    ASSERT_TRUE(at.game.waitUntilReading(5s));
    const std::size_t beforeResize = at.game.output().size();
    at.game.resize(6, 24);
    EXPECT_TRUE(at.game.waitFor("7890", 5s, beforeResize)) << at.game.output().substr(beforeResize);
    ASSERT_TRUE(at.game.waitUntilReading(5s));
    at.game.send(std::string(8, '\x7f') + "\r");
    const Variant& variant = englishEasy();
    EXPECT_TRUE(at.game.waitFor(onTerminal(answerText(variant, hintFor(variant, 12, *secret), 1)), 5s, beforeResize))
        << at.game.output().substr(beforeResize);
}

// A megabyte pasted as one guess is one wrong attempt, taken and echoed in one go.
TEST(LineEditing, APastedMegabyteLineIsOneGuess)
{
    OnATerminal at;
    ASSERT_TRUE(waitForFirstMenu(at.game, kTerminal)) << at.game.output();
    std::size_t from = 0;
    ASSERT_TRUE(startGameKnowingTheSecret(at.game, englishEasy(), kTerminal, from));
    const Variant& variant = englishEasy();
    const std::string pasted(std::size_t{1} << 20, '9');
    ASSERT_TRUE(at.game.send(pasted + "\r0\r"));
    const std::string answers = onTerminal(answerText(variant, Hint::outOfRange, 1) + kPromptColour +
                                           variant.prompt(2) + "\n" + echoed("0") +
                                           answerText(variant, Hint::outOfRange, 2) + kPromptColour +
                                           variant.prompt(3) + "\n");
    const auto end = at.game.waitFor(answers, 30s, from);
    ASSERT_TRUE(end) << at.game.output().substr(at.game.output().size() - 300);
    // Each typed character shown once, before the answer.
    const std::string& output = at.game.output();
    const auto echoEnd = output.begin() + static_cast<std::ptrdiff_t>(output.find(variant.outOfRange, from));
    EXPECT_EQ(std::count(output.begin() + static_cast<std::ptrdiff_t>(from), echoEnd, '9'),
              static_cast<std::ptrdiff_t>(pasted.size()));
}

// A non-ASCII character typed at a menu is one key press: one message for it, not two.
TEST(MenuKeys, AUtf8CharacterIsOneKey)
{
    OnATerminal at;
    const auto menuEnd = waitForFirstMenu(at.game, kTerminal);
    ASSERT_TRUE(menuEnd) << at.game.output();
    at.game.send("\xc4\x85");  // a Polish a with ogonek
    ASSERT_TRUE(waitForScreen(at.game, kTerminal, kClearMark + kInvalidKey + kClearMark + kMainMenu, *menuEnd))
        << at.game.output().substr(*menuEnd);
    ASSERT_TRUE(at.game.waitUntilReading(5s));
    at.game.collectFor(500ms);
    EXPECT_EQ(at.game.output().substr(*menuEnd), onTerminal(kClearMark + kInvalidKey + kClearMark + kMainMenu));
}

}  // namespace
}  // namespace kestro::testing

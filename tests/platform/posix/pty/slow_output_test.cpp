#include <algorithm>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "expected_screens.h"
#include "live_game.h"

// Standard output that says "not now" (a non-blocking pipe that is full, EAGAIN) or takes only
// part of a write: the game waits and finishes each write, never taking it for output gone.
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;

// The game with the script as its standard input and its standard output a small pipe set
// non-blocking on the game's side, read by a slow reader, until it ends.
TEST(NonBlockingOutput, FullForAMomentGetsEveryNumberOfInfOnceAndInOrder)
{
    LiveGame game(kPipe, Launch().withOutput(PipeProcess::Output::slowNonBlockingPipe));
    ASSERT_TRUE(game->send("#7\ninf\n3"));
    game.pipe().closeInput();
    const auto status = game->waitForExit(60s);
    EXPECT_TRUE(exitedWithZero(status)) << "status " << (status ? *status : -1);
    const std::string& output = game->output();
    const std::string expected = piped(kSplash + kMainMenu + "\a\aEnter command" + kOddNumbers + kMainMenu + kFarewell);
    EXPECT_EQ(output.size(), expected.size());
    EXPECT_TRUE(output == expected)
        << "the first difference at byte "
        << std::mismatch(output.begin(), output.end(), expected.begin(), expected.end()).first - output.begin();
}

}  // namespace
}  // namespace kestro::testing

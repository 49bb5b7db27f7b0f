/*
 * Collects a test's start-up choices in a Launch, then turns them into a running program in a
 * folder, on a terminal or on pipes, which the test drives and checks. The connection's
 * onATerminal flag picks the process class in the constructor, and later casts rely on the same
 * flag. The waiting methods hand positions in the program's output from one step to the next
 * through menuEnd and prompted. Their failures carry the output, so a broken test can be read from
 * its message.
 */
#include "live_game.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace kestro::testing {

using namespace std::chrono_literals;

// Replaces the default command whole, so the caller's command must itself include KESTRO_BINARY.
Launch& Launch::through(std::vector<std::string> command)
{
    command_ = std::move(command);
    return *this;
}

Launch& Launch::withEnvironment(std::vector<std::string> changes)
{
    environment_ = std::move(changes);
    return *this;
}

Launch& Launch::withInput(PipeProcess::Input input)
{
    input_ = input;
    return *this;
}

Launch& Launch::withOutput(PipeProcess::Output output)
{
    output_ = output;
    return *this;
}

// An empty string still counts as a score file; only leaving out this call means none is written.
Launch& Launch::withScoreFile(std::string contents)
{
    scoreFile_ = std::move(contents);
    return *this;
}

Launch& Launch::preparing(std::function<void(const TemporaryFolder&)> prepare)
{
    prepare_ = std::move(prepare);
    return *this;
}

Launch& Launch::inFolder(std::string path)
{
    sharedFolder_ = std::move(path);
    return *this;
}

// Keeps a reference to connection, which must outlive the game; launch is only read here.
LiveGame::LiveGame(const Connection& connection, const Launch& launch)
    : via(connection), before(freshTerminalSettings())
{
    // A shared folder is used as it stands: the score file and the preparation apply only to a
    // fresh one.
    if (launch.sharedFolder_.empty()) {
        ownFolder_.emplace();
        folder_ = ownFolder_->path();
        if (launch.scoreFile_) {
            writeFile(file("score.txt"), *launch.scoreFile_);
        }
        if (launch.prepare_) {
            launch.prepare_(*ownFolder_);
        }
    } else {
        folder_ = launch.sharedFolder_;
    }
    std::vector<std::string> command;
    if (!launch.environment_.empty()) {
        // With {"TERM=dumb"} and the default command this runs env TERM=dumb KESTRO_BINARY; the
        // changes must come before the command, or env would pass them on as its arguments.
        command.emplace_back("env");
        command.insert(command.end(), launch.environment_.begin(), launch.environment_.end());
    }
    command.insert(command.end(), launch.command_.begin(), launch.command_.end());
    if (onATerminal()) {
        program_ = std::make_unique<PtyProcess>(command, folder_);
    } else {
        program_ = std::make_unique<PipeProcess>(command, folder_, launch.input_, launch.output_);
    }
}

PtyProcess& LiveGame::terminal()
{
    if (!onATerminal()) {
        std::fputs("a test asked for the terminal of a game on pipes\n", stderr);
        std::abort();
    }
    // The cast holds because the constructor chose PtyProcess by this same flag.
    return static_cast<PtyProcess&>(*program_);
}

PipeProcess& LiveGame::pipe()
{
    if (onATerminal()) {
        std::fputs("a test asked for the pipes of a game on a terminal\n", stderr);
        std::abort();
    }
    return static_cast<PipeProcess&>(*program_);
}

std::string LiveGame::outputFrom(std::size_t from) const
{
    const std::string& output = program_->output();
    // substr throws when from is past the end, so with 10 bytes of output, position 12 gives an
    // empty string instead.
    return from < output.size() ? output.substr(from) : std::string();
}

::testing::AssertionResult LiveGame::reachesFirstMenu()
{
    const auto end = waitForFirstMenu(*program_, via);
    if (!end) {
        return ::testing::AssertionFailure() << "no first main menu ready for its key; the output:\n"
                                             << ::testing::PrintToString(program_->output());
    }
    menuEnd = *end;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult LiveGame::startsGameKnowingTheSecret(std::size_t from, const Variant& variant)
{
    // A copy for the helper to advance, so that from still marks the menu for the failure message.
    std::size_t at = from;
    const auto known = startGameKnowingTheSecret(*program_, variant, via, at);
    if (!known) {
        return ::testing::AssertionFailure()
               << "the game did not start, or the clock moved on while it started; the output from the menu:\n"
               << ::testing::PrintToString(outputFrom(from));
    }
    secret = *known;
    prompted = at;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult LiveGame::startsFirstGameKnowingTheSecret(const Variant& variant)
{
    const auto menu = reachesFirstMenu();
    // The second step runs only after the first has set menuEnd; otherwise the menu's own failure
    // is returned.
    return menu ? startsGameKnowingTheSecret(menuEnd, variant) : menu;
}

::testing::AssertionResult LiveGame::shows(const std::string& text, std::size_t from, std::chrono::milliseconds timeout)
{
    if (waitForScreen(*program_, via, text, from, timeout)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected from position " << from << ":\n"
                                         << ::testing::PrintToString(via.shown(text)) << "\nbut the output there is:\n"
                                         << ::testing::PrintToString(outputFrom(from));
}

::testing::AssertionResult LiveGame::settingsAsBefore() const
{
    // Must come before the cast below, which would be undefined for a PipeProcess.
    if (!onATerminal()) {
        return ::testing::AssertionFailure() << "a game on pipes has no terminal settings";
    }
    if (sameSettings(static_cast<const PtyProcess&>(*program_).settings(), before)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the terminal's settings differ from those before the program started";
}

}  // namespace kestro::testing

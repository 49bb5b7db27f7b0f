#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <termios.h>
#include <vector>

#include <gtest/gtest.h>

#include "expected_screens.h"
#include "player.h"
#include "pty_process.h"
#include "temporary_folder.h"

namespace kestro::testing {

// Every pty test starts the real program through one LiveGame:
//
//     LiveGame game(kTerminal);                      // or kDumbTerminal, kPipe (player.h)
//     ASSERT_TRUE(game.startsFirstGameKnowingTheSecret());
//     game->send(std::to_string(game.secret) + std::string(game.via.enter));
//     EXPECT_TRUE(game.shows(..., game.prompted));
//
// The connection says how the program is wired and how its output reads; a Launch says what
// else it starts with, for example
//
//     LiveGame game(kDumbTerminal, Launch().withEnvironment({"TERM=dumb"}).withScoreFile("ann: 3\n"));
//
// How a LiveGame starts the program, besides its connection: by default the game itself, in a
// fresh empty folder, in the tests' own environment, with its standard input and output plain
// pipes when it is on pipes.
class Launch {
public:
    // A command that starts the game ("prlimit ... KESTRO_BINARY", "sh -c ... KESTRO_BINARY").
    Launch& through(std::vector<std::string> command);
    // Changes to its environment, as env(1) takes them: "NAME=value" sets, "-u", "NAME" unsets.
    // (The tests' terminals are xterms: TERM=xterm-256color unless changed here.)
    Launch& withEnvironment(std::vector<std::string> changes);
    // Its standard input on pipes: a plain pipe, none at all, or a non-blocking pipe.
    Launch& withInput(PipeProcess::Input input);
    // Its standard output on pipes: a plain pipe, or a slow non-blocking one.
    Launch& withOutput(PipeProcess::Output output);
    // A score file holding contents before it starts.
    Launch& withScoreFile(std::string contents);
    // Anything else put in the folder before it starts.
    Launch& preparing(std::function<void(const TemporaryFolder&)> prepare);
    // A folder shared with other copies instead of a fresh one.
    Launch& inFolder(std::string path);

private:
    friend class LiveGame;
    std::vector<std::string> command_{KESTRO_BINARY};
    std::vector<std::string> environment_;
    PipeProcess::Input input_ = PipeProcess::Input::pipe;
    PipeProcess::Output output_ = PipeProcess::Output::pipe;
    std::optional<std::string> scoreFile_;
    std::function<void(const TemporaryFolder&)> prepare_;
    std::string sharedFolder_;
};

// The real program as every pty test starts it: in a folder of its own, on a terminal (in its
// foreground, as a shell starts it) or on pipes, driven through the connection's player.
class LiveGame {
public:
    explicit LiveGame(const Connection& connection, const Launch& launch = Launch());

    // The program, to type into and read from.
    DrivenProgram* operator->() { return program_.get(); }
    const DrivenProgram* operator->() const { return program_.get(); }
    DrivenProgram& program() { return *program_; }
    // The program as started on the terminal, or on pipes; the other one aborts the test binary.
    PtyProcess& terminal();
    PipeProcess& pipe();
    bool onATerminal() const { return via.onATerminal; }

    std::string file(const std::string& name) const { return folder_ + "/" + name; }
    const std::string& folder() const { return folder_; }
    // The output from position from on.
    std::string outputFrom(std::size_t from) const;

    // Waits for the first main menu and for the program to be ready for its key; sets menuEnd.
    ::testing::AssertionResult reachesFirstMenu();
    // From a main menu shown after position from: starts the variant's game at a moment when its
    // secret is known (startGameKnowingTheSecret); sets secret, and prompted just past the
    // first prompt.
    ::testing::AssertionResult startsGameKnowingTheSecret(std::size_t from, const Variant& variant = englishEasy());
    // The common opening, both of the above: the first main menu, then the variant's game
    // started with its secret known; sets menuEnd, secret and prompted.
    ::testing::AssertionResult startsFirstGameKnowingTheSecret(const Variant& variant = englishEasy());
    // Waits until the output from position from on is text, exactly (waitForScreen).
    ::testing::AssertionResult shows(const std::string& text, std::size_t from,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(15));
    // Whether the terminal's settings are those it had before the program started.
    ::testing::AssertionResult settingsAsBefore() const;

    const Connection& via;
    // A fresh terminal's settings, which the program must leave as it found them.
    const struct termios before;
    std::size_t menuEnd = 0;
    int secret = 0;
    std::size_t prompted = 0;

private:
    std::optional<TemporaryFolder> ownFolder_;
    std::string folder_;
    std::unique_ptr<DrivenProgram> program_;
};

}  // namespace kestro::testing

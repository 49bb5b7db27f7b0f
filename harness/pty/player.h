#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "expected_screens.h"
#include "pty_process.h"

// Playing the real program: a player who halves the range on the hints.
namespace kestro::testing {

// How a program is connected: to a terminal or to pipes.
struct Connection {
    const char* name;        // "Terminal", "Pipe", ... as a test case is named after it
    bool onATerminal;        // a pseudo-terminal of its own, or pipes
    std::string_view enter;  // "\r" at a terminal, "\n" down a pipe
    // Waits until the program waits for the key it is to be sent (on a pipe at once).
    bool (*readyForKey)(DrivenProgram& program);
    // A text as the program's output shows it (see expected_screens.h).
    std::string (*shown)(std::string_view piped);
};
extern const Connection kTerminal;
// A terminal that says it takes no escape sequences (TERM=dumb, or no TERM): it gets the plain
// text, its line ends made CR LF by the terminal.
extern const Connection kDumbTerminal;
extern const Connection kPipe;
// Pipes to the Windows build, which ends its lines with CR LF.
extern const Connection kPipeWithCrLf;

// Waits for the first main menu and for the program to be ready for its key; gives the position
// just past the menu, or nullopt.
std::optional<std::size_t> waitForFirstMenu(DrivenProgram& program, const Connection& via);

// Waits until the output from position from on is text, exactly (a text of expected_screens.h, with
// its marks); false if other output came or the time ran out.
bool waitForScreen(DrivenProgram& program, const Connection& via, const std::string& text, std::size_t from,
                   std::chrono::milliseconds timeout = std::chrono::seconds(15));

enum class Hint { tooBig, tooSmall, outOfRange, win };
struct Guess {
    int value;
    Hint hint;
};
// What a game answers a guess, as the rules say, given its secret.
Hint hintFor(const Variant& variant, int guess, int secret);
// The text of that answer after the given attempt, with its colour mark and line end.
std::string answerText(const Variant& variant, Hint hint, int attempt);

struct PlayedGame {
    std::vector<Guess> guesses;  // in order; the last one won
    std::size_t end;             // just past the win line in the program's output
};

// From the prompt of attempt 1 on (looked for after position from), guesses the middle of the
// range the hints leave, until the win line comes. nullopt if the program answers anything else.
std::optional<PlayedGame> playByHalving(DrivenProgram& program, const Variant& variant, const Connection& via,
                                        std::size_t from, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// From the main menu (ready for its key), wins an English easy game by halving and enters nick.
// Gives the attempts it took and sets from just past the main menu that comes back.
std::optional<int> winAGame(DrivenProgram& program, const Connection& via, const std::string& nick, std::size_t& from);

// From the main menu (its cursor already shown), opens the variant's difficulty menu and starts
// the game at a moment well inside a second of the clock, so that the secret is known: gives it
// and sets from just past the first prompt. nullopt if the game did not start, or the clock
// moved on meanwhile to a second with another secret.
std::optional<int> startGameKnowingTheSecret(DrivenProgram& program, const Variant& variant, const Connection& via,
                                             std::size_t& from);

}  // namespace kestro::testing

/*
 * Asks for a number and, if it equals kAccessDigit, reads one word and runs the procedure paired
 * with it in kCommands. Each visit runs one command at most and then returns.
 */
#include <array>
#include <string>

#include "procedures.h"
#include "screens.h"

namespace kestro {

namespace {

struct Command {
    const char* word;
    void (*extra)();
};

constexpr std::array<Command, 4> kCommands{{
    {"showacat", showcat},
    {"inf", inf},
    {"bomb", bomb},
    {"pozdrowienia", greet},
}};

}  // namespace

void hiddenConsole(MainState& state)
{
    console().bell();
    console().clearScreen();
    state.code = console().readNumber();
    if (state.code != kAccessDigit) {
        console().clearScreen();
        return;
    }
    console().clearScreen();
    console().pause(5000);
    console().bell();
    console().write("Enter command");
    state.comand = console().readWord();
    for (const Command& command : kCommands) {
        // Compares the characters, not the pointers, so the whole word must match, case included.
        if (state.comand == command.word) {
            command.extra();
            return;
        }
    }
    console().clearScreen();
}

}  // namespace kestro

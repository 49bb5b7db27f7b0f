#pragma once

#include <string_view>

namespace kestro::io::console_state {

// Every change this program makes to the Windows console goes through here, so that what was
// found at start is put back from one place on every way out: the normal end, Ctrl-C,
// Ctrl-Break, the console window closed, and a fault of the program's own (an exception nothing
// catches, an abort, a crash); after that the program ends as that way out ends it. Handles are
// kept untyped, so that this header stays free of windows.h.

// How the game's screen is kept apart from the user's.
enum class OwnScreen {
    // The console acts on ANSI escape sequences (virtual terminal processing: Windows 10 and 11,
    // Windows Terminal and the other pseudo-console hosts): the terminal's own screen for
    // full-screen programs, colours and clears by the same sequences as on a POSIX terminal.
    sequences,
    // An older console: a screen buffer of the game's own shown in place of the user's (where the
    // console gives none, the user's), colours as text attributes and clears through the console
    // API.
    screenBuffer,
    // Standard output is no console (a file, a pipe): nothing to keep apart.
    none,
};
// Which of those to take: the first the console offers, or one of them whatever it offers (the
// wine tests try both ways on one console).
enum class ScreenChoice { best, sequences, screenBuffer };

struct TakenOver {
    void* output;  // where the game writes: the game's buffer, or standard output itself
    OwnScreen screen;
};

// Takes the console over, once, at start. When output (standard output) is a console, the game
// gets a screen of its own as above, in the user's colours; the user's screen, its text,
// scrollback, colours and cursor stay as they were, and are shown again on the way out. input
// (standard input), when a console, has its mode saved, to be set back on the way out; meanwhile
// its quick edit is off (a click would start a selection that holds every write) and changes of
// the window's size come in as input.
TakenOver takeOver(void* input, void* output, ScreenChoice choice = ScreenChoice::best);

// The mode of the console's input for a read of one key (unechoed, no Enter needed) or of a
// line (the console's own line editing and echo); Ctrl-C stays Ctrl-C in both. Nothing once the
// console is given back.
void keyMode();
void lineMode();

// Writes UTF-16 text to the game's screen on the console, a chunk at a time; nothing once the
// console is given back, so a write of the main line never lands on the user's screen after a
// Ctrl-C has given it back, nor cuts into the sequences that give it back.
void writeUnits(std::wstring_view text);

// Gives the console back: the user's screen shown again, in its colours, and the input's and the
// output's modes as they were. Safe from any thread, without the heap; later calls do nothing.
void restore();

}  // namespace kestro::io::console_state

#pragma once

namespace kestro::io::console_state {

// Every change this program makes to the Windows console goes through here, so that what was
// found at start is put back from one place on every way out: the normal end, Ctrl-C,
// Ctrl-Break, the console window closed, and a fault of the program's own (an exception nothing
// catches, an abort, a crash); after that the program ends as that way out ends it. Handles are
// kept untyped, so that this header stays free of windows.h.

// Takes the console over. When output (standard output) is a console, the game gets a screen
// buffer of its own, shown in place of the user's, in the user's colours: the user's buffer, its
// text, scrollback, colours and cursor stay as they were, and are shown again on the way out.
// Gives the handle the game is to write to: that buffer, or output itself when it is not a
// console (or no buffer could be made). input (standard input), when a console, has its mode
// saved, to be set back on the way out.
void* takeOver(void* input, void* output);

// The mode of the console's input for a read of one key (unechoed, no Enter needed) or of a
// line (the console's own line editing and echo); Ctrl-C stays Ctrl-C in both. Nothing once the
// console is given back.
void keyMode();
void lineMode();

// Gives the console back: the user's screen buffer shown again, in its colours, and the input's
// mode as it was. Safe from any thread; later calls do nothing.
void restore();

}  // namespace kestro::io::console_state

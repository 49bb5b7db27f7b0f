#pragma once

#include <string_view>

namespace kestro::io::terminal_mode {

// Every change this program makes to the terminal's settings, and every signal it handles, goes
// through here, so that what was found at start is put back from one place on every way out: a
// normal end, output gone, SIGINT, SIGTERM, SIGHUP and SIGQUIT. Ctrl-Z and the continue after
// it are only noted by the handlers; the program stops from its main line (stop()), as
// full-screen programs do, so it never stops in the middle of a write.

// Saves the settings of standard input, if it is a terminal, and keeps it in key mode for the
// whole run: no echo, no line editing, while Ctrl-C, Ctrl-\ and Ctrl-Z stay signals. leaving is
// written to standard output on every way out and before a stop (at most 64 bytes; empty when
// standard output is not a terminal). Installs the signal handlers; SIGPIPE and SIGXFSZ are
// ignored, so a write that cannot be done fails instead of killing the program.
void takeOver(std::string_view leaving);

// What the signal handlers saw since the last call.
struct Events {
    bool stopAsked = false;   // Ctrl-Z (SIGTSTP)
    bool continued = false;   // SIGCONT, after any stop
    bool resized = false;     // SIGWINCH
};
Events takeEvents();

// Stops the program as Ctrl-Z asked: leaves as on the way out and stops with the default action
// of SIGTSTP; once continued, the handler and signal mask it had are put back and the key mode
// is taken up again. The caller then shows its screen again.
void stop();
// Takes up the key mode again after a stop this program did not make (SIGSTOP).
void resume();

// The width in columns, and the height in rows, of the terminal on fd, or 0 if it does not say.
int columns(int fd);
int rows(int fd);

// Leaves for good: writes the leaving bytes and puts the saved settings back. Later calls do
// nothing.
void restore();

}  // namespace kestro::io::terminal_mode

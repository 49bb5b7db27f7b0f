#pragma once

namespace kestro::io::terminal_mode {

// Every change this program makes to the terminal's settings goes through here, so that the
// settings found at start are put back from one place on every way out: a normal end, SIGINT,
// SIGTERM, SIGHUP and SIGQUIT. On Ctrl-Z they are put back before the stop and the key mode is
// taken up again on continue.

// Saves the settings of standard input, if it is a terminal, and installs the signal handlers.
void takeOver();
// Switches to reading single keys: no echo, no line editing. Signal keys keep working.
void enterKeyMode();
// Back to the saved settings: line editing with echo.
void leaveKeyMode();
// Puts the saved settings back for good, before the process ends.
void restore();

}  // namespace kestro::io::terminal_mode

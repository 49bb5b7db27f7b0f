#pragma once

#include <csignal>
#include <ctime>
#include <poll.h>
#include <string_view>

namespace kestro::io::terminal_mode {

// Every change this program makes to the terminal's settings, and every signal it handles, goes
// through here, so that what was found at start is put back from one place on every way out: a
// normal end, output gone, and every signal that ends the program (Ctrl-C, SIGTERM, SIGHUP,
// SIGQUIT, SIGABRT, SIGSEGV, SIGUSR1 and all the others whose default action ends a process)
// or an uncaught exception; after putting it back, the program ends as that signal or abort
// would end it. A signal that ends or stops the program and was ignored when it started stays
// ignored, as under nohup or trap ''. Ctrl-Z and the continue after it are only noted by the
// handlers; the program stops from its main line (stop()), as full-screen programs do, so it
// never stops in the middle of a write.
//
// The terminal is only touched while this program's process group is in its foreground: a
// program started or continued in the background stops (as SIGTTOU stops it) until it is
// brought to the foreground. While it is stopped, the terminal is the user's: a signal that ends
// it then ends it without a byte written or a setting changed.

// Saves the settings of standard input, if it is a terminal, and keeps it in key mode for the
// whole run: no echo, no line editing, while Ctrl-C, Ctrl-\ and Ctrl-Z stay signals. leaving is
// written to standard output on every way out and before a stop (at most 64 bytes; empty when
// standard output is not a terminal), after the settings are put back and as far as the
// terminal takes it within half a second: one that takes no output never holds up the end.
// Installs the signal handlers; SIGPIPE and SIGXFSZ are ignored, so a write that cannot be done
// fails instead of killing the program.
void takeOver(std::string_view leaving);

// What the signal handlers saw since the last call.
struct Events {
    bool stopAsked = false;  // Ctrl-Z (SIGTSTP)
    bool continued = false;  // SIGCONT, after a stop this program did not make
    bool resized = false;    // SIGWINCH
};
Events takeEvents();

// Unblocks SIGTSTP, SIGCONT and SIGWINCH for a moment, so that their handlers run for any that
// is pending: for long work that does not wait and would keep them blocked until it ends. True
// if any was pending; the caller then takes the events.
bool letSignalsIn();

// The program waits only through these two. SIGTSTP, SIGCONT and SIGWINCH are blocked at all
// other times and unblocked for the wait alone, atomically with it (ppoll, pselect), and for a
// write (below): one that arrives before a wait stays pending and ends that wait at once, so
// none is missed.
// poll() on fds for at most timeoutMs (forever if negative): its result, -1 with EINTR when a
// signal came.
int waitFor(struct pollfd* fds, int count, int timeoutMs);
// Sleeps until deadline (CLOCK_MONOTONIC); false if a signal came first.
bool sleepUntil(const struct timespec& deadline);

// While one of these lives, those three signals are unblocked as in a wait, for a write to a
// terminal that is not taking output: on Ctrl-Z the terminal throws away the output it holds
// without waking a writer that waits for room, so only the signal can end that write. A write it
// ends comes back short or with EINTR. At its end they are blocked again, so one that comes
// later waits for the next wait as ever: the stop still comes once the output is out.
class SignalsLetInForWrite {
public:
    SignalsLetInForWrite();
    ~SignalsLetInForWrite();
    SignalsLetInForWrite(const SignalsLetInForWrite&) = delete;
    SignalsLetInForWrite& operator=(const SignalsLetInForWrite&) = delete;

private:
    sigset_t previous_;
    bool letIn_ = false;
    Events notedBefore_;
};

// Stops the program as Ctrl-Z asked: leaves as on the way out and stops with the default action
// of SIGTSTP; once continued in the foreground, the handler and signal mask it had are put back
// and the key mode is taken up again. The caller then shows its screen again.
void stop();
// Takes up the key mode again after a stop this program did not make (SIGSTOP), once in the
// foreground.
void resume();

// The width in columns, and the height in rows, of the terminal on fd, or 0 if it does not say.
int columns(int fd);
int rows(int fd);

// Leaves for good: writes the leaving bytes and puts the saved settings back. Later calls do
// nothing.
void restore();

// While one of these lives, the signals that would end the program from outside (Ctrl-C,
// SIGTERM, SIGHUP and the like) wait, so that what it guards is done whole; they act when it
// ends. Not for waits on the user: Ctrl-C must end those.
class EndingSignalsHeldOff {
public:
    EndingSignalsHeldOff();
    ~EndingSignalsHeldOff();
    EndingSignalsHeldOff(const EndingSignalsHeldOff&) = delete;
    EndingSignalsHeldOff& operator=(const EndingSignalsHeldOff&) = delete;

private:
    sigset_t previous_;
};

}  // namespace kestro::io::terminal_mode

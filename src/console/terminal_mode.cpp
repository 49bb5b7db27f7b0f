#include "console/terminal_mode.h"

#include <csignal>
#include <initializer_list>
#include <termios.h>
#include <unistd.h>

namespace kestro::io::terminal_mode {

namespace {

// Read by the signal handlers, so kept as plain globals of signal-safe types.
struct termios savedSettings;
volatile std::sig_atomic_t haveSavedSettings = 0;
volatile std::sig_atomic_t inKeyMode = 0;

void applySaved()
{
    if (haveSavedSettings != 0) {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    }
}

void applyKeyMode()
{
    if (haveSavedSettings == 0) {
        return;
    }
    struct termios keys = savedSettings;
    keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &keys);
}

void onEndingSignal(int signalNumber)
{
    applySaved();
    // The handler was installed to run once, so this ends the process as the signal does.
    std::raise(signalNumber);
}

void onStopSignal(int)
{
    applySaved();
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    std::raise(SIGTSTP);
    // Running again after the continue.
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    struct sigaction again {};
    again.sa_handler = onStopSignal;
    again.sa_flags = SA_RESTART;
    sigemptyset(&again.sa_mask);
    sigaction(SIGTSTP, &again, nullptr);
    if (inKeyMode != 0) {
        applyKeyMode();
    }
}

void onContinueSignal(int)
{
    // A stop that could not be caught (SIGSTOP) also leaves the key mode to be taken up again.
    if (inKeyMode != 0) {
        applyKeyMode();
    }
}

void install(int signalNumber, void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void takeOver()
{
    if (isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &savedSettings) == 0) {
        haveSavedSettings = 1;
    }
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        install(signalNumber, onEndingSignal, static_cast<int>(SA_RESETHAND));
    }
    install(SIGTSTP, onStopSignal, SA_RESTART);
    install(SIGCONT, onContinueSignal, SA_RESTART);
    install(SIGXFSZ, SIG_IGN, 0);  // a write past the file size limit then fails and is taken back
}

void enterKeyMode()
{
    inKeyMode = 1;
    applyKeyMode();
}

void leaveKeyMode()
{
    inKeyMode = 0;
    applySaved();
}

void restore()
{
    inKeyMode = 0;
    applySaved();
}

}  // namespace kestro::io::terminal_mode

#include "platform/posix/terminal_mode.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace kestro::io::terminal_mode {

namespace {

// Read by the signal handlers, so kept as plain globals of signal-safe types.
struct termios savedSettings;
volatile std::sig_atomic_t haveSavedSettings = 0;
volatile std::sig_atomic_t takenOver = 0;
char leavingBytes[64];
std::size_t leavingSize = 0;

volatile std::sig_atomic_t stopAsked = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;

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

// What every way out does to the terminal; safe in a signal handler.
void leave()
{
    std::size_t done = 0;
    while (done < leavingSize) {
        const ssize_t written = ::write(STDOUT_FILENO, leavingBytes + done, leavingSize - done);
        if (written <= 0) {
            break;  // output gone: nothing more can be shown
        }
        done += static_cast<std::size_t>(written);
    }
    applySaved();
}

void onEndingSignal(int signalNumber)
{
    restore();
    // The handler was installed to run once, so this ends the process as the signal does.
    std::raise(signalNumber);
}

void onStopSignal(int)
{
    stopAsked = 1;
}

void onContinueSignal(int)
{
    continued = 1;
}

void onResizeSignal(int)
{
    resized = 1;
}

// The one place a signal's handling is set; previous, if given, receives what it was.
void install(int signalNumber, void (*handler)(int), int flags, struct sigaction* previous = nullptr)
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, previous);
}

bool takeFlag(volatile std::sig_atomic_t& flag)
{
    if (flag == 0) {
        return false;
    }
    flag = 0;
    return true;
}

}  // namespace

void takeOver(std::string_view leaving)
{
    leavingSize = std::min(leaving.size(), sizeof leavingBytes);
    std::memcpy(leavingBytes, leaving.data(), leavingSize);
    if (isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &savedSettings) == 0) {
        haveSavedSettings = 1;
    }
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        install(signalNumber, onEndingSignal, static_cast<int>(SA_RESETHAND));
    }
    install(SIGPIPE, SIG_IGN, 0);
    install(SIGXFSZ, SIG_IGN, 0);
    // Not restarted: a read waiting for a key comes back, so that the program sees to these.
    install(SIGTSTP, onStopSignal, 0);
    install(SIGCONT, onContinueSignal, 0);
    install(SIGWINCH, onResizeSignal, 0);
    takenOver = 1;
    applyKeyMode();
}

Events takeEvents()
{
    Events events;
    events.stopAsked = takeFlag(stopAsked);
    events.continued = takeFlag(continued);
    events.resized = takeFlag(resized);
    return events;
}

void stop()
{
    leave();
    // Stopped by the signal's own action, with it let through; then put back as it was.
    struct sigaction ours {};
    install(SIGTSTP, SIG_DFL, 0, &ours);
    sigset_t onlyStop;
    sigemptyset(&onlyStop);
    sigaddset(&onlyStop, SIGTSTP);
    sigset_t previousMask;
    sigprocmask(SIG_UNBLOCK, &onlyStop, &previousMask);
    std::raise(SIGTSTP);
    // Running again after the continue.
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    stopAsked = 0;
    applyKeyMode();
}

void resume()
{
    applyKeyMode();
}

namespace {

struct winsize sizeOf(int fd)
{
    struct winsize size {};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0) {
        return {};
    }
    return size;
}

}  // namespace

int columns(int fd)
{
    return sizeOf(fd).ws_col;
}

int rows(int fd)
{
    return sizeOf(fd).ws_row;
}

void restore()
{
    if (takenOver != 0) {
        takenOver = 0;
        leave();
    }
}

}  // namespace kestro::io::terminal_mode

#include "platform/posix/terminal_mode.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

namespace kestro::io::terminal_mode {

namespace {

// The signals whose default action ends the process. Each is caught, so that the terminal is
// put back before the process ends by it. SIGPIPE and SIGXFSZ are not among them: ignored, they
// make the write that raised them fail instead. A signal raised by a fault (and abort's) is
// never held off: blocked, it would not wait but end the process at once.
struct EndingSignal {
    int number;
    bool raisedByAFault;
};
// clang-format off
constexpr EndingSignal kEndingSignals[] = {
    {SIGHUP, false},    {SIGINT, false},  {SIGQUIT, false}, {SIGTERM, false}, {SIGUSR1, false},
    {SIGUSR2, false},   {SIGALRM, false}, {SIGVTALRM, false}, {SIGPROF, false}, {SIGXCPU, false},
    {SIGABRT, true},    {SIGSEGV, true},  {SIGBUS, true},   {SIGFPE, true},   {SIGILL, true},
    {SIGTRAP, true},    {SIGSYS, true},
#ifdef SIGPOLL
    {SIGPOLL, false},
#endif
#ifdef SIGPWR
    {SIGPWR, false},
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, false},
#endif
#ifdef SIGEMT
    {SIGEMT, true},
#endif
};
// clang-format on

// Read by the signal handlers, so kept as plain globals of signal-safe types.
struct termios savedSettings;
volatile std::sig_atomic_t haveSavedSettings = 0;
volatile std::sig_atomic_t takenOver = 0;        // from takeOver until restore
volatile std::sig_atomic_t holdingTerminal = 0;  // in the game's hands: not before, nor while stopped
char leavingBytes[64];
std::size_t leavingSize = 0;
// The terminal of standard output opened again without blocking, for the leaving bytes alone: a
// terminal that takes no output (not read, or held by Ctrl-S) must not keep the program from
// ending. Its own open file, so the flag changes nothing for the shell sharing standard output.
int leavingFd = -1;

// The terminal whose foreground the program waits for (standard input's, else standard
// output's), or -1 for none; and whether the terminal lets a background program at it anyway
// (SIGTTOU ignored or blocked from the start, as a parent without job control may leave it).
int foregroundTerminal = -1;
bool backgroundAllowed = false;

std::terminate_handler previousTerminate = nullptr;

// The signal mask of the waits: the program's own, with the signals it sees to let in.
sigset_t waitMask;
bool haveWaitMask = false;

volatile std::sig_atomic_t stopAsked = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;

// The ending signals that can wait: all but those a fault raises, the real-time ones included.
const sigset_t& heldOffSignals()
{
    static const sigset_t kHeldOff = [] {
        sigset_t signals;
        sigemptyset(&signals);
        for (const EndingSignal& ending : kEndingSignals) {
            if (!ending.raisedByAFault) {
                sigaddset(&signals, ending.number);
            }
        }
#ifdef SIGRTMIN
        for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime) {
            sigaddset(&signals, realTime);
        }
#endif
        return signals;
    }();
    return kHeldOff;
}

// The signals the program sees to from its waits rather than in their handlers: Ctrl-Z, the
// continue, a resize; and the same as a set.
constexpr int kSeenToSignalNumbers[] = {SIGTSTP, SIGCONT, SIGWINCH};

const sigset_t& seenToSignals()
{
    static const sigset_t kSeenTo = [] {
        sigset_t signals;
        sigemptyset(&signals);
        for (const int signalNumber : kSeenToSignalNumbers) {
            sigaddset(&signals, signalNumber);
        }
        return signals;
    }();
    return kSeenTo;
}

void applySaved()
{
    if (haveSavedSettings != 0) {
        while (tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings) != 0 && errno == EINTR) {
        }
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
    while (tcsetattr(STDIN_FILENO, TCSANOW, &keys) != 0 && errno == EINTR) {
    }
}

// Puts the settings back, then writes the leaving bytes as far as the terminal takes them within
// a moment; safe in a signal handler. Never waits longer, whatever the terminal does. For good,
// what was typed for the game and not read is thrown away first, so that the shell never runs it.
void leave(bool forGood)
{
    if (forGood && haveSavedSettings != 0) {
        tcflush(STDIN_FILENO, TCIFLUSH);
    }
    applySaved();
    constexpr int kFullWaits = 5;
    constexpr int kFullWaitMs = 100;
    const int fd = leavingFd >= 0 ? leavingFd : STDOUT_FILENO;
    std::size_t done = 0;
    for (int waits = 0; done < leavingSize && waits < kFullWaits;) {
        // Written only once there is room, so that even a standard output that blocks does not.
        struct pollfd output{};
        output.fd = fd;
        output.events = POLLOUT;
        const int ready = poll(&output, 1, kFullWaitMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0 || (output.revents & POLLOUT) == 0) {
            if (ready < 0 || (output.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                break;  // output gone: nothing more can be shown
            }
            ++waits;
            continue;
        }
        const ssize_t written = ::write(fd, leavingBytes + done, leavingSize - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            break;
        } else {
            ++waits;
        }
    }
}

bool inBackground()
{
    if (foregroundTerminal < 0 || backgroundAllowed) {
        return false;
    }
    const pid_t foreground = tcgetpgrp(foregroundTerminal);
    return foreground > 0 && foreground != getpgrp();
}

// Gives the terminal back to the user, if the game has it, for a stop or for good; called with the
// ending signals held off, so that one arriving meanwhile finds it done.
void giveTerminalBack(bool forGood)
{
    if (holdingTerminal != 0) {
        holdingTerminal = 0;
        // Stopped from outside and the terminal taken back meanwhile, or sent to the background:
        // it is someone else's screen now, and a write or a setting from here would stop the
        // program (SIGTTOU) instead of ending it.
        if (!inBackground()) {
            leave(forGood);
        }
    }
}

void onEndingSignal(int signalNumber)
{
    restore();
    // The handler was installed to run once, so the signal raised again ends the process as it
    // would have; it waits, held off like the others, until this handler returns.
    std::raise(signalNumber);
}

[[noreturn]] void onTerminate()
{
    restore();
    // The default says what was thrown, now on the user's screen, and aborts.
    if (previousTerminate != nullptr) {
        previousTerminate();
    }
    std::abort();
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
void install(int signalNumber, void (*handler)(int), int flags, const sigset_t* mask = nullptr,
             struct sigaction* previous = nullptr)
{
    struct sigaction action{};
    action.sa_handler = handler;
    action.sa_flags = flags;
    if (mask != nullptr) {
        action.sa_mask = *mask;
    } else {
        sigemptyset(&action.sa_mask);
    }
    sigaction(signalNumber, &action, previous);
}

bool ignoredAtStart(int signalNumber)
{
    struct sigaction current{};
    return sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Catches an ending signal unless it was ignored when the program started.
void catchEnding(int signalNumber)
{
    if (!ignoredAtStart(signalNumber)) {
        install(signalNumber, onEndingSignal, static_cast<int>(SA_RESETHAND), &heldOffSignals());
    }
}

// Stops the program by the default action of signalNumber, let through for it; once continued,
// puts back the handling and the signal mask it had. False if the program did not stop: a
// process group that no shell can continue (an orphaned one) is not stopped by the terminal's
// signals.
bool stopBy(int signalNumber)
{
    struct sigaction previous{};
    install(signalNumber, SIG_DFL, 0, nullptr, &previous);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    sigaddset(&only, SIGCONT);  // its handler tells that the program was stopped
    sigset_t previousMask;
    continued = 0;
    sigprocmask(SIG_UNBLOCK, &only, &previousMask);
    std::raise(signalNumber);
    // Running again after the continue.
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    sigaction(signalNumber, &previous, nullptr);
    const bool stopped = continued != 0;
    continued = 0;  // that continue is the one that ended this stop
    return stopped;
}

// Waits, stopped as the terminal stops a background program that changes its settings, until
// the program is in the terminal's foreground; then takes up the key mode.
void takeTerminal()
{
    while (inBackground()) {
        holdingTerminal = 0;  // nothing is done to it from the background, not even on the way out
        if (!stopBy(SIGTTOU)) {
            break;
        }
    }
    const EndingSignalsHeldOff held;
    applyKeyMode();
    holdingTerminal = 1;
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

EndingSignalsHeldOff::EndingSignalsHeldOff()
{
    sigprocmask(SIG_BLOCK, &heldOffSignals(), &previous_);
}

EndingSignalsHeldOff::~EndingSignalsHeldOff()
{
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

SignalsLetInForWrite::SignalsLetInForWrite()
{
    // Only once the handlers are in place: before, these signals keep what the parent gave.
    if (haveWaitMask) {
        notedBefore_.stopAsked = stopAsked != 0;
        notedBefore_.continued = continued != 0;
        notedBefore_.resized = resized != 0;
        sigprocmask(SIG_UNBLOCK, &seenToSignals(), &previous_);
        letIn_ = true;
    }
}

SignalsLetInForWrite::~SignalsLetInForWrite()
{
    if (!letIn_) {
        return;
    }
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
    // Raised again while held off, each waits as if it had come now. A stop and a continue
    // cannot both wait (each clears the other), and the stop is what the program sees to first.
    const auto cameMeanwhile = [](volatile std::sig_atomic_t& flag, bool before) {
        const bool came = flag != 0 && !before;
        if (came) {
            flag = 0;
        }
        return came;
    };
    const bool continuedMeanwhile = cameMeanwhile(continued, notedBefore_.continued);
    if (cameMeanwhile(stopAsked, notedBefore_.stopAsked)) {
        std::raise(SIGTSTP);
    } else if (continuedMeanwhile) {
        std::raise(SIGCONT);
    }
    if (cameMeanwhile(resized, notedBefore_.resized)) {
        std::raise(SIGWINCH);
    }
}

void takeOver(std::string_view leaving)
{
    leavingSize = std::min(leaving.size(), sizeof leavingBytes);
    std::memcpy(leavingBytes, leaving.data(), leavingSize);
    if (leavingSize > 0) {
        const char* name = ttyname(STDOUT_FILENO);
        if (name != nullptr) {
            leavingFd = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        }
    }
    if (isatty(STDIN_FILENO) != 0) {
        foregroundTerminal = STDIN_FILENO;
        if (tcgetattr(STDIN_FILENO, &savedSettings) == 0) {
            haveSavedSettings = 1;
        }
    } else if (isatty(STDOUT_FILENO) != 0) {
        foregroundTerminal = STDOUT_FILENO;
    }
    sigset_t blocked;
    sigprocmask(SIG_BLOCK, nullptr, &blocked);
    backgroundAllowed = ignoredAtStart(SIGTTOU) || sigismember(&blocked, SIGTTOU) == 1;

    for (const EndingSignal& ending : kEndingSignals) {
        catchEnding(ending.number);
    }
#ifdef SIGRTMIN
    for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime) {
        catchEnding(realTime);
    }
#endif
    install(SIGPIPE, SIG_IGN, 0);
    install(SIGXFSZ, SIG_IGN, 0);
    // Not restarted: a read waiting for a key comes back, so that the program sees to these.
    if (!ignoredAtStart(SIGTSTP)) {
        install(SIGTSTP, onStopSignal, 0);
    }
    install(SIGCONT, onContinueSignal, 0);
    install(SIGWINCH, onResizeSignal, 0);
    sigprocmask(SIG_BLOCK, &seenToSignals(), &waitMask);
    haveWaitMask = true;
    previousTerminate = std::set_terminate(onTerminate);
    takenOver = 1;
    takeTerminal();
}

bool letSignalsIn()
{
    sigset_t pending;
    if (!haveWaitMask || sigpending(&pending) != 0) {
        return false;
    }
    bool any = false;
    for (const int signalNumber : kSeenToSignalNumbers) {
        any = any || sigismember(&pending, signalNumber) == 1;
    }
    if (any) {
        // Their handlers run as soon as they are let in, before this call returns.
        sigset_t previous;
        sigprocmask(SIG_UNBLOCK, &seenToSignals(), &previous);
        sigprocmask(SIG_SETMASK, &previous, nullptr);
    }
    return any;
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
    {
        const EndingSignalsHeldOff held;
        giveTerminalBack(false);
    }
    stopBy(SIGTSTP);
    stopAsked = 0;
    takeTerminal();
}

void resume()
{
    takeTerminal();
}

int waitFor(struct pollfd* fds, int count, int timeoutMs)
{
    struct timespec timeout{};
    timeout.tv_sec = timeoutMs / 1000;
    timeout.tv_nsec = static_cast<long>(timeoutMs % 1000) * 1000000L;
    return ppoll(fds, static_cast<nfds_t>(count), timeoutMs < 0 ? nullptr : &timeout,
                 haveWaitMask ? &waitMask : nullptr);
}

bool sleepUntil(const struct timespec& deadline)
{
    constexpr long kNanosecondsPerSecond = 1000000000L;
    for (;;) {
        struct timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        struct timespec left{};
        left.tv_sec = deadline.tv_sec - now.tv_sec;
        left.tv_nsec = deadline.tv_nsec - now.tv_nsec;
        if (left.tv_nsec < 0) {
            left.tv_sec -= 1;
            left.tv_nsec += kNanosecondsPerSecond;
        }
        if (left.tv_sec < 0) {
            return true;
        }
        // pselect, not ppoll: what waits for nothing but time is no wait for input.
        if (pselect(0, nullptr, nullptr, nullptr, &left, haveWaitMask ? &waitMask : nullptr) < 0 && errno == EINTR) {
            return false;
        }
    }
}

namespace {

struct winsize sizeOf(int fd)
{
    struct winsize size{};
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
    const EndingSignalsHeldOff held;
    if (takenOver != 0) {
        takenOver = 0;
        giveTerminalBack(true);
    }
}

}  // namespace kestro::io::terminal_mode

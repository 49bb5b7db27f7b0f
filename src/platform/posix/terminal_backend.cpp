#include "platform/posix/terminal_backend.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "console/ansi_sequences.h"
#include "platform/posix/locale_widths.h"
#include "platform/posix/terminal_mode.h"

namespace kestro::io {

// What standard output is sent besides the game's text. A terminal gets the game's own screen
// with its clears and the repaint after a stop, and colours unless NO_COLOR is set to a non-empty
// value (the convention users set to turn colours off); a file or a pipe gets the text alone. A
// terminal whose TERM is "dumb" or unset (Emacs' shell buffers, some consoles and logs) takes no
// escape sequence at all: it gets the text alone too, as a file would, and typed lines are echoed
// to it with text, backspaces and line ends only.
struct OutputFeatures {
    bool terminal = false;
    bool escapes = false;  // of the user's terminal, whichever end it is at
    bool ownScreen = false;
    bool colours = false;
};

namespace {

// The size assumed of a terminal that does not tell its own.
constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 24;

OutputFeatures outputFeatures()
{
    OutputFeatures features;
    features.terminal = isatty(STDOUT_FILENO) != 0;
    const char* name = std::getenv("TERM");
    features.escapes = name != nullptr && name[0] != '\0' && std::strcmp(name, "dumb") != 0;
    features.ownScreen = features.terminal && features.escapes;
    const char* noColour = std::getenv("NO_COLOR");
    features.colours = features.ownScreen && (noColour == nullptr || noColour[0] == '\0');
    return features;
}

bool nothingYet(int error)
{
    return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}

bool sameTerminal(int a, int b)
{
    struct stat first{};
    struct stat second{};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && S_ISCHR(first.st_mode) && first.st_rdev == second.st_rdev;
}

// The terminal of standard input, for writing to it: standard input itself if it was opened
// for writing too, else the terminal opened again by its name.
int openEchoTerminal(bool& owned)
{
    const int flags = fcntl(STDIN_FILENO, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) == O_RDWR) {
        owned = false;
        return STDIN_FILENO;
    }
    const char* name = ttyname(STDIN_FILENO);
    int fd = name != nullptr ? open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
    if (fd < 0) {
        fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    }
    owned = fd >= 0;
    return fd;
}

// Writes all of text to fd, waiting while it is full; false if fd is gone.
bool writeAll(int fd, std::string_view text)
{
    const terminal_mode::SignalsLetInForWrite letIn;
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written > 0) {
            text.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written == 0 || !nothingYet(errno)) {
            return false;
        }
        struct pollfd output{};
        output.fd = fd;
        output.events = POLLOUT;
        poll(&output, 1, -1);
    }
    return true;
}

constexpr long long kNanosecondsPerSecond = 1000000000LL;

struct timespec monotonicNow()
{
    struct timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

long long nanosecondsSince(const struct timespec& start)
{
    const struct timespec now = monotonicNow();
    return (static_cast<long long>(now.tv_sec) - start.tv_sec) * kNanosecondsPerSecond + (now.tv_nsec - start.tv_nsec);
}

void addNanoseconds(struct timespec& time, long long nanoseconds)
{
    const long long total = static_cast<long long>(time.tv_nsec) + nanoseconds % kNanosecondsPerSecond;
    time.tv_sec += static_cast<time_t>(nanoseconds / kNanosecondsPerSecond + total / kNanosecondsPerSecond);
    time.tv_nsec = static_cast<long>(total % kNanosecondsPerSecond);
}

struct timespec deadlineIn(int milliseconds)
{
    struct timespec deadline = monotonicNow();
    addNanoseconds(deadline, static_cast<long long>(milliseconds) * 1000000LL);
    return deadline;
}

int millisecondsUntil(const struct timespec& deadline)
{
    struct timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long left = (static_cast<long long>(deadline.tv_sec) - now.tv_sec) * 1000 +
                           (deadline.tv_nsec - now.tv_nsec + 999999L) / 1000000L;
    return left > 0 ? static_cast<int>(left) : 0;
}

// A standard descriptor that was closed when the program started is opened on /dev/null before
// the program opens anything: else the first file it opens (the terminal, the score file) would
// take its number and be read or written as standard input or output. A closed input is then
// the end of input at once. Then what the output is.
OutputFeatures outputFeaturesWithStandardDescriptorsOpen()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // Takes the lowest number free, which is fd.
            open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        }
    }
    return outputFeatures();
}

}  // namespace

TerminalBackend::TerminalBackend() : TerminalBackend(outputFeaturesWithStandardDescriptorsOpen()) {}

TerminalBackend::TerminalBackend(const OutputFeatures& output)
    : inputIsTerminal_(isatty(STDIN_FILENO) != 0),
      outputOnTerminal_(output.terminal),
      outputIsTerminal_(output.ownScreen),
      colours_(output.colours),
      typed_(*this, output.escapes ? LineEditor::Echo::terminal : LineEditor::Echo::plain)
{
    // Columns as the terminal counts them, in the user's locale; nothing else uses it.
    useUsersLocaleWidths();
    echoToOutput_ = inputIsTerminal_ && outputOnTerminal_ && sameTerminal(STDIN_FILENO, STDOUT_FILENO);
    if (inputIsTerminal_ && !echoToOutput_) {
        echoFd_ = openEchoTerminal(ownsEchoFd_);
    }
    std::string leaving;
    if (colours_) {
        leaving.append(kDefaultColours);
    }
    if (outputIsTerminal_) {
        leaving.append(kLeaveOwnScreen);
        pending_.append(kEnterOwnScreen);
        screen_.setWidth(outputColumns());
    }
    terminal_mode::takeOver(leaving);
}

TerminalBackend::~TerminalBackend()
{
    flush();
    terminal_mode::restore();
    if (ownsEchoFd_) {
        close(echoFd_);
    }
}

void TerminalBackend::write(std::string_view text)
{
    pending_.append(text);
    if (outputOnTerminal_) {
        screen_.write(text);  // on a dumb terminal too, for the prompt of a line shown again
    }
    if (pending_.size() >= kOutputChunk) {
        flush();
    }
}

void TerminalBackend::send(std::string_view bytes)
{
    if (!writeAll(STDOUT_FILENO, bytes)) {
        // No one is left to show anything to: the end, as quiet as any other.
        terminal_mode::restore();
        std::_Exit(0);
    }
}

void TerminalBackend::sendPending()
{
    if (!pending_.empty()) {
        send(pending_);
        pending_.clear();
    }
}

void TerminalBackend::flush()
{
    takeSignals();
    sendPending();
}

void TerminalBackend::takeSignals()
{
    terminal_mode::Events events = terminal_mode::takeEvents();
    if (events.stopAsked) {
        if (outputIsTerminal_) {
            pending_.clear();  // the screen shown again after the stop holds it
        } else {
            sendPending();
        }
        const struct timespec stopped = monotonicNow();
        terminal_mode::stop();
        stoppedNs_ += nanosecondsSince(stopped);
        // A resize while stopped is seen by the repaint, at the size the terminal has now.
        terminal_mode::takeEvents();
        screen_.setWidth(outputColumns());
        showAgain();
    } else if (events.continued) {
        terminal_mode::resume();
        screen_.setWidth(outputColumns());
        showAgain();
    } else if (events.resized) {
        screen_.setWidth(outputColumns());
        // However the terminal moved its rows, the screen painted again at the new size shows
        // what it showed before: a menu, a message, the board, a prompt and its line.
        if (outputIsTerminal_) {
            pending_.assign(kClearScreen).append(screen_.repaint());
        }
        if (typed_.editing() && outputIsTerminal_ && echoToOutput_) {
            typed_.redraw(echoColumns(), echoRows());
        } else if (typed_.editing()) {
            typed_.resize(echoColumns(), echoRows());
        }
    }
}

void TerminalBackend::seeToInterruptions()
{
    if (terminal_mode::letSignalsIn()) {
        takeSignals();
    }
}

void TerminalBackend::showAgain()
{
    if (outputIsTerminal_) {
        pending_.assign(kEnterOwnScreen).append(kClearScreen).append(screen_.repaint());
    } else if (typed_.editing() && echoToOutput_) {
        pending_.append(screen_.currentLine());  // the prompt again, on the row the shell left
    }
    typed_.redraw(echoColumns(), echoRows());
}

void TerminalBackend::showEcho(const std::string& bytes)
{
    if (bytes.empty()) {
        return;
    }
    if (echoToOutput_) {
        pending_.append(bytes);
        return;
    }
    // What was written before it goes first, in case both reach one screen by other names.
    sendPending();
    if (echoFd_ >= 0) {
        writeAll(echoFd_, bytes);  // a terminal gone is seen by the reads
    }
}

int TerminalBackend::echoColumns() const
{
    const int columns = terminal_mode::columns(echoToOutput_ ? STDOUT_FILENO : echoFd_);
    return columns > 0 ? columns : kDefaultColumns;
}

int TerminalBackend::echoRows() const
{
    const int rows = terminal_mode::rows(echoToOutput_ ? STDOUT_FILENO : echoFd_);
    return rows > 0 ? rows : kDefaultRows;
}

int TerminalBackend::outputColumns() const
{
    const int columns = terminal_mode::columns(STDOUT_FILENO);
    return columns > 0 ? columns : kDefaultColumns;
}

void TerminalBackend::bell()
{
    write("\a");
}

void TerminalBackend::setAttribute(int attribute)
{
    if (!colours_) {
        return;
    }
    const std::string sequence = sgrForAttribute(attribute);
    pending_.append(sequence);
    screen_.setColour(sequence);
}

void TerminalBackend::clearScreen()
{
    if (outputIsTerminal_) {
        pending_.append(kClearScreen);
        screen_.clear();
    } else if (outputOnTerminal_ && screen_.column() > 0) {
        // A terminal without escapes cannot clear: the next screen starts on a line of its own.
        write("\n");
    }
}

bool TerminalBackend::waitForInput(int timeoutMs)
{
    const struct timespec deadline = deadlineIn(timeoutMs < 0 ? 0 : timeoutMs);
    struct pollfd input{};
    input.fd = STDIN_FILENO;
    input.events = POLLIN;
    for (;;) {
        const int ready = terminal_mode::waitFor(&input, 1, timeoutMs < 0 ? -1 : millisecondsUntil(deadline));
        if (ready >= 0 || errno != EINTR) {
            return ready != 0;
        }
        flush();  // a stop, continue or resize came meanwhile
    }
}

bool TerminalBackend::fillInput(int timeoutMs)
{
    flush();
    while (!inputEnded_) {
        // Waited for first, where Ctrl-Z and the rest come in.
        if (!waitForInput(timeoutMs)) {
            return false;
        }
        const ssize_t got = ::read(STDIN_FILENO, input_.data(), input_.size());
        if (got > 0) {
            inputStart_ = 0;
            inputEnd_ = static_cast<std::size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR) {
            flush();  // a stop, continue or resize came meanwhile
        } else if (got < 0 && nothingYet(errno)) {
            // Input that never blocks: waited for again at the top.
        } else {
            // Closed, drained or hung up: all the same to the game.
            inputEnded_ = true;
        }
    }
    return false;
}

int TerminalBackend::waitForTypedByte(int timeoutMs)
{
    if (inputStart_ == inputEnd_ && !fillInput(timeoutMs)) {
        return inputEnded_ ? kEndOfInput : kNoByteYet;
    }
    return static_cast<unsigned char>(input_[inputStart_++]);
}

std::optional<KeyPress> TerminalBackend::readKey()
{
    return typed_.readKey();
}

int TerminalBackend::takeTypedByte()
{
    return inputStart_ < inputEnd_ ? static_cast<unsigned char>(input_[inputStart_++]) : kNoByteYet;
}

bool TerminalBackend::editLine()
{
    const bool edited = echoToOutput_ ? typed_.editLineAfter(screen_.promptLines(), echoColumns(), echoRows())
                                      : typed_.editLine(0, echoColumns(), echoRows());
    if (!edited) {
        return false;
    }
    if (echoToOutput_) {
        // The line as it now stands on the screen, which is not always as typed.
        typed_.showLine([this](std::string_view piece) { screen_.write(piece); });
        screen_.write("\n");
    }
    return true;
}

int TerminalBackend::readLineByte()
{
    if (!inputIsTerminal_) {
        return waitForTypedByte(-1);
    }
    if (!typed_.lineInHand() && !editLine()) {
        return kEndOfInput;
    }
    return typed_.takeLineByte();
}

void TerminalBackend::pause(int milliseconds)
{
    flush();
    struct timespec deadline = deadlineIn(milliseconds);
    while (!terminal_mode::sleepUntil(deadline)) {
        // A stop, continue or resize came meanwhile. The time stopped is no part of the pause:
        // after fg, the screen stays for the rest of it.
        const long long stoppedBefore = stoppedNs_;
        flush();
        addNanoseconds(deadline, stoppedNs_ - stoppedBefore);
    }
}

// The clock goes on past 2038 on every architecture: the build asks for a 64-bit time_t.
static_assert(sizeof(std::time_t) >= 8, "the clock needs a 64-bit time_t");

long long TerminalBackend::nowSeconds()
{
    return static_cast<long long>(std::time(nullptr));
}

void TerminalBackend::endProcess(int status)
{
    flush();
    terminal_mode::restore();
    std::exit(status);
}

}  // namespace kestro::io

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
#include "console/key_decoder.h"
#include "platform/posix/locale_widths.h"
#include "platform/posix/terminal_mode.h"

namespace kestro::io {

namespace {

// Output is held until the program next waits (a read, a pause, the end) or this much has
// gathered, so a screen or a long run of lines takes a few writes instead of one per line.
constexpr std::size_t kOutputChunk = std::size_t{16} * 1024;
// A line read that held a longer line gives its memory back once that is read.
constexpr std::size_t kKeptLineCapacity = std::size_t{64} * 1024;
// The size assumed of a terminal that does not tell its own.
constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 24;

// What the user's terminal can show, decided once at the start from what it says of itself in
// TERM: "dumb" or no TERM at all (Emacs' shell buffers, some consoles and logs) takes plain text
// only, as a file would; any other takes the escape sequences of colours, clears and cursor moves.
bool terminalTakesEscapes()
{
    const char* name = std::getenv("TERM");
    return name != nullptr && *name != '\0' && std::strcmp(name, "dumb") != 0;
}

bool nothingYet(int error)
{
    return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}

bool sameTerminal(int a, int b)
{
    struct stat first {};
    struct stat second {};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && S_ISCHR(first.st_mode) &&
           first.st_rdev == second.st_rdev;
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
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written > 0) {
            text.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written == 0 || !nothingYet(errno)) {
            return false;
        }
        struct pollfd output {};
        output.fd = fd;
        output.events = POLLOUT;
        poll(&output, 1, -1);
    }
    return true;
}

struct timespec deadlineIn(int milliseconds)
{
    struct timespec deadline {};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

int millisecondsUntil(const struct timespec& deadline)
{
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long left = (static_cast<long long>(deadline.tv_sec) - now.tv_sec) * 1000 +
                           (deadline.tv_nsec - now.tv_nsec + 999999L) / 1000000L;
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

TerminalBackend::TerminalBackend()
    : inputIsTerminal_(isatty(STDIN_FILENO) != 0), outputIsTerminal_(isatty(STDOUT_FILENO) != 0),
      drawsOnOutput_(outputIsTerminal_ && terminalTakesEscapes()),
      editor_(terminalTakesEscapes() ? LineEditor::Echo::terminal : LineEditor::Echo::plain)
{
    // Columns as the terminal counts them, in the user's locale; nothing else uses it.
    useLocaleWidths("");
    echoToOutput_ = inputIsTerminal_ && outputIsTerminal_ && sameTerminal(STDIN_FILENO, STDOUT_FILENO);
    if (inputIsTerminal_ && !echoToOutput_) {
        echoFd_ = openEchoTerminal(ownsEchoFd_);
    }
    std::string leaving;
    if (drawsOnOutput_) {
        leaving.append(kDefaultColours).append(kLeaveOwnScreen);
        pending_.append(kEnterOwnScreen);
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
    if (outputIsTerminal_) {
        screen_.write(text);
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
        if (drawsOnOutput_) {
            pending_.clear();  // the screen shown again after the stop holds it
        } else {
            sendPending();
        }
        terminal_mode::stop();
        terminal_mode::takeEvents();  // a resize while stopped is seen by the repaint
        showAgain();
    } else if (events.continued) {
        terminal_mode::resume();
        showAgain();
    } else if (events.resized && editing_) {
        if (drawsOnOutput_ && echoToOutput_) {
            // However the terminal moved its rows, the screen painted again at the new size
            // shows the prompt and the line as before.
            pending_.assign(kClearScreen).append(screen_.repaint());
            redrawLine();
        } else {
            editor_.resize(echoColumns(), echoRows());
            showEcho(editor_.takeEcho());
        }
    }
}

void TerminalBackend::showAgain()
{
    if (drawsOnOutput_) {
        pending_.assign(kEnterOwnScreen).append(kClearScreen).append(screen_.repaint());
    } else if (editing_ && echoToOutput_) {
        pending_.append(screen_.currentLine());  // the prompt again, on the row the shell left
    }
    if (editing_) {
        redrawLine();
    }
}

void TerminalBackend::redrawLine()
{
    editor_.redraw(echoColumns(), echoRows());
    showEcho(editor_.takeEcho());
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

void TerminalBackend::bell()
{
    write("\a");
}

void TerminalBackend::setAttribute(int attribute)
{
    if (!drawsOnOutput_) {
        return;
    }
    const std::string sequence = sgrForAttribute(attribute);
    pending_.append(sequence);
    screen_.setColour(sequence);
}

void TerminalBackend::clearScreen()
{
    if (drawsOnOutput_) {
        pending_.append(kClearScreen);
        screen_.clear();
    }
}

bool TerminalBackend::waitForInput(int timeoutMs)
{
    const struct timespec deadline = deadlineIn(timeoutMs < 0 ? 0 : timeoutMs);
    struct pollfd input {};
    input.fd = STDIN_FILENO;
    input.events = POLLIN;
    for (;;) {
        const int ready = poll(&input, 1, timeoutMs < 0 ? -1 : millisecondsUntil(deadline));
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
        // A read with no time limit just blocks: one call less on the way from a key to its screen.
        if (timeoutMs >= 0 && !waitForInput(timeoutMs)) {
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
            // Input that never blocks: wait for it here (a timed read waits at the top).
            if (timeoutMs < 0) {
                waitForInput(-1);
            }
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

int TerminalBackend::readKeyByte()
{
    return waitForTypedByte(-1);
}

int TerminalBackend::readKeyByteSoon()
{
    return waitForTypedByte(KeyDecoder::kSequenceGapMs);
}

int TerminalBackend::takeTypedByte()
{
    return inputStart_ < inputEnd_ ? static_cast<unsigned char>(input_[inputStart_++]) : kNoByteYet;
}

bool TerminalBackend::editLine()
{
    if (echoToOutput_) {
        editor_.beginAfter(screen_.currentLine(), echoColumns(), echoRows());
    } else {
        editor_.begin(0, echoColumns(), echoRows());
    }
    editing_ = true;
    const bool finished = editTypedLine(editor_, *this);
    editing_ = false;
    if (!finished) {
        inputEnded_ = true;  // Ctrl-D on an empty line, or the terminal gone
        return false;
    }
    line_ = editor_.takeLine();
    lineTaken_ = 0;
    if (echoToOutput_) {
        screen_.write(line_);  // the line as it now stands on the screen
    }
    return true;
}

int TerminalBackend::readLineByte()
{
    if (!inputIsTerminal_) {
        return waitForTypedByte(-1);
    }
    if (lineTaken_ == line_.size() && !editLine()) {
        return kEndOfInput;
    }
    const auto byte = static_cast<unsigned char>(line_[lineTaken_++]);
    if (lineTaken_ == line_.size() && line_.capacity() > kKeptLineCapacity) {
        std::string().swap(line_);  // a long line's memory goes back once it is read
        lineTaken_ = 0;
    }
    return byte;
}

void TerminalBackend::pause(int milliseconds)
{
    flush();
    const struct timespec deadline = deadlineIn(milliseconds);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        flush();  // a stop, continue or resize came meanwhile
    }
}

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

#include "console/terminal_backend.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <string>
#include <unistd.h>

#include "console/ansi_sequences.h"
#include "console/key_decoder.h"
#include "console/terminal_mode.h"

namespace kestro::io {

namespace {

// Output is held until the program next waits (a read, a pause, the end) or this much has
// gathered, so a screen or a long run of lines takes a few writes instead of one per line.
constexpr std::size_t kOutputChunk = std::size_t{16} * 1024;

void writeAll(std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;  // output is gone; there is no one left to tell
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

TerminalBackend::TerminalBackend()
    : inputIsTerminal_(isatty(STDIN_FILENO) != 0), outputIsTerminal_(isatty(STDOUT_FILENO) != 0)
{
    terminal_mode::takeOver();
}

TerminalBackend::~TerminalBackend()
{
    flush();
    terminal_mode::restore();
}

void TerminalBackend::write(std::string_view text)
{
    pending_.append(text);
    if (pending_.size() >= kOutputChunk) {
        flush();
    }
}

void TerminalBackend::flush()
{
    if (!pending_.empty()) {
        writeAll(pending_);
        pending_.clear();
    }
}

void TerminalBackend::bell()
{
    write("\a");
}

void TerminalBackend::setAttribute(int attribute)
{
    if (!outputIsTerminal_) {
        return;
    }
    write(sgrForAttribute(attribute));
}

void TerminalBackend::clearScreen()
{
    if (outputIsTerminal_) {
        write("\x1b[H\x1b[2J\x1b[3J");
    }
}

bool TerminalBackend::waitForInput(int timeoutMs)
{
    struct pollfd input {};
    input.fd = STDIN_FILENO;
    input.events = POLLIN;
    for (;;) {
        const int ready = poll(&input, 1, timeoutMs);
        if (ready >= 0 || errno != EINTR) {
            return ready != 0;
        }
    }
}

int TerminalBackend::nextByte(std::size_t readSize, int timeoutMs)
{
    if (inputStart_ == inputEnd_) {
        if (inputEnded_) {
            return kEndOfInput;
        }
        if (timeoutMs >= 0 && !waitForInput(timeoutMs)) {
            return kNoByteYet;
        }
        ssize_t got = 0;
        do {
            got = ::read(STDIN_FILENO, input_.data(), readSize);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
            // Closed, drained or hung up: all the same to the game.
            inputEnded_ = true;
            return kEndOfInput;
        }
        inputStart_ = 0;
        inputEnd_ = static_cast<std::size_t>(got);
    }
    return static_cast<unsigned char>(input_[inputStart_++]);
}

int TerminalBackend::keyByteWithin(int timeoutMs)
{
    flush();
    if (!inputIsTerminal_) {
        return nextByte(input_.size(), timeoutMs);
    }
    // One byte at a time, so that nothing typed after the key is taken from the terminal.
    terminal_mode::enterKeyMode();
    const int byte = nextByte(1, timeoutMs);
    terminal_mode::leaveKeyMode();
    return byte;
}

int TerminalBackend::readKeyByte()
{
    return keyByteWithin(-1);
}

int TerminalBackend::readKeyByteSoon()
{
    return keyByteWithin(KeyDecoder::kSequenceGapMs);
}

int TerminalBackend::readLineByte()
{
    flush();
    // A terminal in line mode hands over one line per read.
    return nextByte(input_.size(), -1);
}

void TerminalBackend::pause(int milliseconds)
{
    flush();
    struct timespec deadline {};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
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

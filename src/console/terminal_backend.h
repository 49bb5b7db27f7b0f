#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "console/backend.h"

namespace kestro::io {

// The console on a POSIX terminal. Colours and clears are ANSI escape sequences, written only
// when standard output is a terminal. Keys are read with the terminal in key mode for the read
// only; lines use the terminal's own line editing. When standard input is not a terminal, keys
// and lines are taken in turn from the one byte stream, so a piped script plays like typing.
class TerminalBackend final : public Backend {
public:
    TerminalBackend();
    ~TerminalBackend() override;

    void write(std::string_view text) override;
    void bell() override;
    void setAttribute(int attribute) override;
    void clearScreen() override;
    bool readsUtf8() const override { return true; }
    int readKeyByte() override;
    int readKeyByteSoon() override;
    int readLineByte() override;
    void pause(int milliseconds) override;
    long long nowSeconds() override;
    [[noreturn]] void endProcess(int status) override;

private:
    // Sends what was written so far to the terminal.
    void flush();
    // Waits for input for at most timeoutMs (forever if negative); false if none came in time.
    bool waitForInput(int timeoutMs);
    int nextByte(std::size_t readSize, int timeoutMs);
    // One byte of a key press, waiting at most timeoutMs (forever if negative).
    int keyByteWithin(int timeoutMs);

    bool inputIsTerminal_;
    bool outputIsTerminal_;
    std::string pending_;
    std::array<char, 4096> input_{};
    std::size_t inputStart_ = 0;
    std::size_t inputEnd_ = 0;
    bool inputEnded_ = false;
};

}  // namespace kestro::io

#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/screen_record.h"
#include "console/typed_reader.h"

namespace kestro::io {

// The console on a POSIX terminal, as full-screen terminal programs use it. When standard output
// is a terminal the game runs on the terminal's own screen for such programs, in ANSI colours
// (none where NO_COLOR is set), and leaves it with the colours reset on every way out; otherwise
// colours and clears write nothing. When standard input is a terminal it stays in key mode for
// the whole run, so nothing typed shows until a read takes it: a key read shows nothing, and a
// line read is edited by a TypedReader's line editor, which echoes to the terminal the keys come
// from. Both channels take their bytes from one buffer, and a line read never takes what was
// typed after its line end. When standard input is not a terminal, keys and lines are taken in
// turn from the one byte stream, so a piped script plays like typing.
struct OutputFeatures;

class TerminalBackend final : public Backend, private TypedInput {
public:
    TerminalBackend();
    ~TerminalBackend() override;

    void write(std::string_view text) override;
    void bell() override;
    void setAttribute(int attribute) override;
    void clearScreen() override;
    std::optional<KeyPress> readKey() override;
    int readLineByte() override;
    void pause(int milliseconds) override;
    void seeToInterruptions() override;
    long long nowSeconds() override;
    [[noreturn]] void endProcess(int status) override;

private:
    explicit TerminalBackend(const OutputFeatures& output);

    // Sends what was written so far, after seeing to any stop, continue or resize meanwhile.
    void flush();
    void takeSignals();
    // Shows the game's screen again as it was, after a stop.
    void showAgain();
    // Writes to standard output; if it is gone, the program ends here with status 0.
    void send(std::string_view bytes);
    void sendPending();
    int echoColumns() const;
    int echoRows() const;
    int outputColumns() const;

    // Waits for input for at most timeoutMs (forever if negative); false if none came in time.
    bool waitForInput(int timeoutMs);
    // Reads more input into the buffer; false if none came in time or the input has ended.
    bool fillInput(int timeoutMs);
    // The next byte of input, from the buffer or read into it (the line editor's input too).
    int takeTypedByte() override;
    int waitForTypedByte(int timeoutMs) override;
    void showEcho(const std::string& bytes) override;
    // Edits one line on the terminal; false at the end of input.
    bool editLine();

    bool inputIsTerminal_;
    bool outputOnTerminal_;  // standard output is a terminal, dumb or not
    bool outputIsTerminal_;  // the game's own screen, its clears and the repaint
    bool colours_;
    bool echoToOutput_ = false;  // standard input and output are the same terminal
    int echoFd_ = -1;            // else the terminal of standard input, opened for the echo
    bool ownsEchoFd_ = false;

    std::string pending_;
    ScreenRecord screen_;
    long long stoppedNs_ = 0;  // how long the program has been stopped by Ctrl-Z in all

    std::array<char, 4096> input_{};
    std::size_t inputStart_ = 0;
    std::size_t inputEnd_ = 0;
    bool inputEnded_ = false;

    TypedReader typed_;
};

}  // namespace kestro::io

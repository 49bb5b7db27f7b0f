#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "console/backend.h"
#include "console/typed_reader.h"

namespace kestro::io {

// The console on Windows. Colours are text attributes of the output handle and clears fill the
// screen buffer, both through the console API, which does nothing when standard output is not a
// console. Keys are read unechoed straight from the console, an extended key (a prefix code,
// then its scan code) by its name; lines use the console's own line editing. When standard input
// is not a console, keys and lines are taken in turn from the one byte stream, so a piped script
// plays like typing. Input is read as a text stream: a line end typed or piped as CR LF arrives as LF
// and Ctrl-Z ends the input; every LF written goes out as CR LF.
class WindowsBackend final : public Backend, private TypedInput {
public:
    WindowsBackend();

    void write(std::string_view text) override;
    void bell() override;
    void setAttribute(int attribute) override;
    void clearScreen() override;
    bool readsUtf8() const override { return false; }
    std::optional<KeyPress> readKey() override;
    int readLineByte() override;
    void pause(int milliseconds) override;
    long long nowSeconds() override;
    [[noreturn]] void endProcess(int status) override;

private:
    // Reads more input into the buffer; false at the end of input.
    bool fill();
    // True if a read would not block for longer than timeoutMs.
    bool inputArrivesWithin(int timeoutMs);
    int nextByte();
    // Piped input as typed keys: its key presses are decoded as a terminal's are.
    int takeTypedByte() override;
    int waitForTypedByte(int timeoutMs) override;
    void showEcho(const std::string& /*echo*/) override {}

    void* input_;   // the standard handles, kept untyped so this header stays free of windows.h
    void* output_;
    bool inputIsConsole_;
    std::array<char, 4096> buffer_{};
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
    TypedReader piped_{*this};
};

}  // namespace kestro::io

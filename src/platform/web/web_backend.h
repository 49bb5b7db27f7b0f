#pragma once

#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/screen_record.h"
#include "console/typed_reader.h"

namespace kestro::io {

// The console on the web page's terminal (xterm.js), in the WebAssembly build. Output is the same
// ANSI text a POSIX terminal gets; keys are the bytes the terminal sends for what is typed into
// it; lines are edited by a TypedReader's line editor after their prompt, its echo shown on the
// terminal. The terminal is as large as the page's window lets it be and changes size with it:
// the page tells the program at its next wait, and the screen is painted again at the new size,
// as a POSIX terminal's is on a resize. Every wait (a read, a pause) suspends the program through
// Asyncify and gives the page back to the browser, so the page stays responsive. The score file
// lives in the browser's storage (see score_file_use.cpp).
// Words for the page's screen reader support alone (Backend::tellReader) go with the output, in
// an operating system command of this program's own, which the terminal ignores and the page's
// reader support takes out (web/page-reader.js).
inline constexpr std::string_view kReaderWordsStart = "\x1b]7700;";
inline constexpr std::string_view kReaderWordsEnd = "\x07";

class WebBackend final : public Backend, private TypedInput {
public:
    WebBackend();

    void write(std::string_view text) override;
    void bell() override;
    void setAttribute(int attribute) override;
    void clearScreen() override;
    void showsPolish(bool polish) override;
    bool tellReader(std::string_view words) override;
    std::optional<KeyPress> readKey() override;
    int readLineByte() override;
    void pause(int milliseconds) override;
    long long nowSeconds() override;
    [[noreturn]] void endProcess(int status) override;

private:
    // Hands what was written so far to the terminal and waits until it is on the screen.
    void flush();
    // The terminal changed size: the screen painted again at its new size, and the line being
    // edited drawn again after its prompt.
    void takeNewSize();
    // Edits one line on the terminal; false at the end of input.
    bool editLine();
    // The next typed byte (the line editor's input too). Output is shown before a wait; bytes
    // typed ahead are taken at once.
    int takeTypedByte() override;
    int waitForTypedByte(int timeoutMs) override;
    // The line editor's echo.
    void showEcho(const std::string& echo) override;

    std::string pending_;
    ScreenRecord screen_;
    int columns_;
    int rows_;
    bool screenCleared_ = false;  // nothing has been written since the last clear
    bool bellRung_ = false;       // since the last flush
    bool polish_ = false;         // the text pending is Polish
    TypedReader typed_{*this};
};

}  // namespace kestro::io

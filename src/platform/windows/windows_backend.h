#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "console/backend.h"
#include "console/screen_record.h"
#include "console/typed_reader.h"
#include "platform/windows/console_key_events.h"
#include "platform/windows/console_state.h"

namespace kestro::io {

// The console on Windows. On a console the game has a screen of its own, and the user's is shown
// again on every way out (console_state.h): where the console acts on escape sequences, the
// terminal's own screen, with colours and clears by the sequences a POSIX terminal gets; on an
// older console a screen buffer of its own, with colours as text attributes and clears through
// the console API. Either way, a change of the window's size paints the screen again as it was,
// at the new width; when standard output is not a console, colours and clears write nothing. Keys are read unechoed straight from the console, a named key (an arrow, a
// function key) by its name; lines use the console's own line editing. The console's text is
// UTF-16, the game's UTF-8 (utf16.h); a redirected standard input or output is a byte stream
// as it is. When standard input is not a console, keys and lines are taken in turn from the one
// byte stream, so a piped script plays like typing. Input is read as a text stream: a line end
// typed or piped as CR LF arrives as LF and Ctrl-Z ends the input; every LF written goes out as
// CR LF. Where standard input and output are both pipes of a pseudo-terminal of mintty's (Git
// Bash's window), which plays as pipes, one line on standard error says how to play there.
class WindowsBackend final : public Backend, private TypedInput {
public:
    // The game's own screen as the console offers it, or (for the wine tests) one way whatever it
    // offers.
    explicit WindowsBackend(console_state::ScreenChoice choice = console_state::ScreenChoice::best);

    void write(std::string_view text) override;
    void bell() override;
    void setAttribute(int attribute) override;
    void clearScreen() override;
    // A console shows its UTF-16 text, made from UTF-8; a file or a pipe holds the bytes.
    std::optional<KeyPress> readKey() override;
    int readLineByte() override;
    void pause(int milliseconds) override;
    long long nowSeconds() override;
    [[noreturn]] void endProcess(int status) override;

private:
    // Reads more input into the buffer; false at the end of input.
    bool fill();
    bool readBytes();
    bool readConsoleLine();
    std::optional<KeyPress> readConsoleKey();
    // Sees to what the console's input holds before a line's first key: a change of the
    // window's size is painted, other events go.
    void seeToEventsBeforeALine();
    // The screen painted again from what was shown since the last clear, at the console's width.
    void repaint();
    // Clears the screen shown, whatever the record of it keeps.
    void clearShown();
    // Writes text as it stands, its colours as sequences of sgrForAttribute's.
    void writePainted(std::string_view painted);
    void writeText(std::string_view text);
    // How many columns the console lays a line out in before it wraps.
    int wrappingColumns() const;
    // True if a read would not block for longer than timeoutMs.
    bool inputArrivesWithin(int timeoutMs);
    int nextByte();
    // Piped input as typed keys: its key presses are decoded as a terminal's are.
    int takeTypedByte() override;
    int waitForTypedByte(int timeoutMs) override;
    void showEcho(const std::string& /*echo*/) override {}

    void* input_;   // standard input and where the game writes, kept untyped so this header
    void* output_;  // stays free of windows.h
    bool inputIsConsole_;
    bool outputIsConsole_;
    bool sequences_ = false;  // colours and clears as escape sequences
    ScreenRecord screen_;     // what the game's screen shows, on a console
    std::string buffer_;      // input read and not yet taken, from start_ on, in UTF-8 from a console
    std::size_t start_ = 0;
    bool ended_ = false;
    ConsoleKeyEvents keys_;
    TypedReader piped_{*this};
};

}  // namespace kestro::io

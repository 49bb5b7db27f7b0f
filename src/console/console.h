#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/line_channel.h"

namespace kestro::io {

// The handle text attributes are set on. A handle that was never fetched sets nothing.
using OutputHandle = int;
inline constexpr OutputHandle kNoHandle = 0;

// The operations every screen uses: output with colours and clears, the key channel, the line
// channel, pauses and the clock. Reaching the end of input on either channel runs the handler
// given to onEndOfInput, which is expected to end the process.
class Console {
public:
    explicit Console(Backend& backend);

    void write(std::string_view text);
    void writeLine(std::string_view text = {});
    // Writes a line of text from outside the program (the score file) with a line end, every
    // character of it that could drive the terminal shown as '?'.
    void writeUntrustedLine(std::string_view text);
    void bell();
    void clearScreen();
    // The text written from now on is Polish (or not): see Backend::showsPolish.
    void showsPolish(bool polish);
    OutputHandle outputHandle();
    void setAttribute(OutputHandle handle, int attribute);

    // Key channel: one key code. A character is its first byte (a UTF-8 character's lead byte,
    // negative as a signed char, so it never stands for an ASCII key); a key that is not text
    // gives two codes, one per call, as the PC console reports it (see pc_keys.h).
    int readKey();

    // Line channel: see LineChannel.
    int readNumber();
    std::string readWord();
    std::string readLine();
    unsigned char readChar();

    void pause(int milliseconds);
    // See Backend::seeToInterruptions.
    void seeToInterruptions();
    long long nowSeconds();
    [[noreturn]] void exit(int status);

    void onEndOfInput(void (*handler)());

    // The accessible mode, for a player who hears the screen through a screen reader: each line
    // written as plain words without its box art (see plainLine), and the words for a reader
    // (tellReader) written as lines. Off unless the player asks for it.
    void useAccessibleMode(bool on);
    // Words that only a screen reader's user is told, where the screen alone leaves them
    // guessing what to do: to the backend's own reader (the page's), else as a line in the
    // accessible mode, else nowhere. A pause that waits for Enter tells it so by itself.
    void tellReader(std::string_view line);

private:
    [[noreturn]] void endOfInput();

    Backend& backend_;
    std::optional<int> secondCode_;  // of a key that is not text, for the next key read
    LineChannel lines_;
    std::string line_;  // a line writeLine writes, with its line end
    void (*endOfInputHandler_)() = nullptr;
    bool accessible_ = false;
    bool polish_ = false;      // as showsPolish last said, for the words of a wait for Enter
    bool atLineStart_ = true;  // where the accessible mode's own lines begin
};

}  // namespace kestro::io

namespace kestro {

// The console the screens talk to; the program or a test installs one before anything runs.
io::Console& console();
void installConsole(io::Console& installed);

}  // namespace kestro

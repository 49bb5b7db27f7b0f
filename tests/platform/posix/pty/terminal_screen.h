#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "screen_model.h"

namespace kestro::testing {

// What a terminal of xterm's kind shows of the bytes a program sent it, as far as this program's
// output goes: the user's screen and the full-screen programs' own one (DEC mode 1049, entered
// with the cursor saved and that screen erased, the cursor staying where it was; left back to the
// user's screen and cursor), ESC [ row ; column H, ESC [ 2 J, SGR (colours are not kept), BS and
// the bell, and on each screen what the line editor's screen model takes (text, CR, LF, the
// cursor moves and the erases to the end), whose faults it reports by throwing the same way: a
// byte that is not UTF-8 among them, which no terminal shows as text.
class TerminalScreen {
public:
    using Fault = ScreenModel::Fault;

    TerminalScreen(int width, int height);

    void write(std::string_view bytes);
    // The terminal resized, as xterm resizes it (see ScreenModel::resize), on both screens.
    void resize(int width, int height);

    // The rows of the screen shown now, top to bottom, each without its trailing blanks.
    std::vector<std::string> rows() const;
    int cursorRow() const { return shown().cursorRow(); }
    int cursorColumn() const { return shown().cursorColumn(); }
    bool onOwnScreen() const { return onOwnScreen_; }

    // The whole state a user sees: the screen shown and the cursor on it.
    bool operator==(const TerminalScreen& other) const;

private:
    ScreenModel& shown() { return onOwnScreen_ ? own_ : user_; }
    const ScreenModel& shown() const { return onOwnScreen_ ? own_ : user_; }
    // A sequence this screen sees to itself; false for one the screen model takes.
    bool sequence(const std::string& parameters, char final);
    // The screen shown erased, the cursor where it was.
    void erase();

    int width_;
    int height_;
    ScreenModel user_;
    ScreenModel own_;
    bool onOwnScreen_ = false;
    int savedRow_ = 0;
    int savedColumn_ = 0;
    std::string sequence_;  // an escape sequence not yet complete
};

// Prints a screen's rows and cursor, for a failed comparison.
std::ostream& operator<<(std::ostream& out, const TerminalScreen& screen);

}  // namespace kestro::testing

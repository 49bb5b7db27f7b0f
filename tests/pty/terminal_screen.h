#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::testing {

// What a terminal of xterm's kind shows of the bytes a program sent it, as far as this program's
// output goes: the user's screen and the full-screen programs' own one (DEC mode 1049, entered
// with the cursor saved and that screen erased, the cursor staying where it was; left back to the
// user's screen and cursor), UTF-8 text one column a character with the deferred wrap at the right
// margin, CR, LF, BS and the bell, ESC [ A/B/C/D, H (row;column), J, 2J, K, and SGR (colours are not
// kept). The screen scrolls when LF leaves its last row. Any other byte or sequence, and a byte that
// is not UTF-8, is a fault it reports by throwing: no terminal shows it as text.
class TerminalScreen {
public:
    struct Fault : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    TerminalScreen(int width, int height);

    void write(std::string_view bytes);

    // The rows of the screen shown now, top to bottom, each without its trailing blanks.
    std::vector<std::string> rows() const;
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    bool onOwnScreen() const { return onOwnScreen_; }

    // The whole state a user sees: the screen shown and the cursor on it.
    bool operator==(const TerminalScreen& other) const;

private:
    using Cells = std::vector<std::vector<std::string>>;  // a cell is "" (blank) or one character

    Cells& shown() { return onOwnScreen_ ? own_ : user_; }
    const Cells& shown() const { return onOwnScreen_ ? own_ : user_; }
    Cells blank() const;
    void put(const std::string& character);
    void sequence(const std::string& parameters, char final);
    void lineFeed();

    int width_;
    int height_;
    Cells user_;
    Cells own_;
    bool onOwnScreen_ = false;
    int row_ = 0;
    int column_ = 0;
    bool wrapPending_ = false;
    int savedRow_ = 0;
    int savedColumn_ = 0;
    std::string pending_;  // an escape sequence or a UTF-8 character not yet complete
};

// Prints a screen's rows and cursor, for a failed comparison.
std::ostream& operator<<(std::ostream& out, const TerminalScreen& screen);

}  // namespace kestro::testing

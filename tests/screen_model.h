#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::test {

// A terminal screen, as far as the line editor's echo goes: printable characters (UTF-8, one
// column each) with xterm's deferred wrap, CR, LF (which comes as CR LF, as the terminal driver
// sends it), ESC [ n A/B/C/D and ESC [ K / ESC [ J. The
// screen scrolls when LF leaves its last row. Anything else it is given, and any move or erase
// while the cursor waits to wrap (where terminals disagree), is a fault it reports by throwing.
class ScreenModel {
public:
    struct Fault : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    ScreenModel(int width, int height);

    void write(std::string_view bytes);
    // As xterm does: the rows keep their place, cut at the new width or widened with blanks; the
    // cursor stays in its row and is kept inside it.
    void resize(int width);
    // The cursor put in a row and column (from 0) of the screen, as ESC [ row ; column H puts it.
    void moveTo(int row, int column);

    // The rows down to the last one with text or the cursor, each without its trailing blanks.
    std::vector<std::string> rows() const;
    // One row without its trailing blanks ("" for a row never written).
    std::string row(int row) const;
    // How many rows have been reached, from the top.
    int usedRows() const;
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    // Whether the cursor waits in the last column to wrap with the next character.
    bool wrapPending() const { return wrapPending_; }

private:
    void put(std::string character);
    void control(char final, int count);
    void lineFeed();
    std::vector<std::string>& cellsOf(int row);

    int width_;
    int height_;
    std::vector<std::vector<std::string>> cells_;  // rows down to the lowest used; a cell is "" (blank) or one character
    int row_ = 0;
    int column_ = 0;
    bool wrapPending_ = false;
    std::string pending_;  // an escape sequence or a UTF-8 character not yet complete
};

}  // namespace kestro::test

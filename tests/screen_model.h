#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::testing {

// How many columns a character takes on the modelled terminal (0, 1 or 2).
using ColumnsOf = int (*)(char32_t codePoint);

// The widths of the tests' terminal, from a small table as terminals have it: combining marks
// and other zero-width characters 0; CJK ideographs, kana, Hangul syllables, fullwidth forms
// and emoji 2; everything else 1. The editor's tests install it as the text unit's rule, so that
// they do not depend on the locales of the machine.
int tableColumns(char32_t codePoint);

// A terminal screen, as far as the line editor's echo goes: printable characters (UTF-8, each as
// wide as the width rule given says; a wide one that does not fit in the last column goes to the
// next row, a zero-width one joins the character before it) with xterm's deferred wrap, CR, LF
// (which comes as CR LF, as the terminal driver sends it), BS (one column back, none at the
// row's start), ESC [ n A/B/C/D and ESC [ K / ESC [ J. The screen scrolls when LF leaves its
// last row. Anything else it is given, any move, erase or backspace while the cursor waits to
// wrap (where terminals disagree) and a zero-width character with nothing before it are faults
// it reports by throwing. Writing over or erasing from half of a wide character blanks all of it.
class ScreenModel {
public:
    struct Fault : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // columnsOf nullptr: the text unit's rule (text::displayWidth).
    ScreenModel(int width, int height, ColumnsOf columnsOf = nullptr);

    void write(std::string_view bytes);
    // As xterm does: the rows keep their place, cut at the new width or widened with blanks; the
    // cursor stays in its row and is kept inside it. Of the height only the rows that fit stay.
    void resize(int width);
    void resize(int width, int height);
    // The cursor put in a row and column (from 0) of the screen, as ESC [ row ; column H puts it.
    void moveTo(int row, int column);

    // The rows down to the last one with text or the cursor, each without its trailing blanks.
    std::vector<std::string> rows() const;
    // One row without its trailing blanks ("" for a row never written); of its first columns
    // only, if given.
    std::string row(int row, int columns = -1) const;
    // A row from a column on, without its trailing blanks.
    std::string rowFrom(int row, int column) const;
    // How many rows have been reached, from the top.
    int usedRows() const;
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    // Whether the terminal is in deferred wrap: the last column written, the cursor waits there
    // to wrap with the next character.
    bool wrapPending() const { return wrapPending_; }

private:
    struct Cell {
        std::string text;        // "" for a blank
        bool rightHalf = false;  // the second column of a wide character
    };

    void put(std::string character);
    void join(const std::string& character);
    void blankAround(int column);
    void control(char final, const std::string& parameters);
    void lineFeed();
    void eraseFrom(int row, int column);
    std::vector<Cell>& cellsOf(int row);

    int width_;
    int height_;
    ColumnsOf columnsOf_;
    std::vector<std::vector<Cell>> cells_;  // rows down to the lowest used
    int row_ = 0;
    int column_ = 0;
    bool wrapPending_ = false;
    std::string pending_;  // an escape sequence or a UTF-8 character not yet complete
};

}  // namespace kestro::testing

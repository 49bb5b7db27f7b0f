#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::io {

// Where the characters of a typed line stand on a terminal's screen: the rows the line wraps
// into on a terminal so many columns wide, its first row starting in a given column. A
// character that does not fit at the end of a row goes whole to the next, as terminals wrap
// (text::characterAt says how wide each is); a line that fills its last row has one more,
// empty row, where the cursor then stands. After a change only the rows from the one before it
// are laid out again, so typing at the end of a long line lays out its last rows only.
//
// The line is the caller's: each call that reads it is given it, as it is now.
class LineLayout {
public:
    // A place on the screen, counted from the line's first row.
    struct Cell {
        std::size_t row = 0;
        int column = 0;
    };

    // A line to be laid out whole, on a terminal width columns wide, its first row from
    // startColumn (less than width).
    void start(int width, int startColumn);
    int width() const { return width_; }
    int startColumn() const { return startColumn_; }

    // The line changed from position (a character's start) on.
    void changedFrom(std::size_t position);
    // Lays out the rows a change left to lay out again; the calls below read the layout as it
    // stood after the last of these.
    void layOut(std::string_view line);

    std::size_t lastRow() const { return rowStarts_.size() - 1; }
    // Where the row's first character is, and where the row ends.
    std::size_t rowStart(std::size_t row) const { return rowStarts_[row]; }
    std::size_t rowEnd(std::string_view line, std::size_t row) const;
    // The column the row starts in.
    int rowStartColumn(std::size_t row) const { return row == 0 ? startColumn_ : 0; }
    // Where the character at position (a character's start, or the line's end) stands.
    Cell cellOf(std::string_view line, std::size_t position) const;
    // Where drawing from position starts: just after the character before it, so that a row's
    // end left blank by a wide character gone to the next row is drawn too.
    Cell drawStart(std::string_view line, std::size_t position) const;

private:
    static constexpr std::size_t kLaidOut = SIZE_MAX;

    int width_ = 80;
    int startColumn_ = 0;
    std::vector<std::size_t> rowStarts_{0};  // where each row's first character is
    std::size_t staleRow_ = 0;               // rows from this one on are to be laid out again
};

// What was written before a line (its prompt), laid out as the terminal lays it out from a row's
// start: a character that does not fit in the rest of its row goes whole to the next, escape
// sequences take no room.
struct PromptLayout {
    // What draws each row again from its start: the escape sequences (colours) written before
    // it, then its text.
    std::vector<std::string> rows{std::string()};
    int endColumn = 0;           // where the prompt leaves the cursor in its last row
    bool waitingToWrap = false;  // the last row is full: the terminal is in deferred wrap
};
PromptLayout layOutPrompt(std::string_view written, int width);

}  // namespace kestro::io

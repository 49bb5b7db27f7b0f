#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_echo.h"
#include "console/line_start.h"

namespace kestro::io {

// The echo of a typed line for a terminal that takes no escape sequences: text, backspace and
// the line end only. The line is shown within the rest of its first row, short of the last
// column so that the terminal never wraps: the part of it that holds the cursor, moved by half
// the room when the cursor goes past either end. With no room at all, nothing of it shows until
// it is finished; once finished it is written whole, as a line of text is. It does no I/O: it
// appends what to write to the echo it is given.
class PlainEcho : public LineEcho {
public:
    // As the line editor's echo (line_echo.h): each passes the line's start and size on to the
    // calls below. Each show compares the row with what stands on it, so no change needs telling.
    void startLine(const LineStart& start) override;
    void repainted(const LineStart& start) override;
    void changedFrom(std::size_t /*position*/) override {}
    bool isStaleAt(std::size_t /*position*/) const override { return true; }
    void show(std::string_view line, std::size_t cursor, const LineStart& start, std::string& echo) override;
    void finish(std::string_view line, const LineStart& start, std::string& echo) override;
    void resize(std::string_view line, std::size_t cursor, LineStart& start, int width, int height,
                std::string& echo) override;

    // A new line: nothing of it shown yet, from its start.
    void start();
    // Nothing of the line stands on the screen (a repainted screen): the cursor is at its start.
    void showsNothing();
    // The row may hold anything from the line's start on, over room columns, and the cursor
    // stands at the line's start: the next show writes all of it again and blanks the rest.
    void showsUnknown(int room);

    // Shows line with the cursor before the byte cursor (a character's start), the line starting
    // in startColumn of a terminal width columns wide.
    void show(std::string_view line, std::size_t cursor, int startColumn, int width, std::string& echo);
    // The line finished: the row left showing it whole, the cursor after it (the line end is
    // the caller's).
    void finish(std::string_view line, int startColumn, int width, std::string& echo);
    // Backspaces from the cursor to the line's start.
    void backToStart(std::string& echo) const;

private:
    std::size_t from_ = 0;            // the first character shown
    std::vector<std::string> shown_;  // what stands on the screen, one entry per character
    std::vector<int> widths_;         // and the columns of each
    int column_ = 0;                  // of the terminal's cursor, from the line's start
};

}  // namespace kestro::io

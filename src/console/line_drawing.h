#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/line_echo.h"
#include "console/line_layout.h"
#include "console/line_start.h"

namespace kestro::io {

// Draws a typed line on a terminal that takes escape sequences and keeps what its screen shows
// of it, so that each change is drawn from the first character that changed: typing or pasting
// at the end of a line writes each character once. It does no I/O: it appends what to write to
// the echo it is given.
//
// The echo uses only CR, LF, cursor up/down/forward/back and erase to the end of the screen
// (ansi_sequences.h). It never leaves the cursor in a terminal's deferred wrap (after a
// character written into the last column), so that every move it makes starts from a known
// place. A line taller than the screen is shown in part: the rows around the cursor, drawn
// again as the cursor moves up past the top of the screen or down past its bottom.
class LineDrawing : public LineEcho {
public:
    using Cell = LineLayout::Cell;
    using Prompt = LinePrompt;

    // As the line editor's echo (line_echo.h): each passes the line's start and size on to the
    // calls below, which the tests drive directly.
    void startLine(const LineStart& start) override;
    void repainted(const LineStart& start) override;
    void show(std::string_view line, std::size_t cursor, const LineStart& start, std::string& echo) override;
    void finish(std::string_view line, const LineStart& start, std::string& echo) override;
    void resize(std::string_view line, std::size_t cursor, LineStart& start, int width, int height,
                std::string& echo) override;

    // The screen, width by height, shows nothing of the line yet, the cursor standing where its
    // first row starts, in startColumn (less than width).
    void start(int width, int height, int startColumn);
    // The line is to be drawn again whole, as on a screen repainted up to its start.
    void drawAnew();

    // The line changed from position (a character's start) on.
    void changedFrom(std::size_t position) override;
    // The screen is out of date from position or before already.
    bool isStaleAt(std::size_t position) const override
    {
        return changedFrom_ != kUpToDate && changedFrom_ <= position;
    }

    // Brings the screen up to date: the line as it is now, the cursor before the byte cursor
    // (a character's start).
    void show(std::string_view line, std::size_t cursor, const Prompt& prompt, std::string& echo);
    // The terminal is now width by height, the line's first row starting in startColumn: the
    // line is drawn again for it, from its first row (a terminal that keeps its rows on a
    // resize, as xterm does, shows it right), or from the top of the screen if its first row is
    // no longer on it.
    void resize(std::string_view line, std::size_t cursor, int width, int height, int startColumn, const Prompt& prompt,
                std::string& echo);

    // The terminal's cursor stands at the start of a row.
    bool cursorAtRowStart() const { return shown_.column == 0; }

private:
    static constexpr std::size_t kUpToDate = SIZE_MAX;

    std::size_t windowTop() const;
    std::size_t screenBottom() const;
    std::size_t rowsAboveWith(const Prompt& prompt, std::size_t cursorRow) const;
    std::size_t endOnBottomTop() const;
    void moveTo(Cell cell, std::string& echo);
    void drawFrom(std::string_view line, std::size_t position, Cell cell, std::size_t bottom, std::string& echo);
    void showWindow(std::string_view line, std::size_t top, std::size_t cursorRow, const Prompt& prompt,
                    std::string& echo);

    LineLayout layout_;
    int height_ = 24;
    std::size_t changedFrom_ = kUpToDate;  // the screen is out of date from this position on
    Cell shown_;                           // where the terminal's cursor stands
    std::size_t lowest_ = 0;               // the lowest row the terminal has reached
    std::size_t rowsAboveShown_ = 0;       // the prompt's rows kept on the screen above the line
    Cell drawnEnd_;                        // how far the screen shows anything of the line
    bool shownAgain_ = false;              // the line is drawn anew, not just typed
};

}  // namespace kestro::io

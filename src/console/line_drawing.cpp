#include "console/line_drawing.h"

#include <algorithm>

#include "console/ansi_sequences.h"
#include "console/shown_text.h"

namespace kestro::io {

namespace {

bool isBefore(LineLayout::Cell a, LineLayout::Cell b)
{
    return a.row < b.row || (a.row == b.row && a.column < b.column);
}

}  // namespace

void LineDrawing::startLine(const LineStart& start)
{
    this->start(start.width(), start.height(), start.column());
}

void LineDrawing::repainted(const LineStart& start)
{
    startLine(start);
    drawAnew();
}

void LineDrawing::show(std::string_view line, std::size_t cursor, const LineStart& start, std::string& echo)
{
    show(line, cursor, start.prompt(), echo);
}

void LineDrawing::finish(std::string_view line, const LineStart& start, std::string& echo)
{
    show(line, line.size(), start.prompt(), echo);
    // A line that ends in the last column has already taken the cursor to the next row, as has
    // an empty one after a prompt that filled its row.
    if (line.empty() ? !start.prompt().lineStartsWrapped : !cursorAtRowStart()) {
        echo.push_back('\n');
    }
}

void LineDrawing::resize(std::string_view line, std::size_t cursor, LineStart& start, int width, int height,
                         std::string& echo)
{
    start.keepPlaced(width, height);
    resize(line, cursor, start.width(), start.height(), start.column(), start.prompt(), echo);
}

void LineDrawing::start(int width, int height, int startColumn)
{
    layout_.start(width, startColumn);
    height_ = height;
    changedFrom_ = kUpToDate;
    shown_ = Cell{0, startColumn};
    drawnEnd_ = shown_;
    lowest_ = 0;
    rowsAboveShown_ = 0;
    shownAgain_ = false;
}

void LineDrawing::drawAnew()
{
    changedFrom_ = 0;
    shownAgain_ = true;
}

void LineDrawing::changedFrom(std::size_t position)
{
    if (isStaleAt(position)) {
        // An earlier change at or before position is not drawn yet, so the layout is already
        // to be redone from there: a paste lays its rows out once.
        return;
    }
    changedFrom_ = position;
    layout_.changedFrom(position);
}

// The first row sure to be on the screen: the screen's top row, if the line has reached its
// bottom.
std::size_t LineDrawing::windowTop() const
{
    const auto height = static_cast<std::size_t>(height_);
    return lowest_ + 1 > height ? lowest_ + 1 - height : 0;
}

// The row at the screen's bottom, as far as it is known: below the prompt's rows kept above
// the line's start, or the lowest row reached.
std::size_t LineDrawing::screenBottom() const
{
    const auto height = static_cast<std::size_t>(height_);
    return std::max(lowest_, height - 1 - rowsAboveShown_);
}

// How many of the rows above the line's start the screen holds with the cursor's row.
std::size_t LineDrawing::rowsAboveWith(const Prompt& prompt, std::size_t cursorRow) const
{
    const auto height = static_cast<std::size_t>(height_);
    return std::min(prompt.rowsAbove.size(), height - 1 - std::min(cursorRow, height - 1));
}

// The top row of a screen that shows the line's last row at its bottom (or the line's first
// row, if the line is no taller than the screen).
std::size_t LineDrawing::endOnBottomTop() const
{
    const std::size_t rows = layout_.lastRow() + 1;
    const auto height = static_cast<std::size_t>(height_);
    return rows > height ? rows - height : 0;
}

void LineDrawing::show(std::string_view line, std::size_t cursor, const Prompt& prompt, std::string& echo)
{
    layout_.layOut(line);
    const Cell target = layout_.cellOf(line, cursor);
    const std::size_t top = windowTop();
    const std::size_t last = layout_.lastRow();
    const auto height = static_cast<std::size_t>(height_);
    // The line's start is shown with the rows above it, as many as the screen holds with it.
    const std::size_t above = std::min(prompt.rowsAbove.size(), height - 1);
    if (lowest_ == 0) {
        // Nothing has scrolled since the prompt was written, or the screen was repainted up to
        // the line's start: the prompt's rows stand above it and stay, as many as Home keeps
        // with the cursor's row.
        rowsAboveShown_ = rowsAboveWith(prompt, target.row);
    }
    if (target.row < top || (target.row == 0 && lowest_ + 1 + above > height)) {
        // The cursor's row has scrolled away above the screen: the screen shows the line again
        // from that row on, or from as far up as keeps the line's end at the bottom.
        showWindow(line, std::min(target.row, endOnBottomTop()), target.row, prompt, echo);
    } else {
        // Drawn down to the cursor's row, and after an edit down to the screen's bottom.
        std::size_t bottom = std::max(lowest_, target.row);
        if (changedFrom_ != kUpToDate) {
            bottom = std::max(bottom, std::min(last, screenBottom()));
        }
        std::size_t from = changedFrom_;
        if (bottom > lowest_) {
            from = std::min(from, layout_.rowStart(lowest_ + 1));  // rows the screen has not shown yet
        }
        if (from != kUpToDate) {
            Cell cell = layout_.drawStart(line, from);
            if (cell.row < top) {
                from = layout_.rowStart(top);
                cell = Cell{top, 0};
            }
            if (cell.row > bottom) {
                // The change starts below the screen's bottom, in rows the terminal has not
                // reached: drawing there would scroll the cursor's row away. Each such row is
                // drawn when the cursor reaches it.
            } else if (bottom >= cell.row + height && (changedFrom_ == kUpToDate || shownAgain_)) {
                // More than a screen of rows shown before: only the last screen of them is drawn.
                showWindow(line, bottom + 1 - height, target.row, prompt, echo);
            } else {
                drawFrom(line, from, cell, bottom, echo);
            }
        }
    }
    changedFrom_ = kUpToDate;
    shownAgain_ = false;
    moveTo(target, echo);
}

void LineDrawing::resize(std::string_view line, std::size_t cursor, int width, int height, int startColumn,
                         const Prompt& prompt, std::string& echo)
{
    const bool startShown = windowTop() == 0;
    if (startShown) {
        // Back to where the line starts, as the rows stood before, and the line drawn anew from
        // there, the prompt's row kept as the terminal kept it.
        if (shown_.row > 0) {
            appendCursorUp(echo, shown_.row);
        }
        echo.push_back('\r');
    }
    layout_.start(width, startColumn);
    height_ = height;
    drawAnew();
    if (startShown) {
        if (startColumn > 0) {
            appendCursorForward(echo, static_cast<std::size_t>(startColumn));
        }
        echo += kEraseToEndOfScreen;
        shown_ = Cell{0, startColumn};
        drawnEnd_ = shown_;
        lowest_ = 0;
    } else {
        layout_.layOut(line);
        const std::size_t cursorRow = layout_.cellOf(line, cursor).row;
        showWindow(line, std::min(cursorRow, endOnBottomTop()), cursorRow, prompt, echo);
        changedFrom_ = kUpToDate;
    }
}

void LineDrawing::moveTo(Cell cell, std::string& echo)
{
    Cell from = shown_;
    if (cell.row > lowest_) {
        // Rows the terminal has not reached: line feeds make them, scrolling the screen.
        if (from.row < lowest_) {
            appendCursorDown(echo, lowest_ - from.row);
        }
        for (std::size_t row = lowest_; row < cell.row; ++row) {
            echo += "\r\n";
        }
        lowest_ = cell.row;
        from = Cell{cell.row, 0};
    }
    if (cell.row < from.row) {
        appendCursorUp(echo, from.row - cell.row);
    } else if (cell.row > from.row) {
        appendCursorDown(echo, cell.row - from.row);
    }
    if (cell.column == 0 && from.column != 0) {
        echo.push_back('\r');
    } else if (cell.column > from.column) {
        appendCursorForward(echo, static_cast<std::size_t>(cell.column - from.column));
    } else if (cell.column < from.column) {
        appendCursorBack(echo, static_cast<std::size_t>(from.column - cell.column));
    }
    shown_ = cell;
}

// Draws the line from position, which starts at cell, down to the line's end or to the end of
// row bottom, whichever comes first.
void LineDrawing::drawFrom(std::string_view line, std::size_t position, Cell cell, std::size_t bottom,
                           std::string& echo)
{
    moveTo(cell, echo);
    const int width = layout_.width();
    std::size_t row = cell.row;
    int column = cell.column;
    std::size_t at = position;
    for (;;) {
        const std::size_t end = layout_.rowEnd(line, row);
        while (at < end) {
            const text::ShownCharacter character = text::characterAt(line, at, width);
            text::appendShown(echo, line, at, character);
            column += character.width;
            at += character.length;
        }
        if (row == layout_.lastRow()) {
            break;
        }
        echo.append(static_cast<std::size_t>(width - column), ' ');
        // The row's last column written, the terminal is in deferred wrap: CR LF puts the cursor
        // where the wrap would, so that every move after it starts from a known place. On the
        // screen's bottom row, with nothing to show below it, CR alone (no scroll).
        if (row == bottom) {
            echo.push_back('\r');
            shown_ = Cell{row, 0};
            drawnEnd_ = std::max(drawnEnd_, Cell{row, width}, isBefore);
            return;
        }
        echo += "\r\n";
        ++row;
        column = 0;
        lowest_ = std::max(lowest_, row);
    }
    shown_ = Cell{row, column};
    if (isBefore(shown_, drawnEnd_)) {
        echo += kEraseToEndOfScreen;  // the line is shorter than what was shown
    }
    drawnEnd_ = shown_;
}

// Shows the rows of the line from top on, down to the screen's bottom: from the top of the
// screen (a move up stops there), erased whole first.
void LineDrawing::showWindow(std::string_view line, std::size_t top, std::size_t cursorRow, const Prompt& prompt,
                             std::string& echo)
{
    if (height_ > 1) {
        appendCursorUp(echo, static_cast<std::size_t>(height_ - 1));
    }
    echo.push_back('\r');
    echo += kEraseToEndOfScreen;
    const auto height = static_cast<std::size_t>(height_);
    // The rows above the line's start, as many as keep the cursor's row on the screen.
    std::size_t above = 0;
    if (top == 0) {
        above = rowsAboveWith(prompt, cursorRow);
        for (auto row = prompt.rowsAbove.end() - static_cast<std::ptrdiff_t>(above); row != prompt.rowsAbove.end();
             ++row) {
            echo += *row;
            echo += "\r\n";
        }
    }
    lowest_ = top + height - 1 - above;
    rowsAboveShown_ = above;
    shown_ = Cell{top, 0};
    Cell from{top, 0};
    if (top == 0) {
        from.column = layout_.startColumn();
        if (!prompt.lastRow.empty() && !prompt.lineStartsWrapped) {
            echo += prompt.lastRow;
            shown_.column = from.column;
        }
    }
    drawnEnd_ = from;
    drawFrom(line, layout_.rowStart(top), from, lowest_, echo);
}

}  // namespace kestro::io

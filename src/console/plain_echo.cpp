#include "console/plain_echo.h"

#include <algorithm>
#include <utility>

#include "console/shown_text.h"

namespace kestro::io {

namespace {

void back(std::string& echo, int columns)
{
    echo.append(static_cast<std::size_t>(std::max(columns, 0)), '\b');
}

}  // namespace

void PlainEcho::startLine(const LineStart& /*start*/)
{
    start();
}

void PlainEcho::repainted(const LineStart& /*start*/)
{
    showsNothing();
}

void PlainEcho::show(std::string_view line, std::size_t cursor, const LineStart& start, std::string& echo)
{
    show(line, cursor, start.column(), start.width(), echo);
}

void PlainEcho::finish(std::string_view line, const LineStart& start, std::string& echo)
{
    finish(line, start.column(), start.width(), echo);
    if (!line.empty() || !start.prompt().lineStartsWrapped) {
        echo.push_back('\n');
    }
}

// Back to the line's start: by the prompt's row written again where it is known (the terminal
// may have moved what stood after it), else by backspaces. Then all of it is written again, and
// the rest of the room blanked, over whatever the terminal kept of the row.
void PlainEcho::resize(std::string_view /*line*/, std::size_t /*cursor*/, LineStart& start, int width, int height,
                       std::string& echo)
{
    if (start.afterPrompt()) {
        start.place(width, height);
        echo.push_back('\r');
        echo += start.prompt().lastRow;
        start.wrapAfterPrompt(echo);
    } else {
        backToStart(echo);
        start.place(width, height);
    }
    showsUnknown(start.width() - start.column() - 1);
}

void PlainEcho::start()
{
    from_ = 0;
    showsNothing();
}

// Keeps from_, so a redraw on a fresh row shows the same part of the line; only start() scrolls
// back to the beginning.
void PlainEcho::showsNothing()
{
    shown_.clear();
    widths_.clear();
    column_ = 0;
}

void PlainEcho::showsUnknown(int room)
{
    // One entry as wide as the whole room makes the next show() blank every column its new text
    // does not cover.
    shown_.assign(1, std::string());
    widths_.assign(1, std::max(0, room));
    column_ = 0;
}

// Leaves column_ as it was, so the record needs a reset before the next show().
void PlainEcho::backToStart(std::string& echo) const
{
    back(echo, column_);
}

void PlainEcho::show(std::string_view line, std::size_t cursor, int startColumn, int width, std::string& echo)
{
    // The last column stays free, so the terminal never wraps and backspaces can reach the start:
    // width 80 and start column 10 leave 69 columns.
    const int room = std::max(0, width - startColumn - 1);
    const auto columnsFrom = [line, room](std::size_t from, std::size_t to) {
        int columns = 0;
        // Stops once the room is exceeded, as the caller only asks whether the text fits; a long
        // line is not measured to its end.
        for (std::size_t at = from; at < to && columns <= room;) {
            const text::ShownCharacter character = text::characterAt(line, at, room);
            columns += character.width;
            at += character.length;
        }
        return columns;
    };
    const auto backFrom = [line, room](std::size_t position, int columns) {
        while (position > 0) {
            const std::size_t previous = text::characterBefore(line, position);
            columns -= text::characterAt(line, previous, room).width;
            if (columns < 0) {
                break;
            }
            position = previous;
        }
        return position;
    };
    // An edit may have left from_ past the line's end or inside a character.
    from_ = text::boundaryFrom(line, std::min(from_, line.size()));
    if (cursor < from_ || columnsFrom(from_, cursor) > room) {
        // Scrolls so that about half the room lies before the cursor: with 69 columns, at most 34.
        // Further moves then need no scrolling for a while.
        from_ = backFrom(cursor, room / 2);
    }
    std::vector<std::string> shown;
    std::vector<int> widths;
    int total = 0;
    int cursorColumn = 0;
    for (std::size_t at = from_; at < line.size();) {
        const text::ShownCharacter character = text::characterAt(line, at, room);
        if (total + character.width > room) {
            break;
        }
        if (at < cursor) {
            cursorColumn += character.width;
        }
        shown.emplace_back();
        text::appendShown(shown.back(), line, at, character);
        widths.push_back(character.width);
        total += character.width;
        at += character.length;
    }
    // From the first character that differs from what stands on the screen.
    std::size_t same = 0;
    int sameColumns = 0;
    while (same < shown.size() && same < shown_.size() && shown[same] == shown_[same] &&
           widths[same] == widths_[same]) {
        sameColumns += widths[same];
        ++same;
    }
    int column = column_;
    // For "abcd" with the cursor after "c", Backspace leaves "abd": two characters match, so one
    // backspace is written, then "d", a blank over the old "d", and two backspaces to column 2.
    if (column > sameColumns) {
        back(echo, column - sameColumns);
    } else {
        // Forward over what already stands there, written again.
        int passed = 0;
        for (std::size_t i = 0; i < same; passed += widths[i], ++i) {
            if (passed >= column) {
                echo += shown[i];
            }
        }
    }
    column = sameColumns;
    for (std::size_t i = same; i < shown.size(); ++i) {
        echo += shown[i];
        column += widths[i];
    }
    int oldTotal = 0;
    for (const int oldWidth : widths_) {
        oldTotal += oldWidth;
    }
    if (oldTotal > column) {
        echo.append(static_cast<std::size_t>(oldTotal - column), ' ');
        column = oldTotal;
    }
    back(echo, column - cursorColumn);
    shown_ = std::move(shown);
    widths_ = std::move(widths);
    column_ = cursorColumn;
}

void PlainEcho::finish(std::string_view line, int startColumn, int width, std::string& echo)
{
    show(line, line.size(), startColumn, width, echo);
    // The row already shows the line whole only if it shows every character as the whole line
    // does: one too wide for the row's room stands there as '?', one column.
    bool allShown = from_ == 0;
    std::size_t characters = 0;
    for (std::size_t at = 0; allShown && at < line.size(); ++characters) {
        const text::ShownCharacter character = text::characterAt(line, at, width);
        allShown = characters < widths_.size() && widths_[characters] == character.width;
        at += character.length;
    }
    allShown = allShown && characters == widths_.size();
    if (allShown) {
        return;
    }
    // Written whole from its start, as a line of text is: the terminal wraps it, a wide
    // character that does not fit after a blank in the last column.
    backToStart(echo);
    text::ColumnCounter columns(width);
    columns.place(startColumn);
    for (std::size_t at = 0; at < line.size();) {
        const text::ShownCharacter character = text::characterAt(line, at, width);
        const int rowLeft = width - columns.column();
        if (columns.place(character.width)) {
            echo.append(static_cast<std::size_t>(rowLeft), ' ');
        }
        text::appendShown(echo, line, at, character);
        at += character.length;
    }
}

}  // namespace kestro::io

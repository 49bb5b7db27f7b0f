#include "console/line_editor.h"

#include <algorithm>
#include <utility>

#include "console/ansi_sequences.h"
#include "console/shown_text.h"
#include "console/text.h"

namespace kestro::io {

namespace {

constexpr int kCtrlA = 1;
constexpr int kCtrlD = 4;
constexpr int kCtrlE = 5;
constexpr int kCtrlH = 8;
constexpr int kLineFeed = 10;
constexpr int kCtrlK = 11;
constexpr int kCarriageReturn = 13;
constexpr int kCtrlU = 21;
constexpr int kCtrlW = 23;
constexpr int kDel = 127;
// The rows of a line longer than this many give their memory back when the next line begins.
constexpr std::size_t kKeptRows = 1024;

template <typename Cell>
bool isBefore(Cell a, Cell b)
{
    return a.row < b.row || (a.row == b.row && a.column < b.column);
}

}  // namespace

void LineEditor::begin(int startColumn, int width, int height)
{
    afterPrompt_ = false;
    prompt_.clear();
    givenStartColumn_ = startColumn;
    start(width, height);
}

void LineEditor::beginAfter(std::string_view prompt, int width, int height)
{
    afterPrompt_ = true;
    prompt_.assign(prompt);
    start(width, height);
}

void LineEditor::start(int width, int height)
{
    keys_ = KeyDecoder{};
    line_.clear();
    cursor_ = 0;
    setSize(width, height);
    showsNothing();
    dirtyFrom_ = kClean;
    plain_.start();
    history_.startWalk();
    state_ = State::editing;
    lineTaken_ = false;
    wrapAfterPrompt();
}

// Where the prompt filled its row the terminal waits to wrap: CR LF takes the cursor where the
// wrap would, to the line's start.
void LineEditor::wrapAfterPrompt()
{
    if (waitingToWrap_) {
        echo_ += "\r\n";
        waitingToWrap_ = false;
        startsWrapped_ = true;
    }
}

void LineEditor::setSize(int width, int height)
{
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    promptRow_.clear();
    rowsAbove_.clear();
    waitingToWrap_ = false;
    startsWrapped_ = false;
    if (afterPrompt_) {
        placePrompt();
    } else {
        startColumn_ = std::clamp(givenStartColumn_, 0, width_ - 1);
    }
    placedColumn_ = startColumn_;
}

// The prompt laid out as the terminal lays it out at this width: the line starts where it ends,
// and its last row is kept with the escape sequences (colours) written before it. Filled to its
// last column, the prompt's row leaves the terminal waiting to wrap: the line starts at the
// start of the next row.
void LineEditor::placePrompt()
{
    text::WrittenRows prompt = text::layOutWritten(prompt_, width_);
    waitingToWrap_ = prompt.waitingToWrap;
    startColumn_ = waitingToWrap_ ? 0 : prompt.endColumn;
    promptRow_ = prompt.rows.back();
    // A line that starts a row of its own has the rows before it above it (the last one too,
    // where the prompt filled it), as many as leave a row for the line.
    if (startColumn_ == 0) {
        if (!waitingToWrap_) {
            prompt.rows.pop_back();
        }
        const std::size_t kept = std::min(prompt.rows.size(), static_cast<std::size_t>(height_ - 1));
        rowsAbove_.assign(prompt.rows.end() - static_cast<std::ptrdiff_t>(kept), prompt.rows.end());
    }
}

void LineEditor::feed(unsigned char byte)
{
    if (state_ != State::editing) {
        return;
    }
    keys_.feed(byte);
    pressWaitingKeys();
}

void LineEditor::finishSequence()
{
    if (state_ != State::editing) {
        return;
    }
    keys_.finish();
    pressWaitingKeys();
}

void LineEditor::pressWaitingKeys()
{
    while (state_ == State::editing) {
        const auto key = keys_.nextPress();
        if (!key) {
            return;
        }
        press(*key);
    }
}

void LineEditor::press(const KeyPress& key)
{
    if (key.name != KeyName::character) {
        pressNamedKey(key.name);
    } else if (text::isControlByte(static_cast<unsigned char>(key.code))) {
        pressControl(key);
    } else {
        insert(key.text);
    }
}

void LineEditor::pressNamedKey(KeyName key)
{
    switch (key) {
    case KeyName::left:
        if (cursor_ > 0) {
            cursor_ = text::characterBefore(line_, cursor_);
        }
        break;
    case KeyName::right:
        if (cursor_ < line_.size()) {
            cursor_ += text::characterAt(line_, cursor_).length;
        }
        break;
    case KeyName::home:
        cursor_ = 0;
        break;
    case KeyName::end:
        cursor_ = line_.size();
        break;
    case KeyName::deleteKey:
        if (cursor_ < line_.size()) {
            erase(cursor_, cursor_ + text::characterAt(line_, cursor_).length);
        }
        break;
    case KeyName::up:
        if (history_.older(line_)) {
            showRecalled();
        }
        break;
    case KeyName::down:
        if (history_.newer(line_)) {
            showRecalled();
        }
        break;
    default:
        break;
    }
}

void LineEditor::pressControl(const KeyPress& key)
{
    switch (key.code) {
    case kCarriageReturn:
    case kLineFeed:
        finishLine();
        break;
    case kDel:
    case kCtrlH:
        if (cursor_ > 0) {
            erase(text::characterBefore(line_, cursor_), cursor_);
        }
        break;
    case kCtrlA:
        pressNamedKey(KeyName::home);
        break;
    case kCtrlE:
        pressNamedKey(KeyName::end);
        break;
    case kCtrlD:
        if (line_.empty()) {
            render();
            state_ = State::endOfInput;
        } else {
            pressNamedKey(KeyName::deleteKey);
        }
        break;
    case kCtrlU:
        erase(0, cursor_);
        break;
    case kCtrlK:
        erase(cursor_, line_.size());
        break;
    case kCtrlW: {
        // A word is what lies between spaces; the spaces before the cursor go with it.
        const auto isSpaceBefore = [this](std::size_t position) {
            const std::size_t character = text::characterBefore(line_, position);
            return position - character == 1 && line_[character] == ' ';
        };
        std::size_t start = cursor_;
        while (start > 0 && isSpaceBefore(start)) {
            start = text::characterBefore(line_, start);
        }
        while (start > 0 && !isSpaceBefore(start)) {
            start = text::characterBefore(line_, start);
        }
        erase(start, cursor_);
        break;
    }
    case KeyDecoder::kEscape:
        erase(0, line_.size());
        break;
    default:
        // Any other control is kept as typed, as the line read keeps every character before
        // the line end (it is shown as '?').
        insert(key.text);
        break;
    }
}

void LineEditor::insert(const std::string& text)
{
    line_.insert(cursor_, text);
    // What was typed may go with the character before it (a combining mark, the rest of a
    // UTF-8 character typed apart): that one is shown again, unless all that close before the
    // cursor is to be shown again already (as in a paste).
    const bool shownAgainAlready = dirtyFrom_ != kClean && dirtyFrom_ + text::kLongestShownCharacter <= cursor_;
    if (!shownAgainAlready) {
        markDirty(text::characterStart(line_, cursor_));
    }
    cursor_ = text::boundaryFrom(line_, cursor_ + text.size());
}

void LineEditor::erase(std::size_t from, std::size_t to)
{
    to = std::min(to, line_.size());
    if (from >= to) {
        return;
    }
    line_.erase(from, to - from);
    if (cursor_ >= to) {
        cursor_ -= to - from;
    } else if (cursor_ > from) {
        cursor_ = from;
    }
    markDirty(from < line_.size() ? text::characterStart(line_, from) : from);
    cursor_ = text::boundaryFrom(line_, cursor_);
}

void LineEditor::showRecalled()
{
    cursor_ = line_.size();
    markDirty(0);
}

void LineEditor::finishLine()
{
    cursor_ = line_.size();
    if (echoKind_ == Echo::plain) {
        plain_.finish(line_, startColumn_, width_, echo_);
        if (!line_.empty() || !startsWrapped_) {
            echo_.push_back('\n');
        }
    } else {
        render();
        // A line that ends in the last column has already taken the cursor to the next row, as
        // has an empty one after a prompt that filled its row.
        if (line_.empty() ? !startsWrapped_ : shown_.column != 0) {
            echo_.push_back('\n');
        }
    }
    state_ = State::finished;
}

std::string LineEditor::takeLine()
{
    if (state_ != State::finished || lineTaken_) {
        return {};
    }
    lineTaken_ = true;
    std::string line = std::move(line_);
    line_.clear();
    history_.keep(line);
    line.push_back('\n');
    return line;
}

std::string LineEditor::takeEcho()
{
    if (state_ == State::editing) {
        render();
    }
    std::string echo;
    echo.swap(echo_);
    return echo;
}

void LineEditor::resize(int width, int height)
{
    if (state_ != State::editing) {
        return;
    }
    if (echoKind_ == Echo::plain) {
        resizePlain(width, height);
        return;
    }
    const bool startShown = windowTop() == 0;
    if (startShown) {
        // Back to where the line starts, as the rows stood before, and the line drawn anew from
        // there, the prompt's row kept as the terminal kept it.
        if (shown_.row > 0) {
            appendCursorUp(echo_, shown_.row);
        }
        echo_.push_back('\r');
    }
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    startColumn_ = std::min(placedColumn_, width_ - 1);
    rowsAbove_.clear();  // as the terminal kept them, laid out for the width before
    if (startColumn_ != placedColumn_) {
        promptRow_.clear();  // cut by the terminal, as far as it is kept at all
    }
    waitingToWrap_ = false;
    shownAgain_ = true;
    rowStarts_.assign(1, 0);
    staleRow_ = 0;
    dirtyFrom_ = 0;
    if (startShown) {
        if (startColumn_ > 0) {
            appendCursorForward(echo_, static_cast<std::size_t>(startColumn_));
        }
        echo_ += kEraseToEndOfScreen;
        shown_ = Cell{0, startColumn_};
        drawnEnd_ = shown_;
        lowest_ = 0;
    } else {
        layOut();
        const std::size_t cursorRow = cellOf(cursor_).row;
        const std::size_t lastTop = lastRow() + 1 > static_cast<std::size_t>(height_) ? lastRow() + 1 - static_cast<std::size_t>(height_) : 0;
        showWindow(std::min(cursorRow, lastTop), cursorRow);
        dirtyFrom_ = kClean;
    }
}

// Back to the line's start: by the prompt's row written again where it is known (the terminal
// may have moved what stood after it), else by backspaces. Then all of it is written again, and
// the rest of the room blanked, over whatever the terminal kept of the row.
void LineEditor::resizePlain(int width, int height)
{
    if (afterPrompt_) {
        setSize(width, height);
        echo_.push_back('\r');
        echo_ += promptRow_;
        wrapAfterPrompt();
    } else {
        plain_.backToStart(echo_);
        setSize(width, height);
    }
    plain_.showsUnknown(width_ - startColumn_ - 1);
}

void LineEditor::redraw(int width, int height)
{
    if (state_ != State::editing) {
        return;
    }
    echo_.clear();  // what was not shown yet: the repainted screen is as the line started
    setSize(width, height);
    showsNothing();
    dirtyFrom_ = 0;
    shownAgain_ = true;
    wrapAfterPrompt();
}

// The screen shows nothing of the line yet, the cursor standing where it starts; the line is
// to be laid out again.
void LineEditor::showsNothing()
{
    if (rowStarts_.capacity() > kKeptRows) {
        std::vector<std::size_t>().swap(rowStarts_);  // what a long line needed goes back
    }
    rowStarts_.assign(1, 0);
    staleRow_ = 0;
    shown_ = Cell{0, startColumn_};
    drawnEnd_ = shown_;
    lowest_ = 0;
    plain_.showsNothing();
}

// --- Where the characters stand on the screen -------------------------------------------------

// The columns of the character that starts at position.
int LineEditor::widthAt(std::size_t position) const
{
    return text::characterAt(line_, position, width_).width;
}

void LineEditor::layOut()
{
    if (staleRow_ == kClean) {
        return;
    }
    rowStarts_.resize(staleRow_ + 1);
    std::size_t at = rowStarts_.back();
    text::ColumnCounter columns(width_);
    columns.place(rowStartColumn(staleRow_));
    while (at < line_.size()) {
        const int width = widthAt(at);
        if (columns.wraps(width)) {
            rowStarts_.push_back(at);  // after a full row, or a wide character going whole to the next
        }
        columns.place(width);
        at += text::characterAt(line_, at, width_).length;
    }
    if (columns.column() == width_) {
        rowStarts_.push_back(at);  // the cursor stands at the start of the next row, not waiting to wrap
    }
    staleRow_ = kClean;
}

std::size_t LineEditor::rowOf(std::size_t position) const
{
    const auto after = std::upper_bound(rowStarts_.begin(), rowStarts_.end(), position);
    return static_cast<std::size_t>(after - rowStarts_.begin()) - 1;
}

std::size_t LineEditor::rowEnd(std::size_t row) const
{
    return row < lastRow() ? rowStarts_[row + 1] : line_.size();
}

int LineEditor::rowStartColumn(std::size_t row) const
{
    return row == 0 ? startColumn_ : 0;
}

LineEditor::Cell LineEditor::cellOf(std::size_t position) const
{
    const std::size_t row = rowOf(position);
    int column = rowStartColumn(row);
    for (std::size_t at = rowStarts_[row]; at < position;) {
        const text::ShownCharacter character = text::characterAt(line_, at, width_);
        column += character.width;
        at += character.length;
    }
    return Cell{row, column};
}

// Where drawing from position starts: just after the character before it, so that a row's end
// left blank by a wide character gone to the next row is drawn too.
LineEditor::Cell LineEditor::drawStart(std::size_t position) const
{
    if (position == 0) {
        return Cell{0, startColumn_};
    }
    const std::size_t previous = text::characterBefore(line_, position);
    Cell cell = cellOf(previous);
    cell.column += widthAt(previous);
    if (cell.column >= width_) {
        ++cell.row;
        cell.column = 0;
    }
    return cell;
}

// The first row sure to be on the screen: the screen's top row, if the line has reached its
// bottom.
std::size_t LineEditor::windowTop() const
{
    const auto height = static_cast<std::size_t>(height_);
    return lowest_ + 1 > height ? lowest_ + 1 - height : 0;
}

void LineEditor::markDirty(std::size_t position)
{
    if (dirtyFrom_ != kClean && position >= dirtyFrom_) {
        // After an earlier change not yet shown: the rows from the one before that change's
        // are to be laid out again already (so a paste lays its rows out once).
        return;
    }
    dirtyFrom_ = position;
    // The rows before the one laid out again are as they were; the one before it too, but a
    // character may now fit at its end.
    const std::size_t known = std::min(staleRow_, lastRow()) + 1;
    const auto after = std::upper_bound(rowStarts_.begin(), rowStarts_.begin() + static_cast<std::ptrdiff_t>(known), position);
    const auto row = static_cast<std::size_t>(after - rowStarts_.begin()) - 1;
    staleRow_ = std::min(staleRow_, row > 0 ? row - 1 : 0);
}

void LineEditor::render()
{
    if (echoKind_ == Echo::plain) {
        plain_.show(line_, cursor_, startColumn_, width_, echo_);
        return;
    }
    layOut();
    const Cell target = cellOf(cursor_);
    const std::size_t top = windowTop();
    const std::size_t last = lastRow();
    const auto height = static_cast<std::size_t>(height_);
    // The line's start is shown with the rows above it, as many as the screen holds with it.
    const std::size_t above = std::min(rowsAbove_.size(), height - 1);
    if (target.row < top || (target.row == 0 && lowest_ + 1 + above > height)) {
        // The cursor's row has scrolled away above the screen: the screen shows the line again
        // from that row on, or from as far up as keeps the line's end at the bottom.
        showWindow(std::min(target.row, last + 1 > height ? last + 1 - height : 0), target.row);
    } else {
        // Drawn down to the cursor's row, and after an edit down to the screen's bottom.
        std::size_t bottom = std::max(lowest_, target.row);
        if (dirtyFrom_ != kClean) {
            bottom = std::max(bottom, std::min(last, top + height - 1));
        }
        std::size_t from = dirtyFrom_;
        if (bottom > lowest_) {
            from = std::min(from, rowStarts_[lowest_ + 1]);  // rows the screen has not shown yet
        }
        if (from != kClean) {
            Cell cell = drawStart(from);
            if (cell.row < top) {
                from = rowStarts_[top];
                cell = Cell{top, 0};
            }
            if (bottom >= cell.row + height && (dirtyFrom_ == kClean || shownAgain_)) {
                // More than a screen of rows shown before: only the last screen of them is drawn.
                showWindow(bottom + 1 - height, target.row);
            } else {
                drawFrom(from, cell, bottom);
            }
        }
    }
    dirtyFrom_ = kClean;
    shownAgain_ = false;
    moveTo(target);
}

void LineEditor::moveTo(Cell cell)
{
    Cell from = shown_;
    if (cell.row > lowest_) {
        // Rows the terminal has not reached: line feeds make them, scrolling the screen.
        if (from.row < lowest_) {
            appendCursorDown(echo_, lowest_ - from.row);
        }
        for (std::size_t row = lowest_; row < cell.row; ++row) {
            echo_ += "\r\n";
        }
        lowest_ = cell.row;
        from = Cell{cell.row, 0};
    }
    if (cell.row < from.row) {
        appendCursorUp(echo_, from.row - cell.row);
    } else if (cell.row > from.row) {
        appendCursorDown(echo_, cell.row - from.row);
    }
    if (cell.column == 0 && from.column != 0) {
        echo_.push_back('\r');
    } else if (cell.column > from.column) {
        appendCursorForward(echo_, static_cast<std::size_t>(cell.column - from.column));
    } else if (cell.column < from.column) {
        appendCursorBack(echo_, static_cast<std::size_t>(from.column - cell.column));
    }
    shown_ = cell;
}

// Draws the line from position, which starts at cell, down to the line's end or to the end of
// row bottom, whichever comes first.
void LineEditor::drawFrom(std::size_t position, Cell cell, std::size_t bottom)
{
    moveTo(cell);
    std::size_t row = cell.row;
    int column = cell.column;
    std::size_t at = position;
    for (;;) {
        const std::size_t end = rowEnd(row);
        while (at < end) {
            const text::ShownCharacter character = text::characterAt(line_, at, width_);
            text::appendShown(echo_, line_, at, character);
            column += character.width;
            at += character.length;
        }
        if (row == lastRow()) {
            break;
        }
        echo_.append(static_cast<std::size_t>(width_ - column), ' ');
        // Written into the last column, the cursor waits there to wrap with the next character;
        // CR LF takes it to where that wrap would, so that it stands where it seems to. On the
        // screen's bottom row below which nothing is to be shown, CR alone.
        if (row == bottom) {
            echo_.push_back('\r');
            shown_ = Cell{row, 0};
            drawnEnd_ = std::max(drawnEnd_, Cell{row, width_}, isBefore<Cell>);
            return;
        }
        echo_ += "\r\n";
        ++row;
        column = 0;
        lowest_ = std::max(lowest_, row);
    }
    shown_ = Cell{row, column};
    if (isBefore(shown_, drawnEnd_)) {
        echo_ += kEraseToEndOfScreen;  // the line is shorter than what was shown
    }
    drawnEnd_ = shown_;
}

// Shows the rows of the line from top on, down to the screen's bottom: from the top of the
// screen (a move up stops there), erased whole first.
void LineEditor::showWindow(std::size_t top, std::size_t cursorRow)
{
    if (height_ > 1) {
        appendCursorUp(echo_, static_cast<std::size_t>(height_ - 1));
    }
    echo_.push_back('\r');
    echo_ += kEraseToEndOfScreen;
    const auto height = static_cast<std::size_t>(height_);
    // The rows above the line's start, as many as keep the cursor's row on the screen.
    std::size_t above = 0;
    if (top == 0) {
        above = std::min(rowsAbove_.size(), height - 1 - std::min(cursorRow, height - 1));
        for (auto row = rowsAbove_.end() - static_cast<std::ptrdiff_t>(above); row != rowsAbove_.end(); ++row) {
            echo_ += *row;
            echo_ += "\r\n";
        }
    }
    lowest_ = top + height - 1 - above;
    shown_ = Cell{top, 0};
    Cell from{top, 0};
    if (top == 0) {
        from.column = startColumn_;
        if (!promptRow_.empty() && !startsWrapped_) {
            echo_ += promptRow_;
            shown_.column = startColumn_;
        }
    }
    drawnEnd_ = from;
    drawFrom(rowStarts_[top], from, lowest_);
}

}  // namespace kestro::io

#include "console/line_editor.h"

#include <algorithm>
#include <utility>

#include "console/text.h"

namespace kestro::io {

namespace {

constexpr int kCtrlA = 1;
constexpr int kCtrlD = 4;
constexpr int kCtrlE = 5;
constexpr int kCtrlH = 8;
constexpr int kLineFeed = 10;
constexpr int kCarriageReturn = 13;
constexpr int kCtrlU = 21;
constexpr int kCtrlW = 23;
constexpr int kDel = 127;
constexpr int kFirstPrintable = 32;
constexpr int kTabStop = 8;
// The rows of a line longer than this many give their memory back when the next line begins.
constexpr std::size_t kKeptRows = 1024;

constexpr char kEraseToEndOfScreen[] = "\x1b[J";

// One UTF-8 character of the line, or one byte of it that is none.
struct Unit {
    std::size_t length = 1;  // in bytes
    int width = 1;           // in columns
    bool zeroWidth = false;  // shown with the character before it
    bool shownAsIs = false;  // else shown as '?'
};

Unit unitAt(std::string_view bytes)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead >= 0x20 && lead < 0x7f) {
        return {1, 1, false, true};
    }
    const auto character = text::decode(bytes.substr(0, 4));
    if (!character) {
        return {};
    }
    // A control character can come from bytes typed apart (0xC2, then 0x9B): never sent as it is.
    if (text::isControl(character->codePoint)) {
        return {character->length, 1, false, false};
    }
    const int width = text::displayWidth(character->codePoint);
    return {character->length, width, width == 0, true};
}

// The start of the UTF-8 character, or of the byte that is none, that holds the byte at.
std::size_t unitStartOf(std::string_view line, std::size_t at)
{
    if (!text::isContinuation(static_cast<unsigned char>(line[at]))) {
        return at;
    }
    for (std::size_t back = 1; back < 4 && back <= at; ++back) {
        const std::size_t lead = at - back;
        if (!text::isContinuation(static_cast<unsigned char>(line[lead]))) {
            const auto character = text::decode(line.substr(lead, 4));
            return character && lead + character->length > at ? lead : at;
        }
    }
    return at;
}

template <typename Cell>
bool isBefore(Cell a, Cell b)
{
    return a.row < b.row || (a.row == b.row && a.column < b.column);
}

// A character of line as shown: where it ends and how many columns it takes, in a room of so many
// columns (a character wider than that is shown as '?').
struct ShownCharacter {
    std::size_t end;
    int width;
};

ShownCharacter characterAt(std::string_view line, std::size_t position, int room)
{
    const Unit first = unitAt(line.substr(position));
    // A zero-width character with nothing before it is shown as '?'.
    int width = first.zeroWidth ? 1 : first.width;
    if (width > room) {
        width = 1;
    }
    std::size_t end = position + first.length;
    while (end < line.size()) {
        const Unit next = unitAt(line.substr(end));
        if (!next.zeroWidth) {
            break;
        }
        end += next.length;
    }
    return ShownCharacter{end, width};
}

void appendCharacter(std::string& out, std::string_view line, std::size_t position, std::size_t end, int room)
{
    const Unit first = unitAt(line.substr(position));
    if (first.shownAsIs && !first.zeroWidth && first.width <= room) {
        out.append(line.substr(position, first.length));
    } else {
        out.push_back('?');
    }
    out.append(line.substr(position + first.length, end - position - first.length));
}

void appendMove(std::string& out, std::size_t count, char direction)
{
    out += "\x1b[";
    out += std::to_string(count);
    out.push_back(direction);
}

// Where an escape sequence that starts at at ends: ESC [ with its parameters and final byte, or
// ESC and one byte.
std::size_t sequenceEnd(std::string_view bytes, std::size_t at)
{
    std::size_t end = at + 1;
    if (end < bytes.size() && bytes[end] == '[') {
        for (++end; end < bytes.size(); ++end) {
            const auto byte = static_cast<unsigned char>(bytes[end]);
            if (byte >= 0x40 && byte <= 0x7e) {
                return end + 1;
            }
        }
        return end;
    }
    return std::min(end + 1, bytes.size());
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
    plainFrom_ = 0;
    historyPosition_ = history_.size();
    unfinished_.clear();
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
// and its last row is kept with the escape sequences (colours) written before it.
void LineEditor::placePrompt()
{
    std::string sequences;
    std::string rowSequences;
    std::size_t rowStart = 0;
    int column = 0;
    std::size_t at = 0;
    while (at < prompt_.size()) {
        const auto byte = static_cast<unsigned char>(prompt_[at]);
        if (byte == 0x1b) {
            const std::size_t end = sequenceEnd(prompt_, at);
            sequences.append(prompt_, at, end - at);
            at = end;
            continue;
        }
        if (byte < kFirstPrintable || byte == kDel) {
            if (byte == '\n') {
                rowSequences = sequences;
                rowStart = at + 1;
                column = 0;
            } else if (byte == '\r') {
                column = 0;
            } else if (byte == '\b') {
                column = std::max(column - 1, 0);
            } else if (byte == '\t') {
                column = std::min((column / kTabStop + 1) * kTabStop, width_ - 1);
            }
            ++at;
            continue;
        }
        const Unit unit = unitAt(std::string_view(prompt_).substr(at));
        const int width = std::min(unit.shownAsIs ? unit.width : 1, width_);
        // A row written to its last column wraps with the next character that takes room.
        if (width > 0 && column + width > width_) {
            rowSequences = sequences;
            rowStart = at;
            column = 0;
        }
        column += width;
        at += unit.length;
    }
    // Filled to its last column, the prompt's row leaves the terminal waiting to wrap: the line
    // starts at the start of the next row.
    waitingToWrap_ = column == width_;
    startColumn_ = waitingToWrap_ ? 0 : column;
    promptRow_ = rowSequences + prompt_.substr(rowStart);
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
    } else if (key.code < kFirstPrintable || key.code == kDel) {
        pressControl(key.code);
    } else {
        const auto character = text::decode(key.text);
        if (!character || !text::isC1Control(character->codePoint)) {
            insert(key.text);
        }
    }
}

void LineEditor::pressNamedKey(KeyName key)
{
    switch (key) {
    case KeyName::left:
        if (cursor_ > 0) {
            cursor_ = characterBefore(cursor_);
        }
        break;
    case KeyName::right:
        if (cursor_ < line_.size()) {
            cursor_ = shownAt(cursor_, width_).end;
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
            erase(cursor_, shownAt(cursor_, width_).end);
        }
        break;
    case KeyName::up:
        if (historyPosition_ > 0) {
            recall(historyPosition_ - 1);
        }
        break;
    case KeyName::down:
        if (historyPosition_ < history_.size()) {
            recall(historyPosition_ + 1);
        }
        break;
    default:
        break;
    }
}

void LineEditor::pressControl(int code)
{
    switch (code) {
    case kCarriageReturn:
    case kLineFeed:
        finishLine();
        break;
    case kDel:
    case kCtrlH:
        if (cursor_ > 0) {
            erase(characterBefore(cursor_), cursor_);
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
    case kCtrlW: {
        // A word is what lies between spaces; the spaces before the cursor go with it.
        const auto isSpaceBefore = [this](std::size_t position) {
            const std::size_t character = characterBefore(position);
            return position - character == 1 && line_[character] == ' ';
        };
        std::size_t start = cursor_;
        while (start > 0 && isSpaceBefore(start)) {
            start = characterBefore(start);
        }
        while (start > 0 && !isSpaceBefore(start)) {
            start = characterBefore(start);
        }
        erase(start, cursor_);
        break;
    }
    case KeyDecoder::kEscape:
        erase(0, line_.size());
        break;
    default:
        break;
    }
}

void LineEditor::insert(const std::string& text)
{
    line_.insert(cursor_, text);
    // What was typed may go with the character before it (a combining mark, the rest of a
    // UTF-8 character typed apart): that one is shown again.
    markDirty(characterStartOf(cursor_));
    cursor_ = boundaryFrom(cursor_ + text.size());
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
    markDirty(from < line_.size() ? characterStartOf(from) : from);
    cursor_ = boundaryFrom(cursor_);
}

void LineEditor::recall(std::size_t position)
{
    if (historyPosition_ == history_.size()) {
        unfinished_ = std::move(line_);
    }
    historyPosition_ = position;
    if (position == history_.size()) {
        line_ = std::move(unfinished_);
        unfinished_.clear();
    } else {
        line_ = history_[position];
    }
    cursor_ = line_.size();
    markDirty(0);
}

void LineEditor::finishLine()
{
    cursor_ = line_.size();
    if (echoKind_ == Echo::plain) {
        finishPlain();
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
    keep(line);
    line.push_back('\n');
    return line;
}

void LineEditor::keep(const std::string& line)
{
    if (line.empty() || line.size() > kHistoryLineLimit || (!history_.empty() && history_.back() == line)) {
        return;
    }
    history_.push_back(line);
    historyBytes_ += line.size();
    while (history_.size() > kHistoryLimit || historyBytes_ > kHistoryByteLimit) {
        historyBytes_ -= history_.front().size();
        history_.pop_front();
    }
}

std::string LineEditor::shownLine() const
{
    std::string shown;
    showAsEchoed(line_, [&shown](std::string_view piece) { shown += piece; });
    return shown;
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
        // Back to the line's start: by the prompt's row written again where it is known (the
        // terminal may have moved what stood after it), else by backspaces.
        const int column = plainColumn_;
        setSize(width, height);
        if (afterPrompt_) {
            echo_.push_back('\r');
            echo_ += promptRow_;
            wrapAfterPrompt();
        } else {
            backPlain(column);
        }
        // All of it written again, and the rest of the room blanked, over whatever the
        // terminal kept of the row.
        plainShown_.assign(1, std::string());
        plainWidths_.assign(1, std::max(0, width_ - startColumn_ - 1));
        plainColumn_ = 0;
        return;
    }
    const bool startShown = windowTop() == 0;
    if (startShown) {
        // Back to where the line starts, as the rows stood before, and the line drawn anew from
        // there, the prompt's row kept as the terminal kept it.
        if (shown_.row > 0) {
            appendMove(echo_, shown_.row, 'A');
        }
        echo_.push_back('\r');
    }
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    startColumn_ = std::min(placedColumn_, width_ - 1);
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
            appendMove(echo_, static_cast<std::size_t>(startColumn_), 'C');
        }
        echo_ += kEraseToEndOfScreen;
        shown_ = Cell{0, startColumn_};
        drawnEnd_ = shown_;
        lowest_ = 0;
    } else {
        layOut();
        const std::size_t cursorRow = cellOf(cursor_).row;
        const std::size_t lastTop = lastRow() + 1 > static_cast<std::size_t>(height_) ? lastRow() + 1 - static_cast<std::size_t>(height_) : 0;
        showWindow(std::min(cursorRow, lastTop));
        dirtyFrom_ = kClean;
    }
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
    plainShown_.clear();
    plainWidths_.clear();
    plainColumn_ = 0;
}

// --- The characters of the line ---------------------------------------------------------------

std::size_t LineEditor::characterStartOf(std::size_t at) const
{
    std::size_t start = unitStartOf(line_, at);
    while (start > 0 && unitAt(std::string_view(line_).substr(start)).zeroWidth) {
        start = unitStartOf(line_, start - 1);
    }
    return start;
}

std::size_t LineEditor::characterBefore(std::size_t position) const
{
    return characterStartOf(position - 1);
}

// The first character start at or after at.
std::size_t LineEditor::boundaryFrom(std::size_t at) const
{
    if (at == 0 || at >= line_.size()) {
        return std::min(at, line_.size());
    }
    const std::size_t start = characterStartOf(at);
    return start == at ? at : shownAt(start, width_).end;
}

// The character that starts at position, in a room of so many columns: a character wider than
// that is shown as '?'.
LineEditor::Shown LineEditor::shownAt(std::size_t position, int room) const
{
    const ShownCharacter character = characterAt(line_, position, room);
    return Shown{character.end, character.width};
}

void LineEditor::appendShown(std::string& out, std::size_t position, std::size_t end, int room) const
{
    appendCharacter(out, line_, position, end, room);
}

void LineEditor::showAsEchoed(std::string_view line, const std::function<void(std::string_view)>& show)
{
    // In pieces, so that a long line is never held twice.
    constexpr std::size_t kPiece = std::size_t{64} * 1024;
    constexpr int kWide = 2;
    std::string piece;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t end = characterAt(line, at, kWide).end;
        appendCharacter(piece, line, at, end, kWide);
        at = end;
        if (piece.size() >= kPiece) {
            show(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) {
        show(piece);
    }
}

// --- Where the characters stand on the screen -------------------------------------------------

void LineEditor::layOut()
{
    if (staleRow_ == kClean) {
        return;
    }
    rowStarts_.resize(staleRow_ + 1);
    std::size_t at = rowStarts_.back();
    int column = rowStartColumn(staleRow_);
    while (at < line_.size()) {
        const Shown character = shownAt(at, width_);
        if (column + character.width > width_) {
            rowStarts_.push_back(at);  // a wide character goes whole to the next row
            column = 0;
            continue;
        }
        column += character.width;
        at = character.end;
        if (column == width_) {
            rowStarts_.push_back(at);
            column = 0;
        }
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
        const Shown character = shownAt(at, width_);
        column += character.width;
        at = character.end;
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
    const std::size_t previous = characterBefore(position);
    Cell cell = cellOf(previous);
    cell.column += shownAt(previous, width_).width;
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
    dirtyFrom_ = std::min(dirtyFrom_, position);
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
        renderPlain();
        return;
    }
    layOut();
    const Cell target = cellOf(cursor_);
    const std::size_t top = windowTop();
    const std::size_t last = lastRow();
    const auto height = static_cast<std::size_t>(height_);
    if (target.row < top) {
        // The cursor's row has scrolled away above the screen: the screen shows the line again
        // from that row on, or from as far up as keeps the line's end at the bottom.
        showWindow(std::min(target.row, last + 1 > height ? last + 1 - height : 0));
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
                showWindow(bottom + 1 - height);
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
            appendMove(echo_, lowest_ - from.row, 'B');
        }
        for (std::size_t row = lowest_; row < cell.row; ++row) {
            echo_ += "\r\n";
        }
        lowest_ = cell.row;
        from = Cell{cell.row, 0};
    }
    if (cell.row < from.row) {
        appendMove(echo_, from.row - cell.row, 'A');
    } else if (cell.row > from.row) {
        appendMove(echo_, cell.row - from.row, 'B');
    }
    if (cell.column == 0 && from.column != 0) {
        echo_.push_back('\r');
    } else if (cell.column > from.column) {
        appendMove(echo_, static_cast<std::size_t>(cell.column - from.column), 'C');
    } else if (cell.column < from.column) {
        appendMove(echo_, static_cast<std::size_t>(from.column - cell.column), 'D');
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
            const Shown character = shownAt(at, width_);
            appendShown(echo_, at, character.end, width_);
            column += character.width;
            at = character.end;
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
void LineEditor::showWindow(std::size_t top)
{
    if (height_ > 1) {
        appendMove(echo_, static_cast<std::size_t>(height_ - 1), 'A');
    }
    echo_.push_back('\r');
    echo_ += kEraseToEndOfScreen;
    lowest_ = top + static_cast<std::size_t>(height_) - 1;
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

// --- The plain echo: text, backspace and the line end only ------------------------------------

void LineEditor::backPlain(int columns)
{
    echo_.append(static_cast<std::size_t>(std::max(columns, 0)), '\b');
}

void LineEditor::renderPlain()
{
    // The line is shown within the rest of its row, short of the last column so that the
    // terminal never wraps: a part of it that holds the cursor, moved by half the room when the
    // cursor goes past either end. With no room at all, nothing of it shows until it is finished.
    const int room = std::max(0, width_ - startColumn_ - 1);
    const auto columnsFrom = [this, room](std::size_t from, std::size_t to) {
        int columns = 0;
        for (std::size_t at = from; at < to && columns <= room;) {
            const Shown character = shownAt(at, room);
            columns += character.width;
            at = character.end;
        }
        return columns;
    };
    const auto backFrom = [this, room](std::size_t position, int columns) {
        while (position > 0) {
            const std::size_t previous = characterBefore(position);
            columns -= shownAt(previous, room).width;
            if (columns < 0) {
                break;
            }
            position = previous;
        }
        return position;
    };
    plainFrom_ = boundaryFrom(std::min(plainFrom_, line_.size()));
    if (cursor_ < plainFrom_ || columnsFrom(plainFrom_, cursor_) > room) {
        plainFrom_ = backFrom(cursor_, room / 2);
    }
    std::vector<std::string> shown;
    std::vector<int> widths;
    int total = 0;
    int cursorColumn = 0;
    for (std::size_t at = plainFrom_; at < line_.size();) {
        const Shown character = shownAt(at, room);
        if (total + character.width > room) {
            break;
        }
        if (at < cursor_) {
            cursorColumn += character.width;
        }
        shown.emplace_back();
        appendShown(shown.back(), at, character.end, room);
        widths.push_back(character.width);
        total += character.width;
        at = character.end;
    }
    // From the first character that differs from what stands on the screen.
    std::size_t same = 0;
    int sameColumns = 0;
    while (same < shown.size() && same < plainShown_.size() && shown[same] == plainShown_[same] &&
           widths[same] == plainWidths_[same]) {
        sameColumns += widths[same];
        ++same;
    }
    int column = plainColumn_;
    if (column > sameColumns) {
        backPlain(column - sameColumns);
    } else {
        // Forward over what already stands there, written again.
        int passed = 0;
        for (std::size_t i = 0; i < same; passed += widths[i], ++i) {
            if (passed >= column) {
                echo_ += shown[i];
            }
        }
    }
    column = sameColumns;
    for (std::size_t i = same; i < shown.size(); ++i) {
        echo_ += shown[i];
        column += widths[i];
    }
    int oldTotal = 0;
    for (const int width : plainWidths_) {
        oldTotal += width;
    }
    if (oldTotal > column) {
        echo_.append(static_cast<std::size_t>(oldTotal - column), ' ');
        column = oldTotal;
    }
    backPlain(column - cursorColumn);
    plainShown_ = std::move(shown);
    plainWidths_ = std::move(widths);
    plainColumn_ = cursorColumn;
}

void LineEditor::finishPlain()
{
    renderPlain();
    // The row already shows the line whole only if it shows every character as the whole line
    // does: one too wide for the row's room stands there as '?', one column.
    bool allShown = plainFrom_ == 0;
    std::size_t characters = 0;
    for (std::size_t at = 0; allShown && at < line_.size(); ++characters) {
        const Shown character = shownAt(at, width_);
        allShown = characters < plainWidths_.size() && plainWidths_[characters] == character.width;
        at = character.end;
    }
    allShown = allShown && characters == plainWidths_.size();
    if (!allShown) {
        // Written whole from its start, as a line of text is: the terminal wraps it, a wide
        // character that does not fit after a blank in the last column.
        backPlain(plainColumn_);
        int column = startColumn_;
        for (std::size_t at = 0; at < line_.size();) {
            const Shown character = shownAt(at, width_);
            if (column + character.width > width_) {
                echo_.append(static_cast<std::size_t>(width_ - column), ' ');
                column = 0;
            }
            appendShown(echo_, at, character.end, width_);
            column = (column + character.width) % width_;
            at = character.end;
        }
    }
    if (!line_.empty() || !startsWrapped_) {
        echo_.push_back('\n');
    }
}

}  // namespace kestro::io

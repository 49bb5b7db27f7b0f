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

constexpr char kEraseToEndOfScreen[] = "\x1b[J";

// U+0080 to U+009F are controls, which some terminals act on: they are not text.
bool isC1Control(const std::string& typed)
{
    const auto character = text::decode(typed);
    return character && text::isC1Control(character->codePoint);
}

std::uint32_t pack(const std::string& text)
{
    std::uint32_t character = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        character |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    }
    return character;
}

void appendBytes(std::string& out, std::uint32_t character)
{
    for (; character != 0; character >>= 8) {
        out.push_back(static_cast<char>(character & 0xff));
    }
}

// How a character is shown: as itself, or '?' for a byte that is not part of valid UTF-8.
void appendShown(std::string& out, std::uint32_t character)
{
    if (character >= 0x80 && character <= 0xff) {
        out.push_back('?');
    } else {
        appendBytes(out, character);
    }
}

void appendMove(std::string& out, std::size_t count, char direction)
{
    out += "\x1b[";
    out += std::to_string(count);
    out.push_back(direction);
}

}  // namespace

void LineEditor::begin(int startColumn, int width)
{
    width_ = std::max(width, 1);
    startColumn_ = std::clamp(startColumn, 0, width_ - 1);
    keys_ = KeyDecoder{};
    line_.clear();
    cursor_ = 0;
    shown_ = 0;
    drawn_ = 0;
    dirtyFrom_ = kClean;
    historyPosition_ = history_.size();
    unfinished_.clear();
    state_ = State::editing;
    lineTaken_ = false;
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
    } else if (!isC1Control(key.text)) {
        line_.insert(line_.begin() + static_cast<std::ptrdiff_t>(cursor_), pack(key.text));
        markDirty(cursor_);
        ++cursor_;
    }
}

void LineEditor::pressNamedKey(KeyName key)
{
    switch (key) {
    case KeyName::left:
        if (cursor_ > 0) {
            --cursor_;
        }
        break;
    case KeyName::right:
        if (cursor_ < line_.size()) {
            ++cursor_;
        }
        break;
    case KeyName::home:
        cursor_ = 0;
        break;
    case KeyName::end:
        cursor_ = line_.size();
        break;
    case KeyName::deleteKey:
        erase(cursor_, cursor_ + 1);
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
            erase(cursor_ - 1, cursor_);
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
        std::size_t start = cursor_;
        while (start > 0 && line_[start - 1] == ' ') {
            --start;
        }
        while (start > 0 && line_[start - 1] != ' ') {
            --start;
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

void LineEditor::erase(std::size_t from, std::size_t to)
{
    to = std::min(to, line_.size());
    if (from >= to) {
        return;
    }
    line_.erase(line_.begin() + static_cast<std::ptrdiff_t>(from), line_.begin() + static_cast<std::ptrdiff_t>(to));
    if (cursor_ >= to) {
        cursor_ -= to - from;
    } else if (cursor_ > from) {
        cursor_ = from;
    }
    markDirty(from);
}

void LineEditor::recall(std::size_t position)
{
    if (historyPosition_ == history_.size()) {
        unfinished_ = std::move(line_);
    }
    historyPosition_ = position;
    if (position == history_.size()) {
        line_ = std::move(unfinished_);
    } else {
        // The bytes are split into characters again as the key decoder splits typed ones.
        KeyDecoder characters;
        for (const char byte : history_[position]) {
            characters.feed(static_cast<unsigned char>(byte));
        }
        characters.finish();
        line_.clear();
        while (const auto character = characters.nextPress()) {
            line_.push_back(pack(character->text));
        }
    }
    cursor_ = line_.size();
    markDirty(0);
}

void LineEditor::finishLine()
{
    render();
    moveTo(line_.size());
    // A line that ends in the last column has already taken the cursor to the next row.
    if (line_.empty() || columnOf(line_.size()) != 0) {
        echo_.push_back('\n');
    }
    state_ = State::finished;
}

std::string LineEditor::takeLine()
{
    if (state_ != State::finished || lineTaken_) {
        return {};
    }
    lineTaken_ = true;
    std::string line;
    line.reserve(line_.size() + 1);
    for (const Character character : line_) {
        appendBytes(line, character);
    }
    if (!line.empty() && (history_.empty() || history_.back() != line)) {
        history_.push_back(line);
        if (history_.size() > kHistoryLimit) {
            history_.pop_front();
        }
    }
    line.push_back('\n');
    return line;
}

std::string LineEditor::shownLine() const
{
    std::string shown;
    shown.reserve(line_.size());
    for (const Character character : line_) {
        appendShown(shown, character);
    }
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

void LineEditor::resize(int width)
{
    if (state_ != State::editing) {
        return;
    }
    // Back to where the line starts, as the rows stood before, and the line drawn anew from there.
    const std::size_t rows = rowOf(shown_);
    if (rows > 0) {
        appendMove(echo_, rows, 'A');
    }
    echo_.push_back('\r');
    width_ = std::max(width, 1);
    startColumn_ = std::min(startColumn_, width_ - 1);
    if (startColumn_ > 0) {
        appendMove(echo_, static_cast<std::size_t>(startColumn_), 'C');
    }
    echo_ += kEraseToEndOfScreen;
    redraw();
}

void LineEditor::redraw()
{
    if (state_ != State::editing) {
        return;
    }
    shown_ = 0;
    drawn_ = 0;
    dirtyFrom_ = 0;
}

void LineEditor::markDirty(std::size_t position)
{
    dirtyFrom_ = std::min(dirtyFrom_, position);
}

void LineEditor::render()
{
    if (dirtyFrom_ != kClean) {
        moveTo(dirtyFrom_);
        drawUpTo(line_.size());
        if (drawn_ > line_.size()) {
            echo_ += kEraseToEndOfScreen;
        }
        drawn_ = line_.size();
        dirtyFrom_ = kClean;
    }
    moveTo(cursor_);
}

void LineEditor::moveTo(std::size_t position)
{
    const std::size_t fromRow = rowOf(shown_);
    const std::size_t toRow = rowOf(position);
    if (toRow < fromRow) {
        appendMove(echo_, fromRow - toRow, 'A');
    } else if (toRow > fromRow) {
        appendMove(echo_, toRow - fromRow, 'B');
    }
    const int fromColumn = columnOf(shown_);
    const int toColumn = columnOf(position);
    if (toColumn == 0 && fromColumn != 0) {
        echo_.push_back('\r');
    } else if (toColumn > fromColumn) {
        appendMove(echo_, static_cast<std::size_t>(toColumn - fromColumn), 'C');
    } else if (toColumn < fromColumn) {
        appendMove(echo_, static_cast<std::size_t>(fromColumn - toColumn), 'D');
    }
    shown_ = position;
}

void LineEditor::drawUpTo(std::size_t end)
{
    for (std::size_t i = shown_; i < end; ++i) {
        appendShown(echo_, line_[i]);
    }
    // Written into the last column, the cursor waits there to wrap with the next character;
    // CR LF takes it to where that wrap would, so that it stands where it seems to.
    if (end > shown_ && columnOf(end) == 0) {
        echo_ += "\r\n";
    }
    shown_ = end;
}

std::size_t LineEditor::rowOf(std::size_t position) const
{
    return (static_cast<std::size_t>(startColumn_) + position) / static_cast<std::size_t>(width_);
}

int LineEditor::columnOf(std::size_t position) const
{
    return static_cast<int>((static_cast<std::size_t>(startColumn_) + position) % static_cast<std::size_t>(width_));
}

}  // namespace kestro::io

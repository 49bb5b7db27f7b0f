#include "console/line_editor.h"

#include <algorithm>
#include <utility>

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

}  // namespace

void LineEditor::begin(int startColumn, int width, int height)
{
    afterPrompt_ = false;
    promptText_.clear();
    givenStartColumn_ = startColumn;
    start(width, height);
}

void LineEditor::beginAfter(std::string_view prompt, int width, int height)
{
    afterPrompt_ = true;
    promptText_.assign(prompt);
    start(width, height);
}

void LineEditor::start(int width, int height)
{
    keys_ = KeyDecoder{};
    line_.clear();
    cursor_ = 0;
    setSize(width, height);
    showsNothing();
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
        prompt_.lineStartsWrapped = true;
    }
}

void LineEditor::setSize(int width, int height)
{
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    prompt_ = LineDrawing::Prompt{};
    waitingToWrap_ = false;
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
    text::WrittenRows prompt = text::layOutWritten(promptText_, width_);
    waitingToWrap_ = prompt.waitingToWrap;
    startColumn_ = waitingToWrap_ ? 0 : prompt.endColumn;
    prompt_.lastRow = prompt.rows.back();
    // A line that starts a row of its own has the rows before it above it (the last one too,
    // where the prompt filled it), as many as leave a row for the line.
    if (startColumn_ == 0) {
        if (!waitingToWrap_) {
            prompt.rows.pop_back();
        }
        const std::size_t kept = std::min(prompt.rows.size(), static_cast<std::size_t>(height_ - 1));
        prompt_.rowsAbove.assign(prompt.rows.end() - static_cast<std::ptrdiff_t>(kept), prompt.rows.end());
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
    const bool shownAgainAlready =
        cursor_ >= text::kLongestShownCharacter && drawing_.isStaleAt(cursor_ - text::kLongestShownCharacter);
    if (!shownAgainAlready) {
        drawing_.changedFrom(text::characterStart(line_, cursor_));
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
    drawing_.changedFrom(from < line_.size() ? text::characterStart(line_, from) : from);
    cursor_ = text::boundaryFrom(line_, cursor_);
}

void LineEditor::showRecalled()
{
    cursor_ = line_.size();
    drawing_.changedFrom(0);
}

void LineEditor::finishLine()
{
    cursor_ = line_.size();
    if (echoKind_ == Echo::plain) {
        plain_.finish(line_, startColumn_, width_, echo_);
        if (!line_.empty() || !prompt_.lineStartsWrapped) {
            echo_.push_back('\n');
        }
    } else {
        render();
        // A line that ends in the last column has already taken the cursor to the next row, as
        // has an empty one after a prompt that filled its row.
        if (line_.empty() ? !prompt_.lineStartsWrapped : !drawing_.cursorAtRowStart()) {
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
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    startColumn_ = std::min(placedColumn_, width_ - 1);
    prompt_.rowsAbove.clear();  // as the terminal kept them, laid out for the width before
    if (startColumn_ != placedColumn_) {
        prompt_.lastRow.clear();  // cut by the terminal, as far as it is kept at all
    }
    waitingToWrap_ = false;
    drawing_.resize(line_, cursor_, width_, height_, startColumn_, prompt_, echo_);
}

// Back to the line's start: by the prompt's row written again where it is known (the terminal
// may have moved what stood after it), else by backspaces. Then all of it is written again, and
// the rest of the room blanked, over whatever the terminal kept of the row.
void LineEditor::resizePlain(int width, int height)
{
    if (afterPrompt_) {
        setSize(width, height);
        echo_.push_back('\r');
        echo_ += prompt_.lastRow;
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
    drawing_.drawAnew();
    wrapAfterPrompt();
}

// The screen shows nothing of the line yet, the cursor standing where it starts.
void LineEditor::showsNothing()
{
    drawing_.start(width_, height_, startColumn_);
    plain_.showsNothing();
}

void LineEditor::render()
{
    if (echoKind_ == Echo::plain) {
        plain_.show(line_, cursor_, startColumn_, width_, echo_);
    } else {
        drawing_.show(line_, cursor_, prompt_, echo_);
    }
}

}  // namespace kestro::io

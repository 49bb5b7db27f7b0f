#include "console/line_editor.h"

#include <algorithm>
#include <utility>

#include "console/line_drawing.h"
#include "console/plain_echo.h"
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

LineEditor::LineEditor(Echo echo)
    : shown_(echo == Echo::plain ? std::unique_ptr<LineEcho>(std::make_unique<PlainEcho>())
                                 : std::make_unique<LineDrawing>())
{
}

void LineEditor::begin(int startColumn, int width, int height)
{
    start_.beginAt(startColumn, width, height);
    start();
}

void LineEditor::beginAfter(std::string_view prompt, int width, int height)
{
    start_.beginAfter(prompt, width, height);
    start();
}

void LineEditor::start()
{
    keys_ = KeyDecoder{};
    line_.clear();
    cursor_ = 0;
    shown_->startLine(start_);
    history_.startWalk();
    state_ = State::editing;
    lineTaken_ = false;
    start_.wrapAfterPrompt(echo_);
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
        cursor_ >= text::kLongestShownCharacter && shown_->isStaleAt(cursor_ - text::kLongestShownCharacter);
    if (!shownAgainAlready) {
        shown_->changedFrom(text::characterStart(line_, cursor_));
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
    shown_->changedFrom(from < line_.size() ? text::characterStart(line_, from) : from);
    cursor_ = text::boundaryFrom(line_, cursor_);
}

void LineEditor::showRecalled()
{
    cursor_ = line_.size();
    shown_->changedFrom(0);
}

void LineEditor::finishLine()
{
    cursor_ = line_.size();
    shown_->finish(line_, start_, echo_);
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
    if (state_ == State::editing) {
        shown_->resize(line_, cursor_, start_, width, height, echo_);
    }
}

void LineEditor::redraw(int width, int height)
{
    if (state_ != State::editing) {
        return;
    }
    echo_.clear();  // what was not shown yet: the repainted screen is as the line started
    start_.place(width, height);
    shown_->repainted(start_);
    start_.wrapAfterPrompt(echo_);
}

void LineEditor::render()
{
    shown_->show(line_, cursor_, start_, echo_);
}

}  // namespace kestro::io

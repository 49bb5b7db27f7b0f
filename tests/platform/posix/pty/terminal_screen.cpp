/*
 * Plays the part of a terminal for output fed to it: bytes are split into text and escape
 * sequences, and two screen models, the user's and the program's own, take the result. write()
 * gathers a sequence byte by byte, so one may be cut between two calls, and hands it to
 * sequence(); whatever that declines goes whole to the model on show. Malformed or overlong
 * sequences throw Fault.
 */
#include "terminal_screen.h"

#include <algorithm>

namespace kestro::testing {

namespace {

// The numbers of a CSI sequence's parameters, separated by ';'; an empty one is 0.
std::vector<int> numbersOf(const std::string& parameters)
{
    std::vector<int> numbers{0};
    for (const char c : parameters) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            // The cap keeps a long run of digits from overflowing int, as no step then exceeds
            // 1000009.
            numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 100000);
        } else {
            throw TerminalScreen::Fault("a sequence with a parameter byte " + std::string(1, c));
        }
    }
    return numbers;
}

bool isFinalByte(char c)
{
    return c >= 0x40 && c <= 0x7e;
}

}  // namespace

TerminalScreen::TerminalScreen(int width, int height)
    : width_(width), height_(height), user_(width, height), own_(width, height)
{
}

void TerminalScreen::write(std::string_view bytes)
{
    for (const char c : bytes) {
        if (!sequence_.empty()) {
            sequence_.push_back(c);
            // The '[' after ESC is itself in the final byte range, so the end is looked for from
            // the third byte on. For ESC[2J the parameters are "2" and the final byte 'J'.
            if (sequence_.size() > 2 && isFinalByte(c)) {
                if (!sequence(sequence_.substr(2, sequence_.size() - 3), c)) {
                    shown().write(sequence_);
                }
                sequence_.clear();
            } else if (sequence_.size() > 16) {
                throw Fault("an overlong escape sequence");
            }
        } else if (c == '\x1b') {
            sequence_ = "\x1b";
        } else if (c == '\b') {
            shown().moveTo(cursorRow(), cursorColumn() - 1);
        } else if (c != '\a') {
            shown().write(std::string_view(&c, 1));
        }
    }
}

void TerminalScreen::resize(int width, int height)
{
    width_ = width;
    height_ = height;
    user_.resize(width, height);
    own_.resize(width, height);
}

bool TerminalScreen::sequence(const std::string& parameters, char final)
{
    if (parameters == "?1049" && (final == 'h' || final == 'l')) {
        if (final == 'h' && !onOwnScreen_) {
            // The user's cursor is saved before the switch, for the way back; a repeated switch to
            // the same screen changes nothing.
            savedRow_ = cursorRow();
            savedColumn_ = cursorColumn();
            onOwnScreen_ = true;
            erase();
        } else if (final == 'l' && onOwnScreen_) {
            onOwnScreen_ = false;
            user_.moveTo(savedRow_, savedColumn_);
        }
        return true;
    }
    if (final == 'm') {
        // Called only for its check, which throws on a bad parameter byte.
        numbersOf(parameters);
        return true;  // colours are not kept
    }
    if (final == 'H') {
        const std::vector<int> numbers = numbersOf(parameters);
        // Positions count from 1, and a missing or zero number means 1: "5;12" goes to row 4,
        // column 11, and no parameters to the top left.
        shown().moveTo(std::max(numbers[0], 1) - 1, numbers.size() > 1 ? std::max(numbers[1], 1) - 1 : 0);
        return true;
    }
    if (final == 'J' && parameters == "2") {
        erase();
        return true;
    }
    return false;
}

void TerminalScreen::erase()
{
    // Erasing leaves the cursor in place, so its position is read before the model is replaced.
    const int row = cursorRow();
    const int column = cursorColumn();
    shown() = ScreenModel(width_, height_);
    shown().moveTo(row, column);
}

std::vector<std::string> TerminalScreen::rows() const
{
    std::vector<std::string> rows(static_cast<std::size_t>(height_));
    for (int row = 0; row < height_; ++row) {
        rows[static_cast<std::size_t>(row)] = shown().row(row);
    }
    return rows;
}

// Compares only what can be seen: the hidden screen, the saved cursor and an unfinished sequence
// do not count.
bool TerminalScreen::operator==(const TerminalScreen& other) const
{
    return onOwnScreen_ == other.onOwnScreen_ && rows() == other.rows() && cursorRow() == other.cursorRow() &&
           cursorColumn() == other.cursorColumn();
}

std::ostream& operator<<(std::ostream& out, const TerminalScreen& screen)
{
    out << (screen.onOwnScreen() ? "own screen" : "user's screen") << ", cursor at row " << screen.cursorRow()
        << " column " << screen.cursorColumn() << ":\n";
    for (const std::string& row : screen.rows()) {
        out << '|' << row << "|\n";
    }
    return out;
}

}  // namespace kestro::testing

/*
 * Keeps a model of a terminal's screen and updates it from the bytes a program wrote. write sorts
 * the bytes one at a time: printable characters go to put, complete CSI sequences to sequence, and
 * unfinished ones wait in pending_, so output may be cut anywhere between calls. put, lineFeed and
 * sequence change whichever of the two screens shown() picks, and share one cursor and the
 * wrapPending_ flag. Tests read the result through rows, the cursor getters and the comparison.
 */
#include "terminal_screen.h"

#include <algorithm>
#include <ostream>

namespace kestro::testing {

namespace {

// Gives the length from the first byte alone: 0xc5 means 2, 0xe2 means 3, 0xf0 means 4. It relies
// on write having refused bytes that cannot start a character.
std::size_t utf8Length(unsigned char lead)
{
    if (lead >= 0xf0) {
        return 4;
    }
    return lead >= 0xe0 ? 3 : 2;
}

// The numbers of a CSI sequence's parameters, separated by ';'; an empty one is 0.
std::vector<int> numbersOf(const std::string& parameters)
{
    // Starting with one zero means numbers[0] exists even for empty parameters; "3;" gives 3 and
    // 0.
    std::vector<int> numbers{0};
    for (const char c : parameters) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            // The cap keeps a long run of digits from overflowing the int.
            numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 100000);
        } else {
            throw TerminalScreen::Fault("a sequence with a parameter byte " + std::string(1, c));
        }
    }
    return numbers;
}

}  // namespace

// Both sizes must be at least 1, as put writes to a cell at once. The sizes are declared before
// the two screens, so they are set when blank() reads them.
TerminalScreen::TerminalScreen(int width, int height)
    : width_(width), height_(height), user_(blank()), own_(blank())
{
}

TerminalScreen::Cells TerminalScreen::blank() const
{
    return Cells(static_cast<std::size_t>(height_), std::vector<std::string>(static_cast<std::size_t>(width_)));
}

void TerminalScreen::write(std::string_view bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // The first pending byte tells the two kinds apart: ESC starts a sequence, anything else
        // is the lead of a UTF-8 character.
        if (!pending_.empty() && pending_[0] == '\x1b') {
            pending_.push_back(c);
            if (pending_.size() == 2) {
                if (c != '[') {
                    throw Fault("an escape sequence other than CSI");
                }
            } else if (byte >= 0x40 && byte <= 0x7e) {
                // Cuts off the ESC [ in front and the final byte behind: ESC [ 12;5H has 7 bytes,
                // which leaves the 4 of "12;5".
                const std::string parameters = pending_.substr(2, pending_.size() - 3);
                pending_.clear();
                sequence(parameters, c);
            } else if (pending_.size() > 16) {
                throw Fault("an overlong escape sequence");
            }
            continue;
        }
        if (!pending_.empty()) {
            if (byte < 0x80 || byte > 0xbf) {
                throw Fault("a broken UTF-8 character");
            }
            pending_.push_back(c);
            if (pending_.size() == utf8Length(static_cast<unsigned char>(pending_[0]))) {
                put(pending_);
                pending_.clear();
            }
            continue;
        }
        if (c == '\x1b') {
            pending_ = "\x1b";
        } else if (c == '\r') {
            column_ = 0;
            wrapPending_ = false;
        } else if (c == '\n') {
            lineFeed();
        } else if (c == '\b') {
            column_ = std::max(0, column_ - 1);
            wrapPending_ = false;
        } else if (c == '\a') {
        } else if (byte < 0x20 || byte == 0x7f) {
            throw Fault("a control byte " + std::to_string(byte));
        } else if (byte >= 0x80) {
            // 0x80 to 0xbf only continue a character, 0xc0 and 0xc1 could only start overlong
            // forms, and a lead above 0xf4 would pass the last Unicode code point.
            if (byte < 0xc2 || byte > 0xf4) {
                throw Fault("a byte that is not UTF-8: " + std::to_string(byte));
            }
            pending_ = std::string(1, c);
        } else {
            put(std::string(1, c));
        }
    }
}

void TerminalScreen::put(const std::string& character)
{
    // A character in the last column leaves the cursor there and only notes the wrap. At width 80,
    // the 80th character stays on its row and the 81st starts the next, so a full row followed by
    // CR LF leaves no empty row.
    if (wrapPending_) {
        column_ = 0;
        lineFeed();
    }
    shown()[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = character;
    if (column_ == width_ - 1) {
        wrapPending_ = true;
    } else {
        ++column_;
    }
}

void TerminalScreen::lineFeed()
{
    // The column stays as it is; returning to column 0 is up to CR or to put.
    wrapPending_ = false;
    if (row_ < height_ - 1) {
        ++row_;
        return;
    }
    Cells& cells = shown();
    cells.erase(cells.begin());
    cells.emplace_back(static_cast<std::size_t>(width_));
}

void TerminalScreen::sequence(const std::string& parameters, char final)
{
    if (parameters == "?1049") {
        // Entering twice is ignored, so the saved cursor of the user's screen is not overwritten.
        if (final == 'h' && !onOwnScreen_) {
            savedRow_ = row_;
            savedColumn_ = column_;
            onOwnScreen_ = true;
            own_ = blank();
        } else if (final == 'l' && onOwnScreen_) {
            onOwnScreen_ = false;
            row_ = savedRow_;
            column_ = savedColumn_;
        } else if (final != 'h' && final != 'l') {
            throw Fault("mode 1049 with " + std::string(1, final));
        }
        wrapPending_ = false;
        return;
    }
    const std::vector<int> numbers = numbersOf(parameters);
    // A missing or zero count moves by one: ESC [ A and ESC [ 0A do the same.
    const int count = std::max(numbers[0], 1);
    Cells& cells = shown();
    switch (final) {
    case 'A':
        row_ = std::max(0, row_ - count);
        break;
    case 'B':
        row_ = std::min(height_ - 1, row_ + count);
        break;
    case 'C':
        column_ = std::min(width_ - 1, column_ + count);
        break;
    case 'D':
        column_ = std::max(0, column_ - count);
        break;
    case 'H':
        // Positions count from 1 and are held inside the screen: with 24 rows, "50;5" gives row 23
        // and column 4 counted from 0, and no parameters give the top left corner.
        row_ = std::clamp(numbers[0], 1, height_) - 1;
        column_ = std::clamp(numbers.size() > 1 ? numbers[1] : 1, 1, width_) - 1;
        break;
    case 'J':
        if (numbers[0] == 2) {
            cells = blank();
        } else if (numbers[0] == 0) {
            std::fill(cells[static_cast<std::size_t>(row_)].begin() + column_, cells[static_cast<std::size_t>(row_)].end(),
                      std::string());
            for (std::size_t row = static_cast<std::size_t>(row_) + 1; row < cells.size(); ++row) {
                std::fill(cells[row].begin(), cells[row].end(), std::string());
            }
        } else {
            throw Fault("an erase of the screen other than 0 or 2");
        }
        break;
    case 'K':
        if (numbers[0] != 0) {
            throw Fault("an erase of the line other than to its end");
        }
        std::fill(cells[static_cast<std::size_t>(row_)].begin() + column_, cells[static_cast<std::size_t>(row_)].end(),
                  std::string());
        break;
    case 'm':
        // Returning here skips the reset below, so a colour change after a full row does not
        // cancel its pending wrap.
        return;  // colours are not kept
    default:
        throw Fault("a sequence ending in " + std::string(1, final));
    }
    wrapPending_ = false;
}

std::vector<std::string> TerminalScreen::rows() const
{
    std::vector<std::string> rows;
    for (const auto& cells : shown()) {
        std::string row;
        for (const std::string& cell : cells) {
            row += cell.empty() ? " " : cell;
        }
        // For a row of blanks, find_last_not_of gives npos, and adding 1 wraps to 0, so the whole
        // row is erased.
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    return rows;
}

bool TerminalScreen::operator==(const TerminalScreen& other) const
{
    // Compares rows as text, so a written space equals an untouched cell. The hidden screen, a
    // pending wrap and an unfinished sequence are not compared.
    return rows() == other.rows() && row_ == other.row_ && column_ == other.column_ &&
           onOwnScreen_ == other.onOwnScreen_;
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

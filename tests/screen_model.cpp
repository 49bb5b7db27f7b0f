/*
 * Plays a terminal's part for echoed output, turning a stream of bytes into a grid of cells, a
 * cursor and a flag for a wrap still to come. Bytes enter through write, which holds back an
 * incomplete escape sequence or UTF-8 character, then hands finished ones to control or put. Both
 * change the same cells, row and column, and throw Fault on input the model does not take. Rows
 * are stored only once something touches them, so the readers allow for a grid shorter than the
 * screen.
 */
#include "screen_model.h"

#include <algorithm>

#include "console/text.h"

namespace kestro::testing {

namespace {

// The length is read from the lead byte alone; write has already refused stray continuation bytes
// and leads above 0xf4. For example, 0xe2 gives 3.
std::size_t utf8Length(unsigned char lead)
{
    if (lead >= 0xf0) {
        return 4;
    }
    if (lead >= 0xe0) {
        return 3;
    }
    return lead >= 0xc0 ? 2 : 1;
}

// Both ends belong to the range, so a single code point is written as a range with equal ends.
struct Range {
    char32_t first;
    char32_t last;
};

constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F},  // combining diacritical marks
    {0x200B, 0x200F},  // zero-width space, joiners, direction marks
    {0x20D0, 0x20FF},  // combining marks for symbols
    {0xFE00, 0xFE0F},  // variation selectors
    {0xFEFF, 0xFEFF},  // zero-width no-break space
};

constexpr Range kWide[] = {
    {0x1100, 0x115F},    // Hangul leading consonants
    {0x2E80, 0x303E},    // CJK radicals, punctuation
    {0x3041, 0x33FF},    // kana, CJK symbols
    {0x3400, 0x4DBF},    // CJK extension A
    {0x4E00, 0x9FFF},    // CJK ideographs
    {0xAC00, 0xD7A3},    // Hangul syllables
    {0xF900, 0xFAFF},    // CJK compatibility ideographs
    {0xFF00, 0xFF60},    // fullwidth forms
    {0xFFE0, 0xFFE6},    // fullwidth signs
    {0x1F300, 0x1F64F},  // pictographs, emoticons
    {0x1F900, 0x1F9FF},  // supplemental pictographs
    {0x20000, 0x2FFFD},  // CJK extension B and after
};

template <std::size_t N>
bool within(const Range (&ranges)[N], char32_t codePoint)
{
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [codePoint](const Range& range) { return codePoint >= range.first && codePoint <= range.last; });
}

}  // namespace

// A code point in neither table takes one column, so U+0301 gives 0, U+4E00 gives 2 and 'a' gives
// 1.
int tableColumns(char32_t codePoint)
{
    if (within(kZeroWidth, codePoint)) {
        return 0;
    }
    return within(kWide, codePoint) ? 2 : 1;
}

// A null columnsOf selects displayWidth, so put can call the stored function without a check.
ScreenModel::ScreenModel(int width, int height, ColumnsOf columnsOf)
    : width_(width), height_(height), columnsOf_(columnsOf != nullptr ? columnsOf : io::text::displayWidth)
{
}

// Adds blank rows until the asked one exists. The reference lasts only until rows are added or
// erased, which is why put fetches its line after lineFeed.
std::vector<ScreenModel::Cell>& ScreenModel::cellsOf(int row)
{
    while (cells_.size() <= static_cast<std::size_t>(row)) {
        cells_.emplace_back(static_cast<std::size_t>(width_));
    }
    return cells_[static_cast<std::size_t>(row)];
}

void ScreenModel::write(std::string_view bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // The first pending byte tells an escape sequence from a UTF-8 character. As pending_
        // outlives the call, either may be split between two writes.
        if (!pending_.empty() && pending_[0] == '\x1b') {
            pending_.push_back(c);
            // The second byte is checked apart because '[' itself lies in the range of final bytes
            // and would otherwise end the sequence at once.
            if (pending_.size() == 2) {
                if (c != '[') {
                    throw Fault("an escape sequence other than CSI");
                }
            } else if (byte >= 0x40 && byte <= 0x7e) {
                // Drops ESC, '[' and the final byte: for ESC [ 1 2 D, five bytes long, substr(2,
                // 2) leaves "12".
                const std::string parameters = pending_.substr(2, pending_.size() - 3);
                pending_.clear();
                control(c, parameters);
            } else if (pending_.size() > 12) {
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
                put(std::move(pending_));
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
            column_ = 0;
            lineFeed();
        } else if (c == '\b') {
            if (wrapPending_) {
                throw Fault("BS while the cursor waits to wrap");
            }
            column_ = std::max(column_ - 1, 0);
        } else if (byte < 0x20 || byte == 0x7f) {
            throw Fault("a control byte " + std::to_string(byte));
        } else if (byte >= 0x80) {
            // 0x80 to 0xbf can only continue a character, 0xc0 and 0xc1 would start overlong
            // forms, and leads above 0xf4 would pass U+10FFFF.
            if (byte < 0xc2 || byte > 0xf4) {
                throw Fault("a byte that is not UTF-8");
            }
            pending_ = std::string(1, c);
        } else {
            put(std::string(1, c));
        }
    }
}

// A character written over one half of a wide character leaves no other half standing.
void ScreenModel::blankAround(int column)
{
    auto& line = cellsOf(row_);
    const auto at = static_cast<std::size_t>(column);
    // With a wide character in columns 2 and 3, writing at 3 blanks its left half in 2, and
    // writing at 2 blanks its right half in 3.
    if (line[at].rightHalf && at > 0) {
        line[at - 1] = Cell{};
    }
    if (at + 1 < line.size() && line[at + 1].rightHalf) {
        line[at + 1] = Cell{};
    }
    line[at] = Cell{};
}

void ScreenModel::put(std::string character)
{
    const auto decoded = io::text::decode(character);
    if (!decoded || io::text::isControl(decoded->codePoint)) {
        throw Fault("a character that is no text");
    }
    // Zero-width characters leave before the wrap test, so a combining mark after a full row still
    // joins that row's last character.
    const int columns = columnsOf_(decoded->codePoint);
    if (columns == 0) {
        join(character);
        return;
    }
    if (columns > width_) {
        throw Fault("a character wider than the screen");
    }
    // A wide character is never split between rows: at column 4 of a 5-column screen, 4 + 2
    // exceeds 5, so it starts the next row.
    if (wrapPending_ || column_ + columns > width_) {
        column_ = 0;
        lineFeed();
    }
    for (int c = column_; c < column_ + columns; ++c) {
        blankAround(c);
    }
    auto& line = cellsOf(row_);
    line[static_cast<std::size_t>(column_)].text = std::move(character);
    if (columns == 2) {
        line[static_cast<std::size_t>(column_) + 1].rightHalf = true;
    }
    column_ += columns;
    // The cursor stays on the last column instead of passing it, so column_ remains a valid index;
    // the flag alone records that the next character wraps.
    if (column_ == width_) {
        column_ = width_ - 1;
        wrapPending_ = true;
    }
}

// A zero-width character goes with the character just before the cursor.
void ScreenModel::join(const std::string& character)
{
    // While a wrap is pending the cursor stands on the last character, otherwise one column after
    // it.
    int column = wrapPending_ ? column_ : column_ - 1;
    if (column < 0) {
        throw Fault("a zero-width character with nothing before it");
    }
    auto& line = cellsOf(row_);
    if (line[static_cast<std::size_t>(column)].rightHalf) {
        --column;
    }
    Cell& cell = line[static_cast<std::size_t>(column)];
    // A written space holds " " and can take a mark; only a cell never written or since blanked is
    // refused.
    if (cell.text.empty()) {
        throw Fault("a zero-width character after a blank");
    }
    cell.text += character;
}

void ScreenModel::lineFeed()
{
    wrapPending_ = false;
    if (row_ < height_ - 1) {
        ++row_;
        return;
    }
    // Makes the rows down to the bottom exist, so there is a first row to erase and the rest move
    // up by one. row_ stays, and the new bottom row is stored when next touched.
    cellsOf(row_);
    cells_.erase(cells_.begin());
}

void ScreenModel::eraseFrom(int row, int column)
{
    auto& line = cellsOf(row);
    const auto at = static_cast<std::size_t>(column);
    // Starting on a right half would leave its left half standing, so that goes too.
    if (line[at].rightHalf && at > 0) {
        line[at - 1] = Cell{};
    }
    std::fill(line.begin() + column, line.end(), Cell{});
}

void ScreenModel::control(char final, const std::string& parameters)
{
    if (!std::all_of(parameters.begin(), parameters.end(), [](char d) { return d >= '0' && d <= '9'; })) {
        throw Fault("a sequence with parameters other than one number: " + parameters + final);
    }
    if (wrapPending_) {
        throw Fault(std::string("ESC [ ") + final + " while the cursor waits to wrap");
    }
    // -1 marks a missing number: a move then counts as 1, while an erase treats it like an
    // explicit 0, to the end.
    const int count = parameters.empty() ? -1 : std::stoi(parameters);
    const int n = count < 0 ? 1 : count;
    if (n == 0 && final != 'J' && final != 'K') {
        throw Fault("a move by 0");
    }
    switch (final) {
    // Moves stop at the edges and never scroll, unlike a line feed.
    case 'A':
        row_ = std::max(row_ - n, 0);
        break;
    case 'B':
        row_ = std::min(row_ + n, height_ - 1);
        break;
    case 'C':
        column_ = std::min(column_ + n, width_ - 1);
        break;
    case 'D':
        column_ = std::max(column_ - n, 0);
        break;
    case 'K':
    case 'J': {
        if (count > 0) {
            throw Fault("an erase other than to the end");
        }
        eraseFrom(row_, column_);
        if (final == 'J') {
            for (auto r = static_cast<std::size_t>(row_) + 1; r < cells_.size(); ++r) {
                std::fill(cells_[r].begin(), cells_[r].end(), Cell{});
            }
        }
        break;
    }
    default:
        throw Fault(std::string("an unknown sequence ESC [ ") + final);
    }
}

void ScreenModel::resize(int width)
{
    resize(width, height_);
}

void ScreenModel::resize(int width, int height)
{
    width_ = width;
    for (auto& line : cells_) {
        line.resize(static_cast<std::size_t>(width));
        Cell& last = line.back();
        const auto character = io::text::decode(last.text);
        if (!last.rightHalf && character && columnsOf_(character->codePoint) == 2) {
            last = Cell{};  // a wide character cut in half
        }
    }
    // From height 5 to 3 with the cursor in row 4, two rows go and the cursor lands in row 2. The
    // erase is capped because fewer rows may be stored than are dropped.
    if (height < height_ && row_ >= height) {
        // The rows above the cursor go, as a terminal keeps the cursor's row on its screen.
        const int drop = row_ - height + 1;
        cells_.erase(cells_.begin(),
                     cells_.begin() + std::min<std::ptrdiff_t>(drop, static_cast<std::ptrdiff_t>(cells_.size())));
        row_ -= drop;
    }
    height_ = height;
    if (cells_.size() > static_cast<std::size_t>(height_)) {
        cells_.resize(static_cast<std::size_t>(height_));
    }
    column_ = std::min(column_, width_ - 1);
    // The next character then overwrites the cell under the cursor: "abc" at width 3, widened to
    // 5, becomes "abd" after a 'd'.
    wrapPending_ = false;
}

void ScreenModel::moveTo(int row, int column)
{
    row_ = std::clamp(row, 0, height_ - 1);
    column_ = std::clamp(column, 0, width_ - 1);
    wrapPending_ = false;
}

std::string ScreenModel::row(int row, int columns) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= cells_.size()) {
        return {};
    }
    std::string text;
    const auto& line = cells_[static_cast<std::size_t>(row)];
    // The limit counts cells, not bytes, and a negative one means the whole row. A wide character
    // whose left half is inside the limit is shown whole.
    const std::size_t shown = columns < 0 ? line.size() : std::min(line.size(), static_cast<std::size_t>(columns));
    for (std::size_t column = 0; column < shown; ++column) {
        const Cell& cell = line[column];
        if (!cell.rightHalf) {
            text += cell.text.empty() ? " " : cell.text;
        }
    }
    // In a row of blanks nothing is found, and npos + 1 wraps to 0, so the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string ScreenModel::rowFrom(int row, int column) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= cells_.size()) {
        return {};
    }
    std::string text;
    const auto& line = cells_[static_cast<std::size_t>(row)];
    // A column past the row's end yields an empty string, and a start on a right half leaves that
    // character out.
    for (std::size_t at = std::min(static_cast<std::size_t>(column), line.size()); at < line.size(); ++at) {
        if (!line[at].rightHalf) {
            text += line[at].text.empty() ? " " : line[at].text;
        }
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

int ScreenModel::usedRows() const
{
    // Cursor moves store no rows, so the cursor may be below the last stored one; after a move up
    // it may be above it.
    return std::max(static_cast<int>(cells_.size()), row_ + 1);
}

std::vector<std::string> ScreenModel::rows() const
{
    std::vector<std::string> shown;
    shown.reserve(static_cast<std::size_t>(usedRows()));
    for (int r = 0; r < usedRows(); ++r) {
        shown.push_back(row(r));
    }
    // Empty rows are trimmed only below the cursor, so an untouched screen still gives one empty
    // row.
    while (static_cast<int>(shown.size()) > row_ + 1 && shown.back().empty()) {
        shown.pop_back();
    }
    return shown;
}

}  // namespace kestro::testing

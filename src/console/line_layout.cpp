#include "console/line_layout.h"

#include <algorithm>

#include "console/shown_text.h"
#include "console/text.h"

namespace kestro::io {

namespace {

// The rows of a line longer than this many give their memory back when the next layout starts.
constexpr std::size_t kKeptRows = 1024;

}  // namespace

void LineLayout::start(int width, int startColumn)
{
    width_ = width;
    startColumn_ = startColumn;
    if (rowStarts_.capacity() > kKeptRows) {
        std::vector<std::size_t>().swap(rowStarts_);  // what a long line needed goes back
    }
    rowStarts_.assign(1, 0);
    staleRow_ = 0;
}

void LineLayout::changedFrom(std::size_t position)
{
    // The rows before the one laid out again are as they were; the one before it too, but a
    // character may now fit at its end.
    const std::size_t known = std::min(staleRow_, lastRow()) + 1;
    const auto after =
        std::upper_bound(rowStarts_.begin(), rowStarts_.begin() + static_cast<std::ptrdiff_t>(known), position);
    const auto row = static_cast<std::size_t>(after - rowStarts_.begin()) - 1;
    staleRow_ = std::min(staleRow_, row > 0 ? row - 1 : 0);
}

void LineLayout::layOut(std::string_view line)
{
    if (staleRow_ == kLaidOut) {
        return;
    }
    rowStarts_.resize(staleRow_ + 1);
    std::size_t at = rowStarts_.back();
    text::ColumnCounter columns(width_);
    columns.place(rowStartColumn(staleRow_));
    while (at < line.size()) {
        const text::ShownCharacter character = text::characterAt(line, at, width_);
        if (columns.place(character.width)) {
            rowStarts_.push_back(at);  // after a full row, or a wide character going whole to the next
        }
        at += character.length;
    }
    if (columns.column() == width_) {
        rowStarts_.push_back(at);  // the cursor goes to the next row's start, not into deferred wrap
    }
    staleRow_ = kLaidOut;
}

std::size_t LineLayout::rowEnd(std::string_view line, std::size_t row) const
{
    return row < lastRow() ? rowStarts_[row + 1] : line.size();
}

LineLayout::Cell LineLayout::cellOf(std::string_view line, std::size_t position) const
{
    const auto after = std::upper_bound(rowStarts_.begin(), rowStarts_.end(), position);
    const auto row = static_cast<std::size_t>(after - rowStarts_.begin()) - 1;
    int column = rowStartColumn(row);
    for (std::size_t at = rowStarts_[row]; at < position;) {
        const text::ShownCharacter character = text::characterAt(line, at, width_);
        column += character.width;
        at += character.length;
    }
    return Cell{row, column};
}

LineLayout::Cell LineLayout::drawStart(std::string_view line, std::size_t position) const
{
    if (position == 0) {
        return Cell{0, startColumn_};
    }
    const std::size_t previous = text::characterBefore(line, position);
    Cell cell = cellOf(line, previous);
    cell.column += text::characterAt(line, previous, width_).width;
    if (cell.column >= width_) {
        ++cell.row;
        cell.column = 0;
    }
    return cell;
}

PromptLayout layOutPrompt(std::string_view written, int width)
{
    PromptLayout laidOut;
    std::string sequences;  // all written so far, in force from here on
    std::size_t rowStart = 0;
    const auto startRow = [&](std::size_t at, std::size_t end) {
        laidOut.rows.back().append(written.substr(rowStart, end - rowStart));
        laidOut.rows.push_back(sequences);
        rowStart = at;
    };
    text::ColumnCounter columns(width);
    std::size_t at = 0;
    while (at < written.size()) {
        const auto byte = static_cast<unsigned char>(written[at]);
        if (byte == text::kEscapeByte) {
            const std::size_t end = text::escapeSequenceEnd(written, at);
            sequences.append(written.substr(at, end - at));
            at = end;
            continue;
        }
        if (text::isControlByte(byte)) {
            if (byte == '\n') {
                startRow(at + 1, at);
            }
            columns.write(byte);
            ++at;
            continue;
        }
        const std::string_view rest = written.substr(at);
        const int characterWidth = text::columnsWritten(rest, columns.width());
        // A row written to its last column wraps with the next character that takes room.
        if (columns.place(characterWidth)) {
            startRow(at, at);
        }
        at += text::characterAt(rest, 0).length;
    }
    laidOut.rows.back().append(written.substr(rowStart));
    laidOut.waitingToWrap = columns.column() == columns.width();
    laidOut.endColumn = columns.column();
    return laidOut;
}

}  // namespace kestro::io

#include "console/screen_record.h"

#include <algorithm>

#include "console/text.h"

namespace kestro::io {

void ScreenRecord::clear()
{
    // The last change is the colour now in force, so it is read before the list is emptied.
    if (!colours_.empty()) {
        startColour_ = colours_.back().second;
    }
    colours_.clear();
    text_.clear();
    start_ = text::ColumnCounter(start_.width());
    end_ = start_;
}

void ScreenRecord::setColour(std::string_view sequence)
{
    if (text_.empty()) {
        startColour_ = std::string(sequence);
    } else if (!colours_.empty() && colours_.back().first == text_.size()) {
        // No text was shown in the earlier colour, so it is replaced and each offset appears once.
        colours_.back().second = std::string(sequence);
    } else {
        colours_.emplace_back(text_.size(), std::string(sequence));
    }
}

void ScreenRecord::write(std::string_view text)
{
    for (const char c : text) {
        if (c == '\a') {
            continue;
        }
        text_.push_back(c);
        end_.write(static_cast<unsigned char>(c));
    }
    if (text_.size() > 2 * kLimit) {
        dropOldest();
    }
}

void ScreenRecord::setWidth(int columns)
{
    if (columns == start_.width()) {
        return;
    }
    start_ = text::ColumnCounter(columns);
    end_ = start_;
    for (const char c : text_) {
        end_.write(static_cast<unsigned char>(c));
    }
}

void ScreenRecord::dropOldest()
{
    // The kept text starts at or before the newest kLimit bytes, and no earlier than the newest
    // 2 * kLimit: at the latest line start there, else at the latest start of a row of the line
    // cut into, else at the latest character's start; none inside an escape sequence.
    const std::size_t oldest = text_.size() - 2 * kLimit;
    const std::size_t newest = text_.size() - kLimit;
    struct Candidate {
        std::size_t at = std::string::npos;
        text::ColumnCounter cursor;
    } lineStart, rowStart, characterStart;
    text::ColumnCounter cursor = start_;
    const std::string_view text = text_;
    for (std::size_t at = 0;; ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // A byte that cannot continue a character under way starts one of its own: the lead
        // before it is a replacement character by then, as on the terminal.
        text::ColumnCounter here = cursor;
        here.endCharacterBefore(byte);
        if (at >= oldest && here.betweenCharacters() && !text::isContinuation(byte)) {
            characterStart = {at, here};
            if (here.startsRow(text::columnsWritten(text.substr(at), here.width()))) {
                rowStart = {at, here};
                if (text[at - 1] == '\n' && here.column() == 0) {
                    lineStart = {at, here};
                }
            }
        }
        if (at == newest) {
            break;
        }
        cursor.write(static_cast<unsigned char>(text[at]));
    }
    Candidate kept = lineStart.at != std::string::npos  ? lineStart
                     : rowStart.at != std::string::npos ? rowStart
                                                        : characterStart;
    if (kept.at == std::string::npos) {
        kept = {newest, cursor};  // no character starts there: the bytes are not UTF-8
    }
    const std::size_t cut = kept.at;
    start_ = kept.cursor;
    auto firstKept = colours_.begin();
    while (firstKept != colours_.end() && firstKept->first <= cut) {
        startColour_ = firstKept->second;
        ++firstKept;
    }
    colours_.erase(colours_.begin(), firstKept);
    for (auto& change : colours_) {
        change.first -= cut;
    }
    text_.erase(0, cut);
}

std::string ScreenRecord::repaint() const
{
    return paintFrom(0);
}

std::string ScreenRecord::currentLine() const
{
    const std::size_t lineEnd = text_.rfind('\n');
    return paintFrom(lineEnd == std::string::npos ? 0 : lineEnd + 1);
}

std::string ScreenRecord::promptLines() const
{
    std::size_t lineEnd = text_.rfind('\n');
    // For "a\nb\nc" the line ends are at 3, then 1, so painting starts at 2 with "b\nc".
    if (lineEnd != std::string::npos && lineEnd > 0) {
        lineEnd = text_.rfind('\n', lineEnd - 1);
    }
    return paintFrom(lineEnd == std::string::npos ? 0 : lineEnd + 1);
}

std::string ScreenRecord::paintFrom(std::size_t from) const
{
    std::string painted = startColour_;
    std::size_t done = from;
    for (const auto& [at, colour] : colours_) {
        if (at <= from) {
            painted = colour;  // the colour in force where the text starts
            continue;
        }
        // For "abcdef" with changes at 2 and 4, painting from 3 gives the colour of 2, "d", the
        // colour of 4, then "ef".
        painted.append(text_, done, at - done);
        painted += colour;
        done = at;
    }
    painted.append(text_, done, std::string::npos);
    return painted;
}

}  // namespace kestro::io

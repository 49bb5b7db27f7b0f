#include "platform/posix/screen_record.h"

#include <algorithm>

namespace kestro::io {

namespace {

constexpr char kEscapeByte = '\x1b';
constexpr int kTabStop = 8;
constexpr int kLongestCharacter = 4;  // bytes of one UTF-8 character

bool isContinuationByte(unsigned char byte)
{
    return (byte & 0xc0) == 0x80;
}

}  // namespace

void ScreenRecord::clear()
{
    if (!colours_.empty()) {
        startColour_ = colours_.back().second;
    }
    colours_.clear();
    text_.clear();
    column_ = 0;
    escape_ = Escape::none;
}

void ScreenRecord::setColour(std::string_view sequence)
{
    if (text_.empty()) {
        startColour_ = std::string(sequence);
    } else if (!colours_.empty() && colours_.back().first == text_.size()) {
        colours_.back().second = std::string(sequence);
    } else {
        colours_.emplace_back(text_.size(), std::string(sequence));
    }
}

void ScreenRecord::write(std::string_view text)
{
    // A long text (a pasted line) is taken a piece at a time, so that the record never holds
    // much more than it keeps.
    while (text.size() > kLimit) {
        write(text.substr(0, kLimit));
        text.remove_prefix(kLimit);
    }
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\a') {
            continue;
        }
        text_.push_back(c);
        if (escape_ == Escape::started) {
            escape_ = c == '[' ? Escape::sequence : Escape::none;
        } else if (escape_ == Escape::sequence) {
            escape_ = byte >= 0x40 && byte <= 0x7e ? Escape::none : Escape::sequence;
        } else if (c == kEscapeByte) {
            escape_ = Escape::started;
        } else if (c == '\n' || c == '\r') {
            column_ = 0;
        } else if (c == '\b') {
            column_ = std::max(0, column_ - 1);
        } else if (c == '\t') {
            column_ = (column_ / kTabStop + 1) * kTabStop;
        } else if (byte >= 0x20 && byte != 0x7f && !isContinuationByte(byte)) {
            ++column_;
        }
    }
    if (text_.size() > 2 * kLimit) {
        dropOldest();
    }
}

void ScreenRecord::dropOldest()
{
    std::size_t cut = text_.size() - kLimit;
    // Keep up to twice the limit to start at a line's start, else at least at a character's:
    // back to the start of the character cut into (one is at most four bytes), so that at least
    // the newest kLimit bytes stay.
    const std::size_t lineEnd = text_.rfind('\n', cut - 1);  // a line that starts by cut
    if (lineEnd != std::string::npos && lineEnd + 1 + 2 * kLimit >= text_.size()) {
        cut = lineEnd + 1;
    } else {
        for (int back = 1; back < kLongestCharacter && isContinuationByte(static_cast<unsigned char>(text_[cut]));
             ++back) {
            --cut;
        }
    }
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

std::string ScreenRecord::paintFrom(std::size_t from) const
{
    std::string painted = startColour_;
    std::size_t done = from;
    for (const auto& [at, colour] : colours_) {
        if (at <= from) {
            painted = colour;  // the colour in force where the text starts
            continue;
        }
        painted.append(text_, done, at - done);
        painted += colour;
        done = at;
    }
    painted.append(text_, done, std::string::npos);
    return painted;
}

}  // namespace kestro::io

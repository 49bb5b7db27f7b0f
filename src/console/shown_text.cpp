#include "console/shown_text.h"

#include <algorithm>

#include "console/text.h"

namespace kestro::io::text {

namespace {

// One UTF-8 character of text, or one byte that is none, as shown on its own: a zero-width one
// has width 0.
ShownCharacter unitAt(std::string_view bytes)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead >= 0x20 && lead < 0x7f) {
        return {1, 1, true};  // ASCII text, the most of what is typed
    }
    const auto character = decode(bytes.substr(0, kLongestCharacter));
    if (!character) {
        return {};
    }
    // A control character can come from bytes typed apart (0xC2, then 0x9B): never sent as it is.
    if (!showsAsIs(character->codePoint)) {
        return {character->length, 1, false};
    }
    return {character->length, displayWidth(character->codePoint), true};
}

bool isZeroWidthAt(std::string_view text, std::size_t at)
{
    const ShownCharacter unit = unitAt(text.substr(at));
    return unit.asIs && unit.width == 0;
}

// The start of the UTF-8 character, or of the byte that is none, that holds the byte at.
std::size_t unitStartOf(std::string_view text, std::size_t at)
{
    if (!isContinuation(static_cast<unsigned char>(text[at]))) {
        return at;
    }
    for (std::size_t back = 1; back < kLongestCharacter && back <= at; ++back) {
        const std::size_t lead = at - back;
        if (!isContinuation(static_cast<unsigned char>(text[lead]))) {
            const auto character = decode(text.substr(lead, kLongestCharacter));
            return character && lead + character->length > at ? lead : at;
        }
    }
    return at;
}

}  // namespace

std::size_t escapeSequenceEnd(std::string_view bytes, std::size_t at)
{
    std::size_t end = at + 1;
    if (end < bytes.size() && bytes[end] == '[') {
        for (++end; end < bytes.size(); ++end) {
            if (isFinalByte(static_cast<unsigned char>(bytes[end]))) {
                return end + 1;
            }
        }
        return end;
    }
    return std::min(end + 1, bytes.size());
}

namespace {

// The bidirectional controls: marks and embeddings, overrides and isolates, each of which can
// reorder the text shown after it (a nick reordering the board).
bool isBidiControl(char32_t codePoint)
{
    return codePoint == 0x061C || codePoint == 0x200E || codePoint == 0x200F ||
           (codePoint >= 0x202A && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
}

// The noncharacters: U+FDD0 to U+FDEF and the last two code points of every plane.
bool isNoncharacter(char32_t codePoint)
{
    return (codePoint >= 0xFDD0 && codePoint <= 0xFDEF) || (codePoint & 0xFFFEU) == 0xFFFEU;
}

}  // namespace

bool showsAsIs(char32_t codePoint)
{
    return !isControl(codePoint) && !isBidiControl(codePoint) && !isNoncharacter(codePoint);
}

ShownCharacter characterAt(std::string_view text, std::size_t at, int room)
{
    ShownCharacter character = unitAt(text.substr(at));
    const bool zeroWidth = character.width == 0;
    // A zero-width character with nothing before it is shown as '?', as is one too wide.
    if (zeroWidth || character.width > room) {
        character.width = 1;
        character.asIs = false;
    }
    // A character starts at a zero-width one only at the text's start, or past the marks the
    // character before carries: that one stands alone.
    if (zeroWidth && at > 0) {
        return character;
    }
    for (int marks = 0;
         marks < kMostMarks && at + character.length < text.size() && isZeroWidthAt(text, at + character.length);
         ++marks) {
        character.length += unitAt(text.substr(at + character.length)).length;
    }
    return character;
}

std::size_t characterStart(std::string_view text, std::size_t at)
{
    const std::size_t start = unitStartOf(text, at);
    if (!isZeroWidthAt(text, start)) {
        return start;
    }
    // Back to the character that carries this mark, if it is within kMostMarks of it.
    std::size_t mark = start;
    for (int marks = 1; marks <= kMostMarks; ++marks) {
        if (mark == 0) {
            return 0;  // a mark with nothing before it carries those after it
        }
        const std::size_t before = unitStartOf(text, mark - 1);
        if (!isZeroWidthAt(text, before)) {
            return before;
        }
        mark = before;
    }
    return mark == 0 ? 0 : start;
}

std::size_t boundaryFrom(std::string_view text, std::size_t at)
{
    if (at == 0 || at >= text.size()) {
        return std::min(at, text.size());
    }
    const std::size_t start = characterStart(text, at);
    return start == at ? at : start + characterAt(text, start).length;
}

void appendShown(std::string& out, std::string_view text, std::size_t at, const ShownCharacter& character)
{
    const std::size_t first = unitAt(text.substr(at)).length;
    if (character.asIs) {
        out.append(text.substr(at, first));
    } else {
        out.push_back('?');
    }
    out.append(text.substr(at + first, character.length - first));
}

void showAsEchoed(std::string_view text, const std::function<void(std::string_view)>& show)
{
    constexpr std::size_t kPiece = std::size_t{64} * 1024;
    std::string piece;
    for (std::size_t at = 0; at < text.size();) {
        const ShownCharacter character = characterAt(text, at);
        appendShown(piece, text, at, character);
        at += character.length;
        if (piece.size() >= kPiece) {
            show(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) {
        show(piece);
    }
}

int columnsWritten(std::string_view bytes, int width)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (isControlByte(lead)) {
        return 0;
    }
    const ShownCharacter unit = unitAt(bytes);
    return std::min(unit.width, width);
}

void ColumnCounter::setWidth(int width)
{
    width_ = std::max(width, 1);
    column_ = std::min(column_, width_);
}

void ColumnCounter::write(unsigned char byte)
{
    if (escape_ == Escape::started) {
        escape_ = byte == '[' ? Escape::sequence : Escape::none;
        return;
    }
    if (escape_ == Escape::sequence) {
        escape_ = isFinalByte(byte) ? Escape::none : Escape::sequence;
        return;
    }
    if (!character_.empty()) {
        if (continuesCharacter(character_, byte)) {
            character_.push_back(static_cast<char>(byte));
            if (character_.size() == sequenceLength(static_cast<unsigned char>(character_[0]))) {
                place(columnsWritten(character_, width_));
                character_.clear();
            }
            return;
        }
        endCharacterBefore(byte);
    }
    if (byte == kEscapeByte) {
        escape_ = Escape::started;
    } else if (byte == '\n') {
        column_ = 0;
        ++rows_;
    } else if (byte == '\r') {
        column_ = 0;
    } else if (byte == '\b') {
        column_ = std::max(column_ - 1, 0);
    } else if (byte == '\t') {
        column_ = std::min(nextTabStop(column_), width_ - 1);
    } else if (sequenceLength(byte) > 1) {
        character_.push_back(static_cast<char>(byte));
    } else {
        place(columnsWritten(std::string_view(reinterpret_cast<const char*>(&byte), 1), width_));
    }
}

void ColumnCounter::endCharacterBefore(unsigned char byte)
{
    if (!character_.empty() && !continuesCharacter(character_, byte)) {
        // A character cut short: its lead shows as one replacement character.
        character_.clear();
        place(1);
    }
}

bool ColumnCounter::place(int columns)
{
    const bool wrapped = wraps(columns);
    if (wrapped) {
        column_ = 0;
        ++rows_;
    }
    column_ += columns;
    return wrapped;
}

}  // namespace kestro::io::text

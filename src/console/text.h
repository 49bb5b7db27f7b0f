#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestro::io::text {

// The rules of text every part of the console agrees on: UTF-8, the C1 controls, digits, and
// how many columns a character takes on the terminal it is shown on.

// A byte that goes on a UTF-8 character begun before it (10xxxxxx).
constexpr bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0U) == 0x80U;
}

// How many bytes the UTF-8 character led by this byte has: 1 for ASCII, 2 to 4 for a lead byte
// (0xC2 to 0xF4), 0 for a byte that leads no character (a continuation byte, 0xC0, 0xC1, 0xF5
// and above).
constexpr std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// The most bytes one UTF-8 character takes.
inline constexpr std::size_t kLongestCharacter = 4;

// Whether next can follow the bytes of a UTF-8 character begun in begun (its lead byte and the
// continuation bytes so far) with the character still valid. After some leads the second byte's
// range is narrower, so that no character is encoded overlong, as a surrogate or past U+10FFFF.
constexpr bool continuesCharacter(std::string_view begun, unsigned char next)
{
    if (!isContinuation(next) || begun.empty() ||
        begun.size() >= sequenceLength(static_cast<unsigned char>(begun[0]))) {
        return false;
    }
    if (begun.size() > 1) {
        return true;
    }
    switch (static_cast<unsigned char>(begun[0])) {
    case 0xE0:
        return next >= 0xA0;
    case 0xED:
        return next <= 0x9F;
    case 0xF0:
        return next >= 0x90;
    case 0xF4:
        return next <= 0x8F;
    default:
        return true;
    }
}

// The valid UTF-8 character at the start of some bytes.
struct Character {
    char32_t codePoint = 0;
    std::size_t length = 0;  // in bytes
};
// nullopt if the bytes start with none: a byte that leads no character, a character cut short,
// encoded overlong, a surrogate, or a code point past U+10FFFF.
std::optional<Character> decode(std::string_view bytes);
// Appends the UTF-8 bytes of a code point, which is no surrogate and at most U+10FFFF.
void appendUtf8(std::string& bytes, char32_t codePoint);

// The C1 controls, U+0080 to U+009F: a terminal that reads UTF-8 acts on them (U+009B is CSI).
constexpr bool isC1Control(char32_t codePoint)
{
    return codePoint >= 0x80 && codePoint <= 0x9F;
}

// The C0 controls and DEL, as bytes: what a terminal acts on rather than shows, in any encoding.
constexpr bool isControlByte(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F;
}

// The C0 controls, DEL and the C1 controls: nothing a terminal shows.
constexpr bool isControl(char32_t codePoint)
{
    return (codePoint < 0x80 && isControlByte(static_cast<unsigned char>(codePoint))) || isC1Control(codePoint);
}

constexpr bool isDigit(unsigned char byte)
{
    return byte >= '0' && byte <= '9';
}

// How many columns a character takes on the terminal the game is shown on: 0 for a combining
// mark and other zero-width characters, 2 for a wide one (East Asian wide, emoji), 1 otherwise.
// Every character counts as one column until the platform installs the rule of its terminal; a
// rule's answer other than 0 or 2 (a character it does not know, say) counts as 1.
using WidthRule = int (*)(char32_t codePoint);
void setWidthRule(WidthRule rule);
int displayWidth(char32_t codePoint);

}  // namespace kestro::io::text

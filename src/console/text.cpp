/*
 * Converts between UTF-8 bytes and code points and tells how many columns a code point takes.
 * Decoding and encoding keep no state, while widths go through widthRule, one function pointer
 * shared by the whole process, so a rule set by setWidthRule holds for every later displayWidth
 * call.
 */
#include "console/text.h"

namespace kestro::io::text {

namespace {

int oneColumn(char32_t /*codePoint*/)
{
    return 1;
}

WidthRule widthRule = oneColumn;

}  // namespace

std::optional<Character> decode(std::string_view bytes)
{
    if (bytes.empty()) {
        return std::nullopt;
    }
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = sequenceLength(lead);
    if (length == 0 || bytes.size() < length) {
        return std::nullopt;
    }
    if (length == 1) {
        return Character{lead, 1};
    }
    // The lead's own bits, and the smallest code point that needs this many bytes.
    constexpr unsigned char kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // For the bytes E2 82 AC the lead leaves 0x2, the next byte makes it 0x82 and the last 0x20AC.
    char32_t codePoint = lead & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if (!isContinuation(next)) {
            return std::nullopt;
        }
        codePoint = (codePoint << 6) | (next & 0x3FU);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // A length can be right and the character still invalid: E0 80 80 decodes to 0, below the
    // 0x800 that three bytes need.
    if (codePoint < kSmallest[length] || surrogate || codePoint > 0x10FFFF) {
        return std::nullopt;
    }
    return Character{codePoint, length};
}

void appendUtf8(std::string& bytes, char32_t codePoint)
{
    const auto byte = [&bytes](char32_t value) { bytes.push_back(static_cast<char>(value)); };
    if (codePoint < 0x80) {
        byte(codePoint);
    } else if (codePoint < 0x800) {
        byte(0xC0 | (codePoint >> 6));
        byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        byte(0xE0 | (codePoint >> 12));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    } else {
        byte(0xF0 | (codePoint >> 18));
        byte(0x80 | ((codePoint >> 12) & 0x3F));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    }
}

void setWidthRule(WidthRule rule)
{
    // Null puts the default back, so displayWidth can call the pointer without a check.
    widthRule = rule != nullptr ? rule : oneColumn;
}

int displayWidth(char32_t codePoint)
{
    if (codePoint >= 0x20 && codePoint < 0x7F) {
        return 1;  // ASCII text, the most of what is typed, without asking the rule
    }
    // A rule may install another one and call displayWidth again from inside this call.
    const int width = widthRule(codePoint);
    return width == 0 || width == 2 ? width : 1;
}

}  // namespace kestro::io::text

/*
 * Converts text between UTF-8 and UTF-16 in one pass each way. The byte rules of UTF-8 are left to
 * text::decode and text::appendUtf8, while surrogate pairs are split and joined here.
 */
#include "platform/windows/utf16.h"

#include <optional>

#include "console/text.h"

namespace kestro::io::utf16 {

static_assert(sizeof(wchar_t) == 2, "the Windows API's wide text is UTF-16");

namespace {

constexpr wchar_t kReplacement = 0xFFFD;
constexpr char32_t kFirstPastBmp = 0x10000;

}  // namespace

std::wstring fromUtf8(std::string_view utf8)
{
    std::wstring units;
    // Enough for any input, since no character takes more UTF-16 units than UTF-8 bytes.
    units.reserve(utf8.size());
    while (!utf8.empty()) {
        const std::optional<text::Character> character = text::decode(utf8);
        if (!character) {
            units.push_back(kReplacement);
            // Only one byte is dropped, so decoding tries again at the next: E6 BC before 'b'
            // gives two replacements and keeps the 'b'.
            utf8.remove_prefix(1);
            continue;
        }
        const char32_t codePoint = character->codePoint;
        if (codePoint < kFirstPastBmp) {
            units.push_back(static_cast<wchar_t>(codePoint));
        } else {
            // U+1F600 leaves the offset 0xF600: its top ten bits, 0x3D, give D83D and its low ten,
            // 0x200, give DE00.
            const char32_t offset = codePoint - kFirstPastBmp;
            units.push_back(static_cast<wchar_t>(0xD800 + (offset >> 10)));
            units.push_back(static_cast<wchar_t>(0xDC00 + (offset & 0x3FF)));
        }
        utf8.remove_prefix(character->length);
    }
    return units;
}

std::string toUtf8(std::wstring_view utf16)
{
    std::string bytes;
    bytes.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const wchar_t unit = utf16[i];
        if (isHighSurrogate(unit) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            const char32_t high = unit - 0xD800U;
            // The increment takes the second half as well, so the loop does not meet it again as a
            // lone one.
            const char32_t low = utf16[++i] - 0xDC00U;
            text::appendUtf8(bytes, kFirstPastBmp + ((high << 10) | low));
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            text::appendUtf8(bytes, kReplacement);
        } else {
            text::appendUtf8(bytes, unit);
        }
    }
    return bytes;
}

}  // namespace kestro::io::utf16

#pragma once

#include <string>
#include <string_view>

namespace kestro::io::utf16 {

// The console's text is UTF-16 and the game's UTF-8: these convert at the edge between them.
// Neither fails: what stands for no character in its form (a byte that is not part of valid
// UTF-8, a surrogate without its other half) becomes U+FFFD, the replacement character.

// A UTF-16 unit that begins a surrogate pair (U+D800 to U+DBFF).
constexpr bool isHighSurrogate(wchar_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// A UTF-16 unit that ends a surrogate pair (U+DC00 to U+DFFF).
constexpr bool isLowSurrogate(wchar_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// UTF-8 text as UTF-16; a character past U+FFFF becomes a surrogate pair.
std::wstring fromUtf8(std::string_view utf8);
// UTF-16 text as UTF-8; a surrogate pair becomes the one character it stands for.
std::string toUtf8(std::wstring_view utf16);

}  // namespace kestro::io::utf16

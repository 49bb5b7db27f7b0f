/*
 * Rebuilds text one decoded UTF-8 character at a time, or masks a copy byte by byte.
 */
#include "console/harmless_text.h"

#include <cstddef>

#include "console/shown_text.h"
#include "console/text.h"

namespace kestro::io {

std::string harmlessUtf8(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const std::optional<text::Character> character = text::decode(text);
        if (!character || !text::showsAsIs(character->codePoint)) {
            shown.push_back('?');
            // An undecodable byte is skipped alone, so decoding resumes at the next one; a
            // two-byte C1 control goes whole, as one '?'.
            text.remove_prefix(character ? character->length : 1);
        } else {
            shown.append(text.substr(0, character->length));
            text.remove_prefix(character->length);
        }
    }
    return shown;
}

std::string harmlessBytes(std::string_view text)
{
    std::string shown(text);
    for (char& c : shown) {
        // Where char is signed, bytes from 128 on would be negative without the cast.
        if (text::isControlByte(static_cast<unsigned char>(c))) {
            c = '?';
        }
    }
    return shown;
}

}  // namespace kestro::io

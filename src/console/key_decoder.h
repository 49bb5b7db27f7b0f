#pragma once

#include <deque>
#include <optional>
#include <string>

#include "console/shown_text.h"

namespace kestro::io {

// A key that is not text, by its name.
enum class KeyName {
    character,  // not a named key: text, a control byte, or a byte that is not part of UTF-8
    up,
    down,
    left,
    right,
    home,
    end,
    pageUp,
    pageDown,
    insert,
    deleteKey,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    unnamed,  // sent as an escape sequence that no row of the table names
};

// One key press as the key decoder found it.
struct KeyPress {
    KeyName name = KeyName::character;
    // A character's bytes as typed: its one byte, or all the bytes of a UTF-8 character. Empty
    // for a named key.
    std::string text;
    // A character's first byte; an unnamed key's own code, the final byte of its sequence.
    int code = 0;
};

// The first of some key presses, taken from them; nullopt if there are none.
std::optional<KeyPress> takeFirst(std::deque<KeyPress>& presses);

// Turns the bytes a terminal sends for key presses into key presses. A plain key is its byte. A
// UTF-8 character is one key, whose code is its lead byte (0xC2 to 0xF4). A byte that is not
// part of valid UTF-8 is a key of its own. A key the terminal sends as an escape sequence
// (arrows, function keys, Home, Delete...) is reported by its name. Escape on its own is 27.
class KeyDecoder {
public:
    static constexpr int kEscape = text::kEscapeByte;
    // How long the rest of an escape sequence or of a UTF-8 character may take to follow its
    // first byte before what came is taken as typed (a lone Escape, say).
    static constexpr int kSequenceGapMs = 50;

    void feed(unsigned char byte);
    // No further byte came for the key press under way: what was held back counts as typed.
    void finish();
    // An escape sequence or a UTF-8 character has begun and is not complete yet.
    bool awaitingMore() const { return !held_.empty(); }

    // The next key press.
    std::optional<KeyPress> nextPress();

private:
    void feedSequence(unsigned char byte);
    void feedCharacter(unsigned char byte);
    void emitSequence(char finalByte);
    void emitPlain(unsigned char byte);

    std::string held_;  // the escape sequence or UTF-8 character under way
    std::deque<KeyPress> presses_;
};

}  // namespace kestro::io

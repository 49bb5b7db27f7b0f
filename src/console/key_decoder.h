#pragma once

#include <deque>
#include <optional>
#include <string>

namespace kestro::io {

// One key press as the key decoder found it.
struct KeyPress {
    // Set for a key the terminal sent as an escape sequence: the prefix code reported before it.
    std::optional<int> prefix;
    // The key's code: a plain byte, a UTF-8 character's lead byte, or the code after the prefix.
    int code = 0;
    // What was typed for a plain key: its one byte, or all the bytes of a UTF-8 character.
    // Empty for a key sent as an escape sequence.
    std::string text;
};

// Turns the bytes a terminal sends for key presses into key codes. A plain key is its byte. A
// UTF-8 character is one key, whose code is its lead byte (0xC2 to 0xF4): a key read as a signed
// char is then negative, so it never stands for an ASCII key. A byte that is not part of valid
// UTF-8 is a key of its own. A key the terminal sends as an escape sequence (arrows, function
// keys, Home, Delete...) becomes two codes, a prefix then the key's code, as a PC console reports
// it: 224 for the cursor block and F11/F12, 0 for F1 to F10. Escape on its own is 27.
class KeyDecoder {
public:
    static constexpr int kCursorPrefix = 224;
    static constexpr int kFunctionPrefix = 0;
    static constexpr int kEscape = 27;
    // The codes after the cursor prefix.
    static constexpr int kHome = 71;
    static constexpr int kUp = 72;
    static constexpr int kPageUp = 73;
    static constexpr int kLeft = 75;
    static constexpr int kRight = 77;
    static constexpr int kEnd = 79;
    static constexpr int kDown = 80;
    static constexpr int kPageDown = 81;
    static constexpr int kInsert = 82;
    static constexpr int kDelete = 83;
    // How long the rest of an escape sequence or of a UTF-8 character may take to follow its
    // first byte before what came is taken as typed (a lone Escape, say).
    static constexpr int kSequenceGapMs = 50;

    void feed(unsigned char byte);
    // No further byte came for the key press under way: what was held back counts as typed.
    void finish();
    // An escape sequence or a UTF-8 character has begun and is not complete yet.
    bool awaitingMore() const { return !held_.empty(); }

    // The next code, a key press's prefix before its code.
    std::optional<int> nextKey();
    // The next whole key press. Take a decoder's keys through one of the two calls, not both.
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

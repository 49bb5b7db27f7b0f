#pragma once

#include <deque>
#include <optional>
#include <string>

namespace kestro::io {

// Turns the bytes a terminal sends for key presses into key codes. A plain key is its byte. A key
// the terminal sends as an escape sequence (arrows, function keys, Home, Delete...) becomes two
// codes, a prefix then the key's code, as a PC console reports it: 224 for the cursor block and
// F11/F12, 0 for F1 to F10. Escape on its own is 27.
class KeyDecoder {
public:
    static constexpr int kCursorPrefix = 224;
    static constexpr int kFunctionPrefix = 0;
    static constexpr int kEscape = 27;
    // How long the rest of an escape sequence may take to follow its first byte before what came
    // is taken as typed (a lone Escape, say).
    static constexpr int kSequenceGapMs = 50;

    void feed(unsigned char byte);
    // No further byte came for the key press under way: what was held back counts as typed.
    void finish();
    // An escape sequence has begun and is not complete yet.
    bool awaitingMore() const { return !sequence_.empty(); }
    std::optional<int> nextKey();

private:
    void emitSequence(char finalByte);

    std::string sequence_;
    std::deque<int> keys_;
};

}  // namespace kestro::io

#pragma once

#include <deque>
#include <optional>

#include "console/key_decoder.h"

namespace kestro::io {

// What the Windows console's key events mean as key presses. A key that types a character gives
// it, the two halves of a surrogate pair as one character, in UTF-8; a named key (an arrow,
// Home, a function key...) gives its name, whatever Shift, Ctrl or Alt is held with it, as on a
// terminal; a key that types nothing and has no name (Shift itself, say) gives nothing. A key
// held down gives itself as often as the console counted it.
class ConsoleKeyEvents {
public:
    // One key event as the console reports it (KEY_EVENT_RECORD).
    struct Event {
        bool down = true;
        unsigned short virtualKey = 0;
        wchar_t unit = 0;  // the UTF-16 unit it types, or 0
        unsigned short repeats = 1;
    };

    void feed(const Event& event);
    // The next key press, once its events have come.
    std::optional<KeyPress> nextPress();

private:
    void typed(wchar_t unit);
    void emitCharacter(const std::wstring& units);

    wchar_t highSurrogate_ = 0;  // the first half of a pair, waiting for its second
    std::deque<KeyPress> presses_;
};

}  // namespace kestro::io

#pragma once

#include "console/key_decoder.h"

namespace kestro::io {

// The PC console reports a key that is not text as two key codes, a prefix and then the key's
// scan code: 224 for the cursor block and F11/F12, 0 for F1 to F10. These are the codes the
// screens see for such keys, and the codes the Windows console's own key reads give.
struct PcKeyCodes {
    int prefix;
    int scanCode;
};
inline constexpr int kCursorPrefix = 224;
inline constexpr int kFunctionPrefix = 0;

// The two codes of a key that is not a character: a named key's own, or for an unnamed key the
// cursor prefix and the key's code.
PcKeyCodes pcKeyCodes(const KeyPress& key);
// The key a PC console's scan code stands for after either prefix: its named key, or an
// unnamed key with the scan code as its code.
KeyPress pcKey(int scanCode);

}  // namespace kestro::io

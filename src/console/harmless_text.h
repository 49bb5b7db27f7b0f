#pragma once

#include <string>
#include <string_view>

namespace kestro::io {

// Text from outside the program (the score file) made safe to show: nothing in it can drive
// the terminal, each character that could is shown as '?'.

// For a terminal that reads UTF-8: valid UTF-8 stands as it is, except what text::showsAsIs
// leaves out (the C0 controls, DEL, the C1 controls, the bidirectional controls and the
// noncharacters), each one '?'; every byte that is not part of a valid UTF-8 character is one '?'
// too.
std::string harmlessUtf8(std::string_view text);

// For a console that shows bytes in its code page and acts on no byte from 128 on: bytes below
// 32 and 127 are each one '?'.
std::string harmlessBytes(std::string_view text);

}  // namespace kestro::io

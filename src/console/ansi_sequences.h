#pragma once

#include <string>

namespace kestro::io {

// The escape sequences of ANSI terminals (xterm and its kin, the Linux console, xterm.js) that
// the terminal-like backends write. One home, so every such backend colours alike.

// The SGR sequence that shows later text in a console text attribute: low four bits the text
// colour, high four the background, 0 keeping the terminal's own; bits blue=1 green=2 red=4
// intensity=8.
std::string sgrForAttribute(int attribute);

// Clears the screen: the cursor home, then the whole screen erased.
inline constexpr const char* kClearScreen = "\x1b[H\x1b[2J";

}  // namespace kestro::io

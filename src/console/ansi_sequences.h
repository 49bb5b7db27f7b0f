#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestro::io {

// The escape sequences of ANSI terminals (xterm and its kin, the Linux console, xterm.js) that
// the terminal-like backends write. One home, so every such backend colours alike.

// The SGR sequence that shows later text in a console text attribute: low four bits the text
// colour, high four the background, 0 keeping the terminal's own; bits blue=1 green=2 red=4
// intensity=8.
std::string sgrForAttribute(int attribute);

// The terminal's own screen for full-screen programs (xterm's alternate screen, DEC private mode
// 1049, which the Linux console, tmux, screen and xterm.js also know): entered with the cursor
// saved and then put at the top left (the terminal leaves it on the row it was on, the bottom
// one of a full screen), left back to the user's screen and cursor as they were.
inline constexpr std::string_view kEnterOwnScreen = "\x1b[?1049h\x1b[H";
inline constexpr std::string_view kLeaveOwnScreen = "\x1b[?1049l";
// A clear: the cursor home, then the screen erased (never the scrollback, ESC [ 3 J).
inline constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
// Back to the terminal's own colours (SGR 0).
inline constexpr std::string_view kDefaultColours = "\x1b[0m";

// The cursor moves and the erase the line editor draws with (ECMA-48; every ANSI terminal takes
// them). A move stops at the screen's edge and never scrolls:
//   ESC [ n A   cursor up n rows (CUU)
//   ESC [ n B   cursor down n rows (CUD)
//   ESC [ n C   cursor forward n columns (CUF)
//   ESC [ n D   cursor back n columns (CUB)
//   ESC [ J     erase from the cursor to the end of the screen (ED)
void appendCursorUp(std::string& out, std::size_t rows);
void appendCursorDown(std::string& out, std::size_t rows);
void appendCursorForward(std::string& out, std::size_t columns);
void appendCursorBack(std::string& out, std::size_t columns);
inline constexpr std::string_view kEraseToEndOfScreen = "\x1b[J";

}  // namespace kestro::io

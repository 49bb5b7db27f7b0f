#pragma once

#include <string>

namespace kestro::testing::keys {

// Editing keys as xterm and its kin (the Linux console, tmux, xterm.js) send them in their
// normal cursor mode.
inline const std::string kEnter = "\r";
inline const std::string kLeft = "\x1b[D";
inline const std::string kRight = "\x1b[C";
inline const std::string kUp = "\x1b[A";
inline const std::string kDown = "\x1b[B";
inline const std::string kHome = "\x1b[H";
inline const std::string kEnd = "\x1b[F";
inline const std::string kDelete = "\x1b[3~";
inline const std::string kBackspace = "\x7f";

}  // namespace kestro::testing::keys

#pragma once

// The backend main() installs in the web page.
#include "command_line.h"
#include "platform/web/web_backend.h"

namespace kestro::io {
using PlatformBackend = WebBackend;
// Where --help would send the user for the manual (the page passes no arguments, so it never
// asks); the page's terminal shows UTF-8.
inline constexpr Manuals kManuals{"man 6 kestro", "man -L pl 6 kestro"};
inline PolishLetters polishLettersShown()
{
    return PolishLetters::utf8;
}
}  // namespace kestro::io

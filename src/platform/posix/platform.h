#pragma once

// The backend main() installs on a POSIX system.
#include "command_line.h"
#include "platform/posix/locale_widths.h"
#include "platform/posix/terminal_backend.h"

namespace kestro::io {
using PlatformBackend = TerminalBackend;
// Where --help sends the user for the manual: man shows the Polish page in a Polish locale, or
// with -L pl in any.
inline constexpr Manuals kManuals{"man 6 kestro", "man -L pl 6 kestro"};
// The terminal shows what the user's locale says it does.
inline PolishLetters polishLettersShown()
{
    return usersLocaleIsUtf8() ? PolishLetters::utf8 : PolishLetters::ascii;
}
}  // namespace kestro::io

#pragma once

namespace kestro::io {

// Installs the C library's wcwidth, in the character type of the locale named (as setlocale
// names one; "" for the user's, from LC_ALL, LC_CTYPE or LANG), as the display width rule of the
// text unit, so that the line editor counts columns as the terminal does. Only a UTF-8 locale
// is used: for any other, or one that is not installed, nothing changes and the result is
// false. The program's own locale stays "C": nothing else, number parsing and printing
// included, ever sees the user's.
bool useLocaleWidths(const char* localeName);

// The widths of the user's locale where it is a UTF-8 one that is installed, else those of
// C.UTF-8, as the terminal shows UTF-8 either way; loaded when a character first needs its
// width. One column each only where neither can be loaded.
void useUsersLocaleWidths();

// Whether the user's locale is an installed one whose codeset is UTF-8, which the terminal then
// shows.
bool usersLocaleIsUtf8();

}  // namespace kestro::io

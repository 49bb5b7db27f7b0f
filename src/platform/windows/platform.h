#pragma once

// The backend main() installs on Windows.
#include <windows.h>

#include "command_line.h"
#include "platform/windows/windows_backend.h"

namespace kestro::io {
using PlatformBackend = WindowsBackend;
// Where --help sends the user for the manual: the text files beside kestro.exe in the zip.
inline constexpr Manuals kManuals{"kestro-manual.txt", "kestro-manual-pl.txt"};
// --help writes bytes, which the console shows in its output code page.
inline PolishLetters polishLettersShown()
{
    return GetConsoleOutputCP() == CP_UTF8 ? PolishLetters::utf8 : PolishLetters::ascii;
}
}  // namespace kestro::io

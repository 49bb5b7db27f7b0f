#pragma once

// The backend main() installs on Windows.
#include "platform/windows/windows_backend.h"

namespace kestro::io {
using PlatformBackend = WindowsBackend;
// Where --help sends the user for the manual: the text file beside kestro.exe in the zip.
inline constexpr const char* kManual = "kestro-manual.txt";
}  // namespace kestro::io

#pragma once

// The backend main() installs on a POSIX system.
#include "platform/posix/terminal_backend.h"

namespace kestro::io {
using PlatformBackend = TerminalBackend;
// Where --help sends the user for the manual.
inline constexpr const char* kManual = "man 6 kestro";
}  // namespace kestro::io

#pragma once

// The backend of the platform this program is built for.
#ifdef _WIN32
#include "console/windows_backend.h"
namespace kestro::io {
using PlatformBackend = WindowsBackend;
}
#else
#include "console/terminal_backend.h"
namespace kestro::io {
using PlatformBackend = TerminalBackend;
}
#endif

#pragma once

// The backend of the platform this program is built for.
#if defined(__EMSCRIPTEN__)
#include "console/web_backend.h"
namespace kestro::io {
using PlatformBackend = WebBackend;
}
#elif defined(_WIN32)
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

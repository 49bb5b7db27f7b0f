#pragma once

// The backend main() installs in the web page.
#include "platform/web/web_backend.h"

namespace kestro::io {
using PlatformBackend = WebBackend;
// Where --help would send the user for the manual (the page passes no arguments, so it never
// asks).
inline constexpr const char* kManual = "man 6 kestro";
}  // namespace kestro::io

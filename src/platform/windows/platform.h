#pragma once

// The backend main() installs on Windows.
#include "platform/windows/windows_backend.h"

namespace kestro::io {
using PlatformBackend = WindowsBackend;
}

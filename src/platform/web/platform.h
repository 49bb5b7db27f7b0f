#pragma once

// The backend main() installs in the web page.
#include "platform/web/web_backend.h"

namespace kestro::io {
using PlatformBackend = WebBackend;
}

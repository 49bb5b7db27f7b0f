#include "console/console.h"
#include "console/platform_backend.h"
#include "screens.h"

int main()
{
    kestro::io::PlatformBackend platform;
    kestro::io::Console console(platform);
    kestro::installConsole(console);
    kestro::run();
}

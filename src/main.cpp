#include "console/console.h"
#include "platform.h"
#include "screens.h"

int main()
{
    kestro::io::PlatformBackend platform;
    kestro::io::Console console(platform);
    kestro::installConsole(console);
    kestro::run();
}

#include "console/console.h"
#include "console/terminal_backend.h"
#include "screens.h"

int main()
{
    kestro::io::TerminalBackend terminal;
    kestro::io::Console console(terminal);
    kestro::installConsole(console);
    kestro::run();
}

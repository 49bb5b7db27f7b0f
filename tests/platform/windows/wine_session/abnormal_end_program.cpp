// A program on the game's Windows console backend that ends the way its argument says, as the
// game would end on a fault of its own: "throw" an exception nothing catches, "abort" through
// std::abort, "crash" a write through a null pointer. It first shows a coloured screen of its own.
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/windows/windows_backend.h"

int main(int argc, char** argv)
{
    kestro::io::WindowsBackend backend;
    backend.setAttribute(9);
    backend.clearScreen();
    backend.write("ready\n");
    backend.pause(300);
    const char* how = argc > 1 ? argv[1] : "";
    if (std::strcmp(how, "abort") == 0) {
        std::abort();
    }
    if (std::strcmp(how, "crash") == 0) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    throw std::runtime_error("not caught");
}

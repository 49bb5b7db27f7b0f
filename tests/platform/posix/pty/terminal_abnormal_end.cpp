// A program on the game's terminal backend that ends the way its argument says, as the game
// would end on a fault of its own: "throw" an exception nothing catches, "terminate" through
// std::terminate, "badalloc" the exception a failed allocation throws.
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>

#include "platform/posix/terminal_backend.h"

// NOLINTNEXTLINE(bugprone-exception-escape): ending by an escaping exception is its job
int main(int argc, char** argv)
{
    kestro::io::TerminalBackend backend;
    backend.write("ready");
    backend.pause(1);  // shown, in key mode
    const char* how = argc > 1 ? argv[1] : "";
    if (std::strcmp(how, "terminate") == 0) {
        std::terminate();
    }
    if (std::strcmp(how, "badalloc") == 0) {
        throw std::bad_alloc();
    }
    throw std::runtime_error("not caught");
}

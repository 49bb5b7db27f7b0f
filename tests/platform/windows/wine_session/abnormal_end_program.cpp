// A program on the game's Windows console backend that ends the way its first argument says, as
// the game would end on a fault of its own or at a key: "throw" an exception nothing catches,
// "abort" through std::abort, "crash" a write through a null pointer, "overflow" its stack
// overflowed, "ctrl-c" a Ctrl-C sent to
// its console, "end" the game's own end. A second argument, "sequences" or "buffer", takes that
// way to its own screen whatever the console offers. It first shows a coloured screen of its own
// and says whether the console's quick edit is off meanwhile.
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <windows.h>

#include "platform/windows/windows_backend.h"

namespace {

// Calls itself until the stack is gone: no stack holds the frames of the depth asked for.
int deeper(long depth)
{
    if (depth == 0) {
        return 0;
    }
    volatile char frame[256] = {};
    frame[0] = static_cast<char>(depth);
    return deeper(depth - 1) + frame[0];
}

kestro::io::console_state::ScreenChoice screenChoice(const char* name)
{
    using kestro::io::console_state::ScreenChoice;
    if (std::strcmp(name, "sequences") == 0) {
        return ScreenChoice::sequences;
    }
    return std::strcmp(name, "buffer") == 0 ? ScreenChoice::screenBuffer : ScreenChoice::best;
}

}  // namespace

int main(int argc, char** argv)
{
    kestro::io::WindowsBackend backend(screenChoice(argc > 2 ? argv[2] : ""));
    backend.setAttribute(9);
    backend.clearScreen();
    DWORD mode = 0;
    GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
    const bool quickEditOff = (mode & ENABLE_EXTENDED_FLAGS) != 0 && (mode & ENABLE_QUICK_EDIT_MODE) == 0;
    backend.write(quickEditOff ? "ready, quick edit off\n" : "ready, quick edit on\n");
    backend.pause(300);
    const char* how = argc > 1 ? argv[1] : "";
    if (std::strcmp(how, "abort") == 0) {
        std::abort();
    }
    if (std::strcmp(how, "crash") == 0) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    if (std::strcmp(how, "overflow") == 0) {
        return deeper(argc * 1000L * 1000L * 1000L);
    }
    if (std::strcmp(how, "ctrl-c") == 0) {
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        backend.pause(10000);  // the handler ends the program meanwhile
    }
    if (std::strcmp(how, "end") == 0) {
        backend.endProcess(0);
    }
    throw std::runtime_error("not caught");
}

#include "platform/windows/console_state.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <windows.h>

namespace kestro::io::console_state {

namespace {

// What was found at start, and the game's own screen buffer.
struct Saved {
    HANDLE input = INVALID_HANDLE_VALUE;  // standard input, if a console
    DWORD inputMode = 0;
    HANDLE userScreen = INVALID_HANDLE_VALUE;  // the screen buffer shown at start, if any
    WORD userAttributes = 0;
    HANDLE gameScreen = INVALID_HANDLE_VALUE;
};
Saved saved;

// Held while the console is changed, so that a Ctrl-C handled on its own thread waits for a
// change under way (and the main line for the handler's restore). Entered again on one thread,
// as a fault inside restore() does, it lets that through.
CRITICAL_SECTION changing;
bool givenBack = false;

std::terminate_handler previousTerminate = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER previousFaultFilter = nullptr;

void setInputMode(DWORD mode)
{
    EnterCriticalSection(&changing);
    if (!givenBack && saved.input != INVALID_HANDLE_VALUE) {
        SetConsoleMode(saved.input, mode);
    }
    LeaveCriticalSection(&changing);
}

BOOL WINAPI onControl(DWORD /*event*/)
{
    restore();
    return FALSE;  // the system's own handler then ends the program as the event asks
}

void onAbort(int signalNumber)
{
    restore();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

[[noreturn]] void onTerminate()
{
    restore();
    // The default says what was thrown, now on the user's screen, and aborts.
    if (previousTerminate != nullptr) {
        previousTerminate();
    }
    std::abort();
}

LONG WINAPI onFault(EXCEPTION_POINTERS* fault)
{
    restore();
    return previousFaultFilter != nullptr ? previousFaultFilter(fault) : EXCEPTION_CONTINUE_SEARCH;
}

// A screen buffer of the game's own, the size of the window the user sees, in the user's colours.
HANDLE newGameScreen(const CONSOLE_SCREEN_BUFFER_INFO& user)
{
    const HANDLE screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                    nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (screen == INVALID_HANDLE_VALUE) {
        return screen;
    }
    const COORD window{static_cast<SHORT>(user.srWindow.Right - user.srWindow.Left + 1),
                       static_cast<SHORT>(user.srWindow.Bottom - user.srWindow.Top + 1)};
    SetConsoleScreenBufferSize(screen, window);  // no scrollback of its own; where refused, the default
    SetConsoleTextAttribute(screen, user.wAttributes);
    SetConsoleMode(screen, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
    return screen;
}

}  // namespace

void* takeOver(void* input, void* output)
{
    InitializeCriticalSection(&changing);
    DWORD mode = 0;
    if (GetConsoleMode(input, &mode) != 0) {
        saved.input = input;
        saved.inputMode = mode;
    }
    CONSOLE_SCREEN_BUFFER_INFO user{};
    if (GetConsoleScreenBufferInfo(output, &user) != 0) {
        // The buffer shown now, by a handle of its own: standard output's handle may follow
        // whichever buffer is shown (it does under wine).
        saved.userScreen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
        saved.userAttributes = user.wAttributes;
        if (saved.userScreen != INVALID_HANDLE_VALUE) {
            saved.gameScreen = newGameScreen(user);
        } else {
            saved.userScreen = output;  // the game writes there: its colours are undone at the end
        }
        if (saved.gameScreen != INVALID_HANDLE_VALUE && SetConsoleActiveScreenBuffer(saved.gameScreen) == 0) {
            CloseHandle(saved.gameScreen);
            saved.gameScreen = INVALID_HANDLE_VALUE;
        }
    }
    SetConsoleCtrlHandler(onControl, TRUE);
    previousTerminate = std::set_terminate(onTerminate);
    std::signal(SIGABRT, onAbort);
    previousFaultFilter = SetUnhandledExceptionFilter(onFault);
    return saved.gameScreen != INVALID_HANDLE_VALUE ? saved.gameScreen : output;
}

void keyMode()
{
    setInputMode(
        (saved.inputMode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT)) |
        ENABLE_PROCESSED_INPUT);
}

void lineMode()
{
    setInputMode((saved.inputMode & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_INPUT)) | ENABLE_LINE_INPUT |
                 ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
}

void restore()
{
    EnterCriticalSection(&changing);
    if (!givenBack) {
        givenBack = true;
        if (saved.input != INVALID_HANDLE_VALUE) {
            SetConsoleMode(saved.input, saved.inputMode);
        }
        if (saved.userScreen != INVALID_HANDLE_VALUE) {
            SetConsoleActiveScreenBuffer(saved.userScreen);
            // Where the game had to write into the user's buffer, its colour ends there too.
            SetConsoleTextAttribute(saved.userScreen, saved.userAttributes);
        }
    }
    LeaveCriticalSection(&changing);
}

}  // namespace kestro::io::console_state

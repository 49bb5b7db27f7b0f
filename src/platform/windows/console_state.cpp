#include "platform/windows/console_state.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <string>
#include <windows.h>

#include "console/ansi_sequences.h"
#include "platform/windows/chunked_write.h"

namespace kestro::io::console_state {

namespace {

// What was found at start, and the game's own screen.
struct Saved {
    HANDLE input = INVALID_HANDLE_VALUE;  // standard input, if a console
    DWORD inputMode = 0;
    HANDLE userScreen = INVALID_HANDLE_VALUE;  // the screen buffer shown at start, if any
    WORD userAttributes = 0;
    DWORD userOutputMode = 0;
    HANDLE gameScreen = INVALID_HANDLE_VALUE;  // the game's own buffer, on an older console
    HANDLE gameOutput = INVALID_HANDLE_VALUE;  // where the game writes, if a console
    OwnScreen screen = OwnScreen::none;
    // What leaves the terminal's own screen, made at start: restore() may run while the main line
    // holds the heap's lock.
    std::wstring leaveSequences;
};
Saved saved;

// Held while the console is changed or written, so that a Ctrl-C handled on its own thread waits
// for a change or a write under way (and the main line for the handler's restore). Entered again
// on one thread, as a fault inside restore() does, it lets that through.
CRITICAL_SECTION changing;
bool givenBack = false;

// The stack a thread keeps back for handling its own stack overflow.
constexpr ULONG kStackForTheHandler = 64 * 1024;

std::terminate_handler previousTerminate = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER previousFaultFilter = nullptr;

// The input's mode while the game runs: no quick edit, the window's size changes as input, and
// the rest as a read of a key or a line needs.
DWORD gameInputMode(DWORD lineModes)
{
    const DWORD kept = saved.inputMode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                             ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_QUICK_EDIT_MODE);
    return kept | lineModes | ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
}

// The user's input mode. One read without ENABLE_EXTENDED_FLAGS says nothing of quick edit, so
// it is given back on, as Windows starts a console.
DWORD userInputMode()
{
    return (saved.inputMode & ENABLE_EXTENDED_FLAGS) != 0
               ? saved.inputMode
               : saved.inputMode | ENABLE_EXTENDED_FLAGS | ENABLE_QUICK_EDIT_MODE;
}

void setInputMode(DWORD mode)
{
    EnterCriticalSection(&changing);
    if (!givenBack && saved.input != INVALID_HANDLE_VALUE) {
        SetConsoleMode(saved.input, mode);
    }
    LeaveCriticalSection(&changing);
}

void writeAll(HANDLE console, std::wstring_view text)
{
    writeInChunks(text, [console](const wchar_t* units, DWORD size, DWORD* written) {
        return WriteConsoleW(console, units, size, written, nullptr);
    });
}

std::wstring wide(std::string_view ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

BOOL WINAPI onControl(DWORD event)
{
    restore();
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
        // Ends here, with the status the system's own handler gives these events, and without the
        // rest of the program's teardown (static destructors, atexit, the DLLs' detach) on this
        // thread while the main line may hold the C runtime's or the heap's locks.
        TerminateProcess(GetCurrentProcess(), CONTROL_C_EXIT);
    }
    return FALSE;  // a log-off or shutdown: the system's own handler ends the program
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

// Seen first, on the faulting thread, for every exception. A stack overflow gives the whole
// console back here, on the room kept for it below: the system may end the program without
// running the filter above (wine does). Any other fault (an exception of error severity, never a
// C++ throw) gives the input's mode back at once, which needs neither stack nor heap to speak of,
// in case a corrupt heap ends the program before the filter runs; should the fault be handled
// after all, the next read sets the game's mode again.
LONG WINAPI onFirstChance(EXCEPTION_POINTERS* exception)
{
    constexpr DWORD kErrorSeverity = 3;
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    if (code == EXCEPTION_STACK_OVERFLOW) {
        restore();
    } else if ((code >> 30) == kErrorSeverity && !givenBack && saved.input != INVALID_HANDLE_VALUE) {
        SetConsoleMode(saved.input, userInputMode());
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// True if the console acts on escape sequences written to it. Windows before 10 refuses the
// mode; wine's console takes it but keeps the sequences as text, which a buffer that is never
// shown finds out: a cursor move there leaves the cursor one column on, and nothing written.
bool actsOnSequences(HANDLE output, DWORD mode)
{
    if (SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
        return false;
    }
    const HANDLE trial = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                   nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    bool acts = false;
    if (trial != INVALID_HANDLE_VALUE) {
        constexpr wchar_t kCursorForward[] = L"\x1b[C";
        CONSOLE_SCREEN_BUFFER_INFO after{};
        DWORD written = 0;
        acts = SetConsoleMode(trial, ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 &&
               WriteConsoleW(trial, kCursorForward, 3, &written, nullptr) != 0 &&
               GetConsoleScreenBufferInfo(trial, &after) != 0 && after.dwCursorPosition.X == 1;
        CloseHandle(trial);
    }
    if (!acts) {
        SetConsoleMode(output, mode);
    }
    return acts;
}

// The terminal's own screen, entered by its sequences; the user's screen stays behind it.
void enterByEscapes(HANDLE output)
{
    saved.gameOutput = output;
    saved.screen = OwnScreen::sequences;
    saved.leaveSequences = wide(kDefaultColours) + wide(kLeaveOwnScreen);
    writeAll(output, wide(kEnterOwnScreen));
}

// A screen buffer of the game's own, in the user's colours, sized as the console sizes it (set to
// the window, it would keep the window from growing), shown in place of the user's.
void enterOwnBuffer(HANDLE output, const CONSOLE_SCREEN_BUFFER_INFO& user)
{
    // The buffer shown now, by a handle of its own: standard output's handle may follow
    // whichever buffer is shown (it does under wine).
    saved.userScreen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
    saved.gameOutput = output;
    saved.screen = OwnScreen::screenBuffer;  // the API's way, in a buffer of its own where one can be had
    if (saved.userScreen == INVALID_HANDLE_VALUE) {
        saved.userScreen = output;  // the game writes there: its colours are undone at the end
        return;
    }
    const HANDLE screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                    nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (screen == INVALID_HANDLE_VALUE) {
        return;
    }
    SetConsoleTextAttribute(screen, user.wAttributes);
    SetConsoleMode(screen, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
    if (SetConsoleActiveScreenBuffer(screen) == 0) {
        CloseHandle(screen);
        return;
    }
    saved.gameScreen = screen;
    saved.gameOutput = screen;
}

}  // namespace

TakenOver takeOver(void* input, void* output, ScreenChoice choice)
{
    InitializeCriticalSection(&changing);
    DWORD mode = 0;
    if (GetConsoleMode(input, &mode) != 0) {
        saved.input = input;
        saved.inputMode = mode;
        SetConsoleMode(input, gameInputMode(0));
    }
    CONSOLE_SCREEN_BUFFER_INFO user{};
    if (GetConsoleScreenBufferInfo(output, &user) != 0 && GetConsoleMode(output, &mode) != 0) {
        saved.userAttributes = user.wAttributes;
        saved.userOutputMode = mode;
        const bool escapes = choice == ScreenChoice::sequences
                                 ? SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0
                                 : choice == ScreenChoice::best && actsOnSequences(output, mode);
        if (escapes) {
            enterByEscapes(output);
        } else {
            enterOwnBuffer(output, user);
        }
    }
    SetConsoleCtrlHandler(onControl, TRUE);
    previousTerminate = std::set_terminate(onTerminate);
    std::signal(SIGABRT, onAbort);
    previousFaultFilter = SetUnhandledExceptionFilter(onFault);
    AddVectoredExceptionHandler(1, onFirstChance);
    // Stack kept for the handler above on a stack overflow of the main line's.
    ULONG stackForTheHandler = kStackForTheHandler;
    SetThreadStackGuarantee(&stackForTheHandler);
    return {saved.screen == OwnScreen::none ? output : saved.gameOutput, saved.screen};
}

void keyMode()
{
    setInputMode(gameInputMode(0));
}

void lineMode()
{
    setInputMode(gameInputMode(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
}

void writeUnits(std::wstring_view text)
{
    EnterCriticalSection(&changing);
    if (!givenBack && saved.gameOutput != INVALID_HANDLE_VALUE) {
        writeAll(saved.gameOutput, text);
    }
    LeaveCriticalSection(&changing);
}

void restore()
{
    EnterCriticalSection(&changing);
    if (!givenBack) {
        givenBack = true;
        if (saved.input != INVALID_HANDLE_VALUE) {
            SetConsoleMode(saved.input, userInputMode());
        }
        if (saved.screen == OwnScreen::sequences) {
            writeAll(saved.gameOutput, saved.leaveSequences);
            SetConsoleMode(saved.gameOutput, saved.userOutputMode);
        } else if (saved.userScreen != INVALID_HANDLE_VALUE) {
            SetConsoleActiveScreenBuffer(saved.userScreen);
            // Where the game had to write into the user's buffer, its colour ends there too.
            SetConsoleTextAttribute(saved.userScreen, saved.userAttributes);
        }
    }
    LeaveCriticalSection(&changing);
}

}  // namespace kestro::io::console_state

// Runs a program in this console as a user would, and says whether it left the console as it
// found it: the buffer shown, its text and colours cell by cell, its cursor and size, and the
// modes of the input and of that buffer; and whether anything was written after the user's text. Before the program starts, this writes a few lines in
// colours of its own, as a user's earlier work. While the program runs, each time a file named
// "resize" turns up in the working folder, this takes the file away and puts a change of the
// window's size into the console's input, as the console does when the user resizes its window
// (wine's console on a terminal makes none of its own). The wine pty session of the shipping
// checks runs kestro.exe in it.
//
//   kestro_console_probe PROGRAM

#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// The colours of the user's lines: yellow on blue, which the game never uses.
constexpr WORD kUserColours = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY | BACKGROUND_BLUE;

struct ConsoleState {
    CONSOLE_SCREEN_BUFFER_INFO screen{};
    CONSOLE_CURSOR_INFO cursor{};
    DWORD inputMode = 0;
    DWORD outputMode = 0;
    std::vector<CHAR_INFO> cells;
};

HANDLE shownBuffer()
{
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

ConsoleState stateOf(HANDLE input, HANDLE screen)
{
    ConsoleState state;
    GetConsoleScreenBufferInfo(screen, &state.screen);
    GetConsoleCursorInfo(screen, &state.cursor);
    GetConsoleMode(input, &state.inputMode);
    GetConsoleMode(screen, &state.outputMode);
    const SHORT width = state.screen.dwSize.X;
    state.cells.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(state.screen.dwSize.Y));
    for (SHORT row = 0; row < state.screen.dwSize.Y; ++row) {
        SMALL_RECT region{0, row, static_cast<SHORT>(width - 1), row};
        ReadConsoleOutputW(screen, &state.cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(width)],
                           COORD{width, 1}, COORD{0, 0}, &region);
    }
    return state;
}

// What differs between two states, or nothing. The text before the cursor's row is the user's;
// what stands from there on (a message the program left as it ended) is only noted.
struct Differences {
    std::string what;
    bool writtenAfter = false;
};

Differences differences(const ConsoleState& before, const ConsoleState& after)
{
    Differences found;
    const auto differ = [&found](bool differs, const char* name) {
        if (differs) {
            found.what += found.what.empty() ? name : std::string(", ") + name;
        }
    };
    differ(before.screen.wAttributes != after.screen.wAttributes, "colours");
    differ(before.screen.dwSize.X != after.screen.dwSize.X || before.screen.dwSize.Y != after.screen.dwSize.Y,
           "buffer size");
    differ(before.cursor.bVisible != after.cursor.bVisible || before.cursor.dwSize != after.cursor.dwSize, "cursor");
    differ(before.inputMode != after.inputMode, "input mode");
    differ(before.outputMode != after.outputMode, "output mode");
    const auto sameCell = [](const CHAR_INFO& a, const CHAR_INFO& b) {
        return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
    };
    const std::size_t usersCells =
        static_cast<std::size_t>(before.screen.dwCursorPosition.Y) * static_cast<std::size_t>(before.screen.dwSize.X);
    bool sameText = before.cells.size() == after.cells.size();
    for (std::size_t i = 0; sameText && i < usersCells; ++i) {
        sameText = sameCell(before.cells[i], after.cells[i]);
    }
    differ(!sameText, "text");
    found.writtenAfter = before.screen.dwCursorPosition.X != after.screen.dwCursorPosition.X ||
                         before.screen.dwCursorPosition.Y != after.screen.dwCursorPosition.Y;
    for (std::size_t i = usersCells; sameText && !found.writtenAfter && i < before.cells.size(); ++i) {
        found.writtenAfter = !sameCell(before.cells[i], after.cells[i]);
    }
    return found;
}

// How often the working folder is looked at for a resize asked for.
constexpr DWORD kLookEveryMs = 20;

void reportAResize(HANDLE input)
{
    const HANDLE shown = shownBuffer();
    CONSOLE_SCREEN_BUFFER_INFO screen{};
    GetConsoleScreenBufferInfo(shown, &screen);
    CloseHandle(shown);
    INPUT_RECORD record{};
    record.EventType = WINDOW_BUFFER_SIZE_EVENT;
    record.Event.WindowBufferSizeEvent.dwSize = screen.dwSize;
    DWORD written = 0;
    WriteConsoleInputW(input, &record, 1, &written);
}

// Ctrl-C is for the program: this one waits for it to end and reports. (A handler,
// not the ignoring of Ctrl-C, which the program would inherit.)
BOOL WINAPI outlast(DWORD /*event*/)
{
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROGRAM\n", argv[0]);
        return 2;
    }
    SetConsoleCtrlHandler(outlast, TRUE);
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE user = shownBuffer();
    SetConsoleTextAttribute(user, kUserColours);
    for (int line = 1; line <= 3; ++line) {
        const std::string text = "the user's line " + std::to_string(line) + "\r\n";
        DWORD written = 0;
        WriteConsoleA(user, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    const ConsoleState before = stateOf(input, user);

    std::string command = argv[1];
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION program{};
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &program) == 0) {
        std::fprintf(stderr, "kestro_console_probe: cannot start %s\n", command.c_str());
        return 2;
    }
    while (WaitForSingleObject(program.hProcess, kLookEveryMs) == WAIT_TIMEOUT) {
        if (DeleteFileW(L"resize") != 0) {
            reportAResize(input);
        }
    }
    DWORD status = 0;
    GetExitCodeProcess(program.hProcess, &status);

    const HANDLE shown = shownBuffer();
    const Differences changed = differences(before, stateOf(input, shown));
    // The verdict first, so that it stands whole on the first row of a console 80 columns wide.
    const std::string report =
        std::string("kestro_console_probe: ") +
        (changed.what.empty() ? "the console is as it was" : "the console is not as it was: " + changed.what) +
        (changed.writtenAfter ? ", with text written after the user's" : "") + "; the program ended with status " +
        std::to_string(status) + "\r\n";
    DWORD written = 0;
    WriteConsoleA(shown, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
    return changed.what.empty() ? 0 : 1;
}

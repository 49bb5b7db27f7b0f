// Starts kestro.exe on pipes as mintty (Git Bash's window) starts programs, named as the pipes of
// an MSYS2 pseudo-terminal, and on plain unnamed pipes, with the exit key as the whole input; and
// says whether the game named winpty and Windows Terminal first in the one case and not in the
// other, and went on to its exit routine in both.
//
//   kestro_terminal_pipes KESTRO.EXE

#include <cstdio>
#include <string>
#include <windows.h>

namespace {

struct Pipes {
    HANDLE gameInput = INVALID_HANDLE_VALUE;  // the game's ends, inherited
    HANDLE gameOutput = INVALID_HANDLE_VALUE;
    HANDLE keys = INVALID_HANDLE_VALUE;  // this program's ends
    HANDLE shown = INVALID_HANDLE_VALUE;
};

SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

// A pair of named pipes as an MSYS2 pseudo-terminal's: input from the master, output to it.
Pipes terminalPipes()
{
    const wchar_t* fromMaster = L"\\\\.\\pipe\\msys-1888ae32e00d56aa-pty0-from-master";
    const wchar_t* toMaster = L"\\\\.\\pipe\\msys-1888ae32e00d56aa-pty0-to-master";
    Pipes pipes;
    pipes.keys =
        CreateNamedPipeW(fromMaster, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    pipes.shown =
        CreateNamedPipeW(toMaster, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    pipes.gameInput = CreateFileW(fromMaster, GENERIC_READ, 0, &inherited, OPEN_EXISTING, 0, nullptr);
    pipes.gameOutput = CreateFileW(toMaster, GENERIC_WRITE, 0, &inherited, OPEN_EXISTING, 0, nullptr);
    return pipes;
}

Pipes plainPipes()
{
    Pipes pipes;
    CreatePipe(&pipes.gameInput, &pipes.keys, &inherited, 0);
    CreatePipe(&pipes.shown, &pipes.gameOutput, &inherited, 0);
    SetHandleInformation(pipes.keys, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(pipes.shown, HANDLE_FLAG_INHERIT, 0);
    return pipes;
}

// Plays the input on the pipes; gives what the game wrote on its output and its errors, or
// nothing if it could not be started.
std::string play(const std::string& kestro, Pipes pipes, const std::string& input)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = pipes.gameInput;
    startup.hStdOutput = pipes.gameOutput;
    startup.hStdError = pipes.gameOutput;
    std::string command = kestro;
    PROCESS_INFORMATION game{};
    // Without a console of its own, as mintty's programs run.
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                       &game) == 0) {
        return "";
    }
    CloseHandle(pipes.gameInput);
    CloseHandle(pipes.gameOutput);
    DWORD written = 0;
    // Kept open as the terminal keeps it, to the game's end: a pipe whose other end has gone no
    // longer tells its name.
    WriteFile(pipes.keys, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    std::string shown;
    char bytes[4096];
    DWORD got = 0;
    while (ReadFile(pipes.shown, bytes, sizeof bytes, &got, nullptr) != 0 && got > 0) {
        shown.append(bytes, got);
    }
    WaitForSingleObject(game.hProcess, INFINITE);
    CloseHandle(pipes.keys);
    CloseHandle(pipes.shown);
    return shown;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s KESTRO.EXE\n", argv[0]);
        return 2;
    }
    const std::string terminal = play(argv[1], terminalPipes(), "3");
    const std::string plain = play(argv[1], plainPipes(), "3");
    const std::string firstLine = terminal.substr(0, terminal.find('\n'));
    const bool hinted =
        firstLine.find("winpty") != std::string::npos && firstLine.find("Windows Terminal") != std::string::npos;
    const bool wentOn = terminal.find("Wylaczanie programu...") != std::string::npos &&
                        plain.find("Wylaczanie programu...") != std::string::npos;
    const bool quietOnPlainPipes = plain.find("winpty") == std::string::npos;
    std::printf("kestro_terminal_pipes: on a pseudo-terminal's pipes: %s\n", firstLine.c_str());
    if (!hinted || !wentOn || !quietOnPlainPipes) {
        std::fprintf(stderr, "kestro_terminal_pipes: %s%s%s\n", hinted ? "" : "no hint first on mintty's pipes; ",
                     wentOn ? "" : "the game did not go on to its exit; ",
                     quietOnPlainPipes ? "" : "a hint on plain pipes");
        return 1;
    }
    return 0;
}

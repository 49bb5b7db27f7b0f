#include "platform/windows/windows_backend.h"

#include <algorithm>
#include <conio.h>
#include <cstdlib>
#include <ctime>
#include <string>
#include <windows.h>

#include "console/pc_keys.h"

namespace kestro::io {

namespace {

// Ctrl-Z: in a text stream here, the end of the input wherever it stands.
constexpr char kEndOfText = 0x1a;
// A pipe cannot be waited on, so it is looked at in steps this long while that gap lasts.
constexpr int kPipeCheckMs = 5;

void writeAll(HANDLE output, std::string_view text)
{
    while (!text.empty()) {
        const auto size = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1U << 16));
        DWORD written = 0;
        if (WriteFile(output, text.data(), size, &written, nullptr) == 0 || written == 0) {
            return;  // output is gone; there is no one left to tell
        }
        text.remove_prefix(written);
    }
}

}  // namespace

WindowsBackend::WindowsBackend()
    : input_(GetStdHandle(STD_INPUT_HANDLE)), output_(GetStdHandle(STD_OUTPUT_HANDLE))
{
    DWORD mode = 0;
    inputIsConsole_ = GetConsoleMode(input_, &mode) != 0;
}

void WindowsBackend::write(std::string_view text)
{
    std::string lines;
    lines.reserve(text.size() + 2);
    for (const char c : text) {
        if (c == '\n') {
            lines.push_back('\r');
        }
        lines.push_back(c);
    }
    writeAll(output_, lines);
}

void WindowsBackend::bell()
{
    writeAll(output_, "\a");
}

void WindowsBackend::setAttribute(int attribute)
{
    // Fails quietly when standard output is not a console.
    SetConsoleTextAttribute(output_, static_cast<WORD>(attribute));
}

void WindowsBackend::clearScreen()
{
    CONSOLE_SCREEN_BUFFER_INFO screen{};
    if (GetConsoleScreenBufferInfo(output_, &screen) == 0) {
        return;  // not a console: nothing to clear
    }
    // The whole buffer becomes blanks in the current attribute, and the cursor goes home.
    const DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
    const COORD home{0, 0};
    DWORD done = 0;
    FillConsoleOutputCharacterA(output_, ' ', cells, home, &done);
    FillConsoleOutputAttribute(output_, screen.wAttributes, cells, home, &done);
    SetConsoleCursorPosition(output_, home);
}

bool WindowsBackend::fill()
{
    if (ended_) {
        return false;
    }
    DWORD got = 0;
    if (ReadFile(input_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &got, nullptr) == 0 || got == 0) {
        // Closed or drained: all the same to the game.
        ended_ = true;
        return false;
    }
    start_ = 0;
    end_ = got;
    return true;
}

int WindowsBackend::nextByte()
{
    if (start_ == end_ && !fill()) {
        return kEndOfInput;
    }
    const char byte = buffer_[start_++];
    if (byte == kEndOfText) {
        ended_ = true;
        start_ = end_;
        return kEndOfInput;
    }
    if (byte == '\r') {
        if (start_ == end_ && !fill()) {
            return '\r';
        }
        if (buffer_[start_] == '\n') {
            ++start_;
            return '\n';
        }
    }
    return static_cast<unsigned char>(byte);
}

bool WindowsBackend::inputArrivesWithin(int timeoutMs)
{
    // Only a pipe can keep a reader waiting; a file or a closed pipe answers at once.
    if (GetFileType(input_) != FILE_TYPE_PIPE) {
        return true;
    }
    for (int waited = 0;; waited += kPipeCheckMs) {
        DWORD available = 0;
        if (PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr) == 0 || available > 0) {
            return true;
        }
        if (waited >= timeoutMs) {
            return false;
        }
        Sleep(kPipeCheckMs);
    }
}

std::optional<KeyPress> WindowsBackend::readKey()
{
    if (!inputIsConsole_) {
        return piped_.readKey();
    }
    const int first = _getch();
    if (first == kFunctionPrefix || first == kCursorPrefix) {
        // An extended key: its scan code follows at once.
        return pcKey(_getch());
    }
    const auto byte = static_cast<unsigned char>(first);
    return KeyPress{KeyName::character, std::string(1, static_cast<char>(byte)), byte};
}

int WindowsBackend::takeTypedByte()
{
    return start_ < end_ ? nextByte() : kNoByteYet;
}

int WindowsBackend::waitForTypedByte(int timeoutMs)
{
    if (timeoutMs >= 0 && start_ == end_ && !inputArrivesWithin(timeoutMs)) {
        return kNoByteYet;
    }
    return nextByte();
}

int WindowsBackend::readLineByte()
{
    // A console in line mode hands over one line per read.
    return nextByte();
}

void WindowsBackend::pause(int milliseconds)
{
    if (milliseconds > 0) {
        Sleep(static_cast<DWORD>(milliseconds));
    }
}

long long WindowsBackend::nowSeconds()
{
    return static_cast<long long>(std::time(nullptr));
}

void WindowsBackend::endProcess(int status)
{
    std::exit(status);
}

}  // namespace kestro::io

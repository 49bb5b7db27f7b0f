#include "platform/windows/windows_backend.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <windows.h>

#include "platform/windows/console_state.h"
#include "platform/windows/console_widths.h"
#include "platform/windows/utf16.h"

namespace kestro::io {

namespace {

// Ctrl-Z: in a text stream here, the end of the input wherever it stands.
constexpr char kEndOfText = 0x1a;
// A pipe cannot be waited on, so it is looked at in steps this long while that gap lasts.
constexpr int kPipeCheckMs = 5;
// The most read, or written, at once.
constexpr DWORD kChunk = 1U << 16;
constexpr DWORD kReadUnits = 4096;

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// Writes the text a chunk at a time through write, a call of WriteFile's or WriteConsoleW's
// shape, until all of it is out or the output is gone.
template <typename Char, typename Write>
void writeAll(std::basic_string_view<Char> text, Write write)
{
    while (!text.empty()) {
        const auto size = static_cast<DWORD>(std::min<std::size_t>(text.size(), kChunk));
        DWORD written = 0;
        if (write(text.data(), size, &written) == 0 || written == 0) {
            return;  // output is gone; there is no one left to tell
        }
        text.remove_prefix(written);
    }
}

void writeBytes(HANDLE output, std::string_view text)
{
    writeAll(text, [output](const char* bytes, DWORD size, DWORD* written) {
        return WriteFile(output, bytes, size, written, nullptr);
    });
}

void writeUnits(HANDLE console, std::wstring_view text)
{
    writeAll(text, [console](const wchar_t* units, DWORD size, DWORD* written) {
        return WriteConsoleW(console, units, size, written, nullptr);
    });
}

}  // namespace

WindowsBackend::WindowsBackend()
    : input_(GetStdHandle(STD_INPUT_HANDLE)),
      output_(GetStdHandle(STD_OUTPUT_HANDLE)),
      inputIsConsole_(isConsole(input_)),
      outputIsConsole_(isConsole(output_))
{
    useConsoleWidths();
    output_ = console_state::takeOver(input_, output_);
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
    if (outputIsConsole_) {
        writeUnits(output_, utf16::fromUtf8(lines));
    } else {
        writeBytes(output_, lines);
    }
}

void WindowsBackend::bell()
{
    write("\a");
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
    // The whole buffer, the game's own, becomes blanks in the current attribute, and the cursor
    // goes home.
    const DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
    const COORD home{0, 0};
    DWORD done = 0;
    FillConsoleOutputCharacterW(output_, L' ', cells, home, &done);
    FillConsoleOutputAttribute(output_, screen.wAttributes, cells, home, &done);
    SetConsoleCursorPosition(output_, home);
}

bool WindowsBackend::fill()
{
    if (ended_) {
        return false;
    }
    buffer_.clear();
    start_ = 0;
    if (inputIsConsole_ ? readConsoleLine() : readBytes()) {
        return true;
    }
    // Closed or drained: all the same to the game.
    ended_ = true;
    return false;
}

bool WindowsBackend::readBytes()
{
    buffer_.resize(kChunk);
    DWORD got = 0;
    const bool read = ReadFile(input_, buffer_.data(), kChunk, &got, nullptr) != 0;
    buffer_.resize(got);
    return read && got > 0;
}

bool WindowsBackend::readConsoleLine()
{
    console_state::lineMode();
    std::wstring units(kReadUnits, L'\0');
    DWORD got = 0;
    // Ctrl-C ends a read with nothing: its handler is ending the program meanwhile.
    while (ReadConsoleW(input_, units.data(), kReadUnits, &got, nullptr) == 0 || got == 0) {
        if (GetLastError() != ERROR_OPERATION_ABORTED) {
            return false;
        }
    }
    units.resize(got);
    // A line longer than one read may part a surrogate pair: the second half is waiting.
    DWORD more = 0;
    wchar_t second = 0;
    if (!units.empty() && utf16::isHighSurrogate(units.back()) &&
        ReadConsoleW(input_, &second, 1, &more, nullptr) != 0 && more == 1) {
        units.push_back(second);
    }
    buffer_ = utf16::toUtf8(units);
    return !buffer_.empty();
}

int WindowsBackend::nextByte()
{
    if (start_ == buffer_.size() && !fill()) {
        return kEndOfInput;
    }
    const char byte = buffer_[start_++];
    if (byte == kEndOfText) {
        ended_ = true;
        start_ = buffer_.size();
        return kEndOfInput;
    }
    if (byte == '\r') {
        if (start_ == buffer_.size() && !fill()) {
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
    return inputIsConsole_ ? readConsoleKey() : piped_.readKey();
}

std::optional<KeyPress> WindowsBackend::readConsoleKey()
{
    console_state::keyMode();
    for (;;) {
        if (auto press = keys_.nextPress()) {
            return press;
        }
        INPUT_RECORD record{};
        DWORD got = 0;
        if (ReadConsoleInputW(input_, &record, 1, &got) == 0 || got == 0) {
            return std::nullopt;  // the console is gone
        }
        if (record.EventType == KEY_EVENT) {
            const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
            keys_.feed({key.bKeyDown != 0, key.wVirtualKeyCode, key.uChar.UnicodeChar, key.wRepeatCount});
        }
    }
}

int WindowsBackend::takeTypedByte()
{
    return start_ < buffer_.size() ? nextByte() : kNoByteYet;
}

int WindowsBackend::waitForTypedByte(int timeoutMs)
{
    if (timeoutMs >= 0 && start_ == buffer_.size() && !inputArrivesWithin(timeoutMs)) {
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
    console_state::restore();
    std::exit(status);
}

}  // namespace kestro::io

#include "platform/windows/windows_backend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <windows.h>

#include "console/ansi_sequences.h"
#include "platform/windows/chunked_write.h"
#include "platform/windows/console_widths.h"
#include "platform/windows/terminal_pipe.h"
#include "platform/windows/utf16.h"

namespace kestro::io {

namespace {

// Ctrl-Z: in a text stream here, the end of the input wherever it stands.
constexpr char kEndOfText = 0x1a;
// A pipe cannot be waited on, so it is looked at in steps this long while that gap lasts.
constexpr int kPipeCheckMs = 5;
// The most read at once.
constexpr DWORD kChunk = 1U << 16;
constexpr DWORD kReadUnits = 4096;
// The width assumed of a console that does not tell its own.
constexpr int kDefaultColumns = 80;

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

void writeBytes(HANDLE output, std::string_view text)
{
    writeInChunks(text, [output](const char* bytes, DWORD size, DWORD* written) {
        return WriteFile(output, bytes, size, written, nullptr);
    });
}

// True if the handle is a pipe of a Cygwin or MSYS2 pseudo-terminal (terminal_pipe.h).
bool isTerminalPipe(HANDLE handle)
{
    if (GetFileType(handle) != FILE_TYPE_PIPE) {
        return false;
    }
    // FILE_NAME_INFO: the name's length in bytes, then the name, in room of its own (past the
    // structure's one-unit array).
    constexpr DWORD kNameUnits = 512;
    DWORD name[1 + kNameUnits / 2] = {};
    if (GetFileInformationByHandleEx(handle, FileNameInfo, name, sizeof name) == 0 ||
        name[0] > kNameUnits * sizeof(wchar_t)) {
        return false;
    }
    std::wstring units(name[0] / sizeof(wchar_t), L'\0');
    std::memcpy(units.data(), &name[1], units.size() * sizeof(wchar_t));
    return isTerminalPipeName(units);
}

// Said once, on standard error, where mintty (Git Bash's window, without its pseudo-console)
// gives the game pipes in place of a console: the game goes on, as it does on pipes.
constexpr std::string_view kTerminalPipeHint =
    "KESTRO: ten terminal daje grze tylko potoki - uruchom ja przez winpty (winpty kestro) lub w Windows "
    "Terminal | this terminal gives the game pipes only - run it through winpty (winpty kestro) or in "
    "Windows Terminal\r\n";

// The colour a sequence of sgrForAttribute's stands for.
int attributeOf(std::string_view sequence)
{
    constexpr int kAttributes = 256;
    for (int attribute = 0; attribute < kAttributes; ++attribute) {
        if (sgrForAttribute(attribute) == sequence) {
            return attribute;
        }
    }
    return -1;
}

}  // namespace

WindowsBackend::WindowsBackend(console_state::ScreenChoice choice)
    : input_(GetStdHandle(STD_INPUT_HANDLE)),
      output_(GetStdHandle(STD_OUTPUT_HANDLE)),
      inputIsConsole_(isConsole(input_)),
      outputIsConsole_(isConsole(output_))
{
    useConsoleWidths();
    const console_state::TakenOver console = console_state::takeOver(input_, output_, choice);
    output_ = console.output;
    sequences_ = console.screen == console_state::OwnScreen::sequences;
    if (outputIsConsole_) {
        screen_.setWidth(wrappingColumns());
    } else if (!inputIsConsole_ && isTerminalPipe(input_) && isTerminalPipe(output_)) {
        writeBytes(GetStdHandle(STD_ERROR_HANDLE), kTerminalPipeHint);
    }
}

void WindowsBackend::write(std::string_view text)
{
    if (outputIsConsole_) {
        screen_.write(text);
    }
    writeText(text);
}

void WindowsBackend::writeText(std::string_view text)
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
        console_state::writeUnits(utf16::fromUtf8(lines));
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
    if (!outputIsConsole_) {
        return;
    }
    const std::string sequence = sgrForAttribute(attribute);
    screen_.setColour(sequence);
    if (sequences_) {
        writeText(sequence);
    } else {
        SetConsoleTextAttribute(output_, static_cast<WORD>(attribute));
    }
}

void WindowsBackend::clearScreen()
{
    if (!outputIsConsole_) {
        return;
    }
    screen_.clear();
    clearShown();
}

void WindowsBackend::clearShown()
{
    if (sequences_) {
        writeText(kClearScreen);
        return;
    }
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

int WindowsBackend::wrappingColumns() const
{
    CONSOLE_SCREEN_BUFFER_INFO screen{};
    if (GetConsoleScreenBufferInfo(output_, &screen) == 0) {
        return kDefaultColumns;
    }
    // The buffer's width, which an older console may make wider than its window.
    return screen.dwSize.X;
}

void WindowsBackend::repaint()
{
    screen_.setWidth(wrappingColumns());
    clearShown();
    writePainted(screen_.repaint());
}

void WindowsBackend::writePainted(std::string_view painted)
{
    if (sequences_) {
        writeText(painted);
        return;
    }
    // The game's text holds no escape character of its own: each one starts a colour's sequence.
    while (!painted.empty()) {
        const std::size_t escape = painted.find('\x1b');
        writeText(painted.substr(0, escape));
        if (escape == std::string_view::npos) {
            return;
        }
        const std::size_t end = painted.find('m', escape);
        const int attribute = attributeOf(painted.substr(escape, end + 1 - escape));
        if (attribute >= 0) {
            SetConsoleTextAttribute(output_, static_cast<WORD>(attribute));
        }
        painted.remove_prefix(end == std::string_view::npos ? painted.size() : end + 1);
    }
}

void WindowsBackend::seeToEventsBeforeALine()
{
    for (;;) {
        INPUT_RECORD record{};
        DWORD got = 0;
        if (WaitForSingleObject(input_, INFINITE) != WAIT_OBJECT_0 ||
            PeekConsoleInputW(input_, &record, 1, &got) == 0 || got == 0) {
            return;  // a key, or the console gone: the read sees to it
        }
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != 0) {
            return;  // the line's first key, for the console's line editing
        }
        ReadConsoleInputW(input_, &record, 1, &got);
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            repaint();
        }
    }
}

bool WindowsBackend::readConsoleLine()
{
    console_state::lineMode();
    seeToEventsBeforeALine();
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
    if (outputIsConsole_) {
        // The console echoed the line on the game's screen: it is painted again with the rest.
        std::string echoed = buffer_;
        echoed.erase(std::remove(echoed.begin(), echoed.end(), '\r'), echoed.end());
        screen_.write(echoed);
    }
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
        } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            repaint();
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

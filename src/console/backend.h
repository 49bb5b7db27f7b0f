#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "console/key_decoder.h"

namespace kestro::io {

// What a byte read gives back instead of a byte.
inline constexpr int kEndOfInput = -1;  // the input is closed or drained
inline constexpr int kNoByteYet = -2;   // nothing followed within a moment

// A backend that gathers its output (the terminal's, the page's) holds it until the program next
// waits (a read, a pause, the end) or this much has gathered, so a screen or a long run of lines
// takes a few writes instead of one per line.
inline constexpr std::size_t kOutputChunk = std::size_t{16} * 1024;

// What a platform provides to the console: raw output, raw input, time and the end of the
// process. The console builds the screens' operations on top of it.
class Backend {
public:
    Backend() = default;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;
    virtual ~Backend() = default;

    // Shows the text at once, without a line end of its own.
    virtual void write(std::string_view text) = 0;
    virtual void bell() = 0;
    virtual void setAttribute(int attribute) = 0;
    virtual void clearScreen() = 0;
    // Whether the text written from now on is Polish, for a backend that tells a screen reader
    // which voice to read it in (the page); the others have nothing to do with it.
    virtual void showsPolish(bool /*polish*/) {}
    // True if the terminal reads the output as UTF-8 (and so would act on C1 controls); false
    // for a console that shows bytes in its code page.
    virtual bool readsUtf8() const = 0;

    // One key press: not echoed, no Enter needed, typed lines left alone; nullopt at the end of
    // input.
    virtual std::optional<KeyPress> readKey() = 0;
    // The next byte of typed line input, which arrives a whole line at a time.
    virtual int readLineByte() = 0;

    virtual void pause(int milliseconds) = 0;
    virtual long long nowSeconds() = 0;
    [[noreturn]] virtual void endProcess(int status) = 0;
};

}  // namespace kestro::io

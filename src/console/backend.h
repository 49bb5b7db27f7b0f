#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/key_decoder.h"

// What every platform provides to the console (src/platform/README.md): its Backend, and the
// TypedInput a backend of typed bytes hands to a TypedReader.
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

    // Writes the text, without a line end of its own. It is shown by the time the program next
    // waits (a read, a pause, the end) at the latest: a backend that gathers its output may hold
    // it until then (see kOutputChunk above), others show it at once.
    virtual void write(std::string_view text) = 0;
    virtual void bell() = 0;
    virtual void setAttribute(int attribute) = 0;
    virtual void clearScreen() = 0;
    // Whether the text written from now on is Polish, for a backend that tells a screen reader
    // which voice to read it in (the page); the others have nothing to do with it.
    virtual void showsPolish(bool /*polish*/) {}
    // Words for a screen reader alone, not for the screen (that a pause waits for Enter), after
    // what was written so far. True if the backend tells a reader apart from the screen (the
    // page); false if it has none, and the console writes them in its accessible mode only.
    virtual bool tellReader(std::string_view /*words*/) { return false; }

    // One key press: not echoed, no Enter needed, typed lines left alone; nullopt at the end of
    // input.
    virtual std::optional<KeyPress> readKey() = 0;
    // The next byte of typed line input, which arrives a whole line at a time.
    virtual int readLineByte() = 0;

    virtual void pause(int milliseconds) = 0;
    // Called between the steps of a long piece of work that waits for nothing (reading a large
    // score file), so that what the user asked for meanwhile (a stop by Ctrl-Z) is seen to at
    // once rather than at the next wait. Nothing to do for a backend that sees to it anyway.
    virtual void seeToInterruptions() {}
    virtual long long nowSeconds() = 0;
    [[noreturn]] virtual void endProcess(int status) = 0;
};

// What a TypedReader (typed_reader.h) needs from a backend whose input is typed bytes.
class TypedInput {
public:
    // A byte typed already and not taken yet, or kNoByteYet if none is waiting.
    virtual int takeTypedByte() = 0;
    // Waits at most timeoutMs (forever if negative) for the next byte: the byte, kNoByteYet if
    // none came in time, or kEndOfInput.
    virtual int waitForTypedByte(int timeoutMs) = 0;
    // Shows what the line editor echoes on the terminal the keys come from.
    virtual void showEcho(const std::string& echo) = 0;

protected:
    ~TypedInput() = default;
};

}  // namespace kestro::io

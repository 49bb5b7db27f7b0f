#pragma once

#include <string>

#include "console/line_editor.h"

namespace kestro::io {

// What a line read on a terminal needs from the backend it runs on.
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

// Feeds a begun editor the typed bytes until its line is finished or the input ends, and shows
// its echo: that of a burst (what was typed ahead, a paste) once the burst is all in. Takes no
// byte typed after the line end. True once the line is finished (editor.takeLine() gives it);
// false at the end of input.
bool editTypedLine(LineEditor& editor, TypedInput& input);

}  // namespace kestro::io

#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "console/key_decoder.h"

namespace kestro::io {

// Edits one typed line on a terminal, as the PC console's own line editing does: bytes as typed
// in, the screen updates that show the edits out, and the finished line. It does no I/O: the
// terminal backend feeds it the bytes it reads and writes out what it echoes.
//
// Keys: printable text is inserted at the cursor; Backspace (DEL or Ctrl-H) deletes left of the
// cursor, Delete under it; Left/Right, Home/End (also Ctrl-A/Ctrl-E) move; Escape alone clears
// the line; Ctrl-U clears to the start, Ctrl-W deletes the word before the cursor; Up/Down walk
// the lines entered earlier (the newest last), the line being typed coming back after the newest;
// Enter finishes the line; Ctrl-D on an empty line is the end of input. UTF-8 text moves and
// erases by whole characters; a line longer than the terminal is wide wraps.
class LineEditor {
public:
    // How many earlier lines Up/Down can recall.
    static constexpr std::size_t kHistoryLimit = 50;

    enum class State { editing, finished, endOfInput };

    // Starts a new, empty line. startColumn is the column (from 0) the cursor stands in, where
    // the line begins (after a prompt written without a line end); width is the terminal's width
    // in columns.
    void begin(int startColumn, int width);
    // One byte as typed. Feed nothing more once state() is no longer editing: what was typed
    // after the line end belongs to the next read.
    void feed(unsigned char byte);
    // No further byte came within KeyDecoder::kSequenceGapMs: what was held back counts as typed
    // (a lone Escape clears the line).
    void finishSequence();
    // An escape sequence or a UTF-8 character has begun and is not complete yet.
    bool awaitingMore() const;

    State state() const { return state_; }
    // Once finished: the line as typed with its line end; it joins the history. The editor is
    // then idle until the next begin().
    std::string takeLine();

    // The bytes to write to the terminal to show what happened since the last call.
    std::string takeEcho();
    // The terminal is now width columns wide: the line is drawn again for it.
    void resize(int width);
    // The line drawn again, with the cursor in place, for a screen repainted up to the line's start
    // (after a stop and continue). Added to what takeEcho() gives.
    void redraw();

private:
    KeyDecoder keys_;
    std::string line_;
    std::size_t cursor_ = 0;  // a byte offset into line_, always at a character's start
    int startColumn_ = 0;
    int width_ = 80;
    std::deque<std::string> history_;
    std::size_t historyPosition_ = 0;
    std::string unfinished_;  // the line being typed while Up/Down show earlier ones
    std::string echo_;
    State state_ = State::editing;
};

}  // namespace kestro::io

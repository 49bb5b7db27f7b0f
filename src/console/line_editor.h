#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/key_decoder.h"
#include "console/line_echo.h"
#include "console/line_history.h"
#include "console/line_start.h"

namespace kestro::io {

// Edits one typed line on a terminal with the PC console's editing keys (doc/terminal.md's table):
// the bytes as typed in, the echo that shows the edits out, and the finished line. It does no I/O.
// The line is kept as the bytes typed; the cursor moves over and erases whole characters as
// they stand on the screen (text::ShownCharacter). Where the line starts is a LineStart; it is
// shown by the LineEcho chosen when the editor is made: a LineDrawing for a terminal that takes
// escape sequences, a PlainEcho for one that takes none.
//
// A line read with it (a TypedReader runs one): begin() or beginAfter(); feed the bytes typed
// ahead, then each byte as it comes, waiting at most KeyDecoder::kSequenceGapMs while
// awaitingMore() and calling finishSequence() if none came; write takeEcho() after each burst;
// stop feeding as soon as state() is no longer editing and take the line with takeLine(). On a
// resize call resize(), after a repaint redraw(), and write takeEcho() again.
class LineEditor {
public:
    enum class State { editing, finished, endOfInput };
    // What the echo may use: a terminal's cursor moves and erases, or plain text only.
    enum class Echo { terminal, plain };

    explicit LineEditor(Echo echo = Echo::terminal);

    // Starts a new, empty line. startColumn is the column (from 0) the cursor stands in, where
    // the line begins; width and height are the terminal's size. A start beyond the last column
    // counts as the last column.
    void begin(int startColumn, int width, int height);
    // Starts a new, empty line after a prompt: what was written before it (see
    // LineStart::beginAfter). The line starts where the prompt leaves the cursor, and the
    // prompt's rows are drawn again when the line's first row comes back on the screen.
    void beginAfter(std::string_view prompt, int width, int height);
    // One byte as typed. Feed nothing more once state() is no longer editing: what was typed
    // after the line end belongs to the next read.
    void feed(unsigned char byte);
    // No further byte came within KeyDecoder::kSequenceGapMs: what was held back counts as typed
    // (a lone Escape clears the line).
    void finishSequence();
    // An escape sequence or a UTF-8 character has begun and is not complete yet.
    bool awaitingMore() const { return keys_.awaitingMore(); }

    State state() const { return state_; }
    // Once finished: the line as typed with its line end; it joins the history (see
    // LineHistory). Taken once: the editor is then idle until the next begin(), and a second
    // call gives an empty string. Enter has echoed the line whole and taken the cursor to the
    // start of the row after it. The echo showed it as text::showAsEchoed shows it.
    std::string takeLine();

    // The bytes to write to the terminal to show what happened since the last call.
    std::string takeEcho();
    // The terminal is now width by height: the line is drawn again for it, from its first row
    // (a terminal that keeps its rows on a resize, as xterm does, shows it right), or from the
    // top of the screen if its first row is no longer on it.
    void resize(int width, int height);
    // The line drawn again, with the cursor in place, for a screen of this size repainted up to
    // the line's start (after a stop and continue, or a resize). A line begun after a prompt
    // starts where the prompt now ends. What takeEcho() gives next is this drawing only: any echo
    // not taken before is for the screen as it was.
    void redraw(int width, int height);

private:
    void start();

    void pressWaitingKeys();
    void press(const KeyPress& key);
    void pressNamedKey(KeyName key);
    void pressControl(const KeyPress& key);
    void insert(const std::string& text);
    void erase(std::size_t from, std::size_t to);
    void showRecalled();
    void finishLine();
    void render();

    KeyDecoder keys_;
    std::string line_;
    std::size_t cursor_ = 0;  // bytes before the cursor, always at a character's start
    LineStart start_;
    std::unique_ptr<LineEcho> shown_;  // what the screen shows of the line
    LineHistory history_;
    std::string echo_;
    State state_ = State::editing;
    bool lineTaken_ = false;
};

}  // namespace kestro::io

#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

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
// Enter (CR or LF) finishes the line; Ctrl-D on an empty line is the end of input, on a line with
// text it deletes under the cursor, as in the shells' line editors. Other control bytes (Tab
// among them) and other keys sent as escape sequences do nothing. UTF-8 text moves and erases by
// whole characters, each taken as one column wide; a byte that is not part of valid UTF-8 stays
// in the line as typed and is shown as '?'. A line longer than the terminal is wide wraps.
//
// The echo uses only CR, LF, cursor up/down/forward/back and erase to the end of the screen. It
// never leaves the cursor in a terminal's deferred wrap (after a character written into the
// last column), so that every move it makes starts from a known place. It is worked out when
// taken, from the first character that changed, so typing or pasting at the end of a line
// writes each character once.
//
// A line read with it (editTypedLine in line_read.h runs one): begin(); feed the bytes typed
// ahead, then each byte as it comes, waiting at most KeyDecoder::kSequenceGapMs while
// awaitingMore() and calling finishSequence() if none came; write takeEcho() after each burst;
// stop feeding as soon as state() is no longer editing and take the line with takeLine(). On a
// resize call resize(), after a repaint redraw(), and write takeEcho() again.
class LineEditor {
public:
    // How many earlier lines Up/Down can recall.
    static constexpr std::size_t kHistoryLimit = 50;

    enum class State { editing, finished, endOfInput };

    // Starts a new, empty line. startColumn is the column (from 0) the cursor stands in, where
    // the line begins (after a prompt written without a line end); width is the terminal's width
    // in columns. A start beyond the last column counts as the last column.
    void begin(int startColumn, int width);
    // One byte as typed. Feed nothing more once state() is no longer editing: what was typed
    // after the line end belongs to the next read.
    void feed(unsigned char byte);
    // No further byte came within KeyDecoder::kSequenceGapMs: what was held back counts as typed
    // (a lone Escape clears the line).
    void finishSequence();
    // An escape sequence or a UTF-8 character has begun and is not complete yet.
    bool awaitingMore() const { return keys_.awaitingMore(); }

    State state() const { return state_; }
    // Once finished: the line as typed with its line end; it joins the history (unless it is
    // empty or the same as the newest line there). Taken once: the editor is then idle until the
    // next begin(), and a second call gives an empty string. Enter has echoed the cursor's move
    // to the line's end and a line end (none when the line ends in the last column: the cursor
    // already stands at the start of the next row).
    std::string takeLine();
    // Once finished, until the next begin(): the line as its echo shows it, without the line end.
    std::string shownLine() const;

    // The bytes to write to the terminal to show what happened since the last call.
    std::string takeEcho();
    // The terminal is now width columns wide: the line is drawn again for it, from its first row
    // (a terminal that keeps its rows on a resize, as xterm does, shows it right).
    void resize(int width);
    // The line drawn again, with the cursor in place, for a screen repainted up to the line's start
    // (after a stop and continue). Added to what takeEcho() gives.
    void redraw();

private:
    // One character's bytes, the first in the lowest byte (no byte of a character is 0).
    using Character = std::uint32_t;
    using Text = std::vector<Character>;
    static constexpr std::size_t kClean = SIZE_MAX;

    void pressWaitingKeys();
    void press(const KeyPress& key);
    void pressNamedKey(KeyName key);
    void pressControl(int code);
    void erase(std::size_t from, std::size_t to);
    void recall(std::size_t position);
    void finishLine();

    void markDirty(std::size_t position);
    void render();
    void moveTo(std::size_t position);
    void drawUpTo(std::size_t end);
    std::size_t rowOf(std::size_t position) const;
    int columnOf(std::size_t position) const;

    KeyDecoder keys_;
    Text line_;
    std::size_t cursor_ = 0;         // characters before the cursor
    std::size_t shown_ = 0;          // where the terminal's cursor stands, in characters
    std::size_t drawn_ = 0;          // how many characters the screen shows
    std::size_t dirtyFrom_ = kClean; // the screen is out of date from this character on
    int startColumn_ = 0;
    int width_ = 80;
    std::deque<std::string> history_;
    std::size_t historyPosition_ = 0;
    Text unfinished_;  // the line being typed while Up/Down show earlier ones
    std::string echo_;
    State state_ = State::editing;
    bool lineTaken_ = false;
};

}  // namespace kestro::io

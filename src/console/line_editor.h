#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/key_decoder.h"
#include "console/line_drawing.h"
#include "console/line_history.h"
#include "console/plain_echo.h"

namespace kestro::io {

// Edits one typed line on a terminal, as the PC console's own line editing does: bytes as typed
// in, the screen updates that show the edits out, and the finished line. It does no I/O: the
// terminal backend feeds it the bytes it reads and writes out what it echoes.
//
// Keys: text is inserted at the cursor; Backspace (DEL or Ctrl-H) deletes left of the cursor,
// Delete under it; Left/Right, Home/End (also Ctrl-A/Ctrl-E) move; Escape alone clears the line;
// Ctrl-U clears to the start, Ctrl-K to the end, Ctrl-W deletes the word before the cursor;
// Up/Down walk the lines entered earlier (the newest last), the line being typed coming back
// after the newest; Enter (CR or LF) finishes the line; Ctrl-D on an empty line is the end of
// input, on a line with text it deletes under the cursor, as in the shells' line editors. Every
// other control character (Tab, Ctrl-G, Ctrl-L, Ctrl-V, the C1 controls) is inserted as typed,
// as the line read keeps all that comes before the line end; other keys sent as escape
// sequences do nothing.
//
// The line is kept as the bytes typed. It is shown, moved over and erased by characters as
// they stand on the screen (text::ShownCharacter in shown_text.h): a character with the
// zero-width ones after it (combining marks), each as wide as text::displayWidth says. A byte
// that is not part of valid UTF-8, a control character and a zero-width one with nothing before
// it stay in the line as typed and are shown as '?', one column. A line longer than the terminal is wide wraps, a wide
// character that does not fit at the end of a row going whole to the next, as terminals do;
// the cursor never stands inside a character.
//
// The echo is worked out when taken, drawn by a LineDrawing (line_drawing.h), which uses only
// CR, LF, cursor moves and erase to the end of the screen and shows a line taller than the
// screen in part. With the plain echo (a terminal that takes no escape sequences,
// plain_echo.h) the line is shown within the rest of its first row, scrolled sideways to keep
// the cursor in view.
//
// A line read with it (a TypedReader runs one): begin() or beginAfter(); feed
// the bytes typed ahead, then each byte as it comes, waiting at most KeyDecoder::kSequenceGapMs
// while awaitingMore() and calling finishSequence() if none came; write takeEcho() after each
// burst; stop feeding as soon as state() is no longer editing and take the line with takeLine().
// On a resize call resize(), after a repaint redraw(), and write takeEcho() again.
class LineEditor {
public:
    enum class State { editing, finished, endOfInput };
    // What the echo may use: a terminal's cursor moves and erases, or plain text only.
    enum class Echo { terminal, plain };

    explicit LineEditor(Echo echo = Echo::terminal) : echoKind_(echo) {}

    // Starts a new, empty line. startColumn is the column (from 0) the cursor stands in, where
    // the line begins; width and height are the terminal's size. A start beyond the last column
    // counts as the last column.
    void begin(int startColumn, int width, int height);
    // Starts a new, empty line after a prompt: what was written before it, as written (escape
    // sequences take no room), at least all since the last line end. The line starts where the
    // prompt leaves the cursor, and the prompt's last row is drawn again when the line's first
    // row comes back on the screen; a line that starts a row of its own has the rows before it
    // (the prompt's line above it, say) drawn again above it, as many as the screen holds.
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
    // call gives an empty string. Enter has echoed the cursor's move to the line's end and a
    // line end (none when the line ends in the last column: the cursor already stands at the
    // start of the next row). The echo showed it as text::showAsEchoed shows it.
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
    void start(int width, int height);
    void setSize(int width, int height);
    void showsNothing();
    void placePrompt();
    void wrapAfterPrompt();
    void resizePlain(int width, int height);

    void pressWaitingKeys();
    void press(const KeyPress& key);
    void pressNamedKey(KeyName key);
    void pressControl(const KeyPress& key);
    void insert(const std::string& text);
    void erase(std::size_t from, std::size_t to);
    void showRecalled();
    void finishLine();
    void render();

    Echo echoKind_;
    KeyDecoder keys_;
    std::string line_;
    std::size_t cursor_ = 0;  // bytes before the cursor, always at a character's start
    int width_ = 80;
    int height_ = 24;
    int startColumn_ = 0;       // where the line's first row starts now
    int givenStartColumn_ = 0;  // as begin() was given it, for a line begun without a prompt
    int placedColumn_ = 0;      // as begin or redraw placed it, which a resize keeps
    bool afterPrompt_ = false;
    std::string promptText_;      // as given to beginAfter
    LineDrawing::Prompt prompt_;  // what draws it again
    bool waitingToWrap_ = false;  // the prompt filled its row: the terminal waits to wrap

    LineDrawing drawing_;
    PlainEcho plain_;
    LineHistory history_;
    std::string echo_;
    State state_ = State::editing;
    bool lineTaken_ = false;
};

}  // namespace kestro::io

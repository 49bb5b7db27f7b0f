#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestro::io {

// What the screen shows before a line on its first row and above it, drawn again with the
// line's first row when that comes back on the screen.
struct LinePrompt {
    std::string lastRow;                 // draws the prompt's last row again, up to the line
    std::vector<std::string> rowsAbove;  // draws the rows above a line of its own again
    bool lineStartsWrapped = false;      // the prompt filled its row; the line starts below
};

// Where a typed line starts on a terminal width by height: in a column given, or where its
// prompt leaves the cursor, the prompt laid out as the terminal lays it out at this width.
class LineStart {
public:
    // A line begun in startColumn (from 0); a start beyond the last column counts as the last.
    void beginAt(int startColumn, int width, int height);
    // A line begun after a prompt: what was written before it, as written (escape sequences
    // take no room), at least all since the last line end. A line that starts a row of its own
    // has the rows before it (the prompt's line above it, say) kept to draw again, as many as
    // leave a row for the line.
    void beginAfter(std::string_view prompt, int width, int height);

    // Placed again for a terminal now width by height, as on a screen painted again up to the
    // line's start.
    void place(int width, int height);
    // Placed for a terminal resized to width by height that kept its rows (as xterm does): the
    // line starts in the column it was placed in, or the last one. The rows above, laid out for
    // the width before, are no longer known, nor is the prompt's row once the terminal cut it.
    void keepPlaced(int width, int height);

    // Where the prompt filled its row the terminal is in deferred wrap: CR LF puts the cursor
    // where the wrap would, at the line's start. Appended once after each placing.
    void wrapAfterPrompt(std::string& echo);

    int width() const { return width_; }
    int height() const { return height_; }
    // The column the line's first row starts in, less than width().
    int column() const { return column_; }
    bool afterPrompt() const { return afterPrompt_; }
    const LinePrompt& prompt() const { return prompt_; }

private:
    int width_ = 80;
    int height_ = 24;
    int column_ = 0;
    int givenColumn_ = 0;   // as beginAt() was given it
    int placedColumn_ = 0;  // as the last placing put it, which a resize keeps
    bool afterPrompt_ = false;
    std::string promptText_;  // as given to beginAfter()
    LinePrompt prompt_;
    bool waitingToWrap_ = false;  // the prompt filled its row and no CR LF followed yet
};

}  // namespace kestro::io

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/shown_text.h"

namespace kestro::io {

// What the program has shown on its screen since the last clear, kept so that the screen can be
// painted again as it was (after a stop and continue). It does no I/O: the terminal backend
// tells it what it writes. Of a long text only the newest kLimit to 2 * kLimit bytes are kept,
// with the colour in force where they start: from a line's start where one is near, else from
// the start of a row of the line they cut into, so that the repaint puts each character in the
// row and column it had, the rows counted as the terminal lays them out (text::ColumnCounter);
// a bell is no text.
class ScreenRecord {
public:
    static constexpr std::size_t kLimit = std::size_t{64} * 1024;

    // The screen was cleared: what was shown is gone, the colour stays.
    void clear();
    // Later text shows in this colour (an escape sequence as written).
    void setColour(std::string_view sequence);
    // Text as written, with its line ends.
    void write(std::string_view text);
    // The terminal is this many columns wide (80 until told), which sets where its rows start:
    // from the kept text's start, as the repaint lays it out.
    void setWidth(int columns);

    // The bytes that paint the kept text again on a cleared screen, in its colours; the cursor
    // ends where it stands now.
    std::string repaint() const;
    // Of those, the ones since the last line end, with the colour in force where they start:
    // what the cursor's row holds before it (a prompt).
    std::string currentLine() const;
    // The column the cursor stands in, in its row (0: at a row's start).
    int column() const { return end_.column(); }
    // Of those, the ones since the line end before the last: the cursor's row and the line
    // before it, with the colour in force where they start (a prompt, or the line above a row
    // of its own).
    std::string promptLines() const;

private:
    void dropOldest();
    std::string paintFrom(std::size_t from) const;

    std::string text_;
    // Where the colour changes in text_, and to what.
    std::vector<std::pair<std::size_t, std::string>> colours_;
    std::string startColour_;    // in force where text_ starts
    text::ColumnCounter start_;  // where text_ starts, in the row it starts in
    text::ColumnCounter end_;    // after all of text_
};

}  // namespace kestro::io

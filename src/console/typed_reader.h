#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/key_decoder.h"
#include "console/line_editor.h"

namespace kestro::io {

// Typed input on a terminal or a page: the key channel's key presses and the line channel's
// edited lines, both from the one stream of bytes the backend's TypedInput gives. A line is
// edited by a LineEditor, its echo shown through the backend, and handed out a byte at a time;
// no byte typed after its line end is taken, so that is there for the next read of either kind. Once the
// input has ended (Ctrl-D on an empty line, or the stream closed) every read says so. Backends
// whose lines come edited already (the Windows console, a script) use its keys alone.
class TypedReader {
public:
    explicit TypedReader(TypedInput& input, LineEditor::Echo echo = LineEditor::Echo::terminal)
        : input_(input), editor_(echo)
    {
    }

    // The next key press; nullopt at the end of input. The rest of an escape sequence or of a
    // UTF-8 character is waited for KeyDecoder::kSequenceGapMs at most.
    std::optional<KeyPress> readKey();

    // True while the line last edited has bytes not handed out yet.
    bool lineInHand() const { return lineRead_ < line_.size(); }
    // Edits a new line, begun in startColumn (from 0) of a terminal width by height. True once
    // it is finished; false at the end of input.
    bool editLine(int startColumn, int width, int height);
    // The same for a line begun after a prompt, all that was written since the last line end
    // (see LineStart::beginAfter).
    bool editLineAfter(std::string_view prompt, int width, int height);
    // The line last edited, with its line end.
    const std::string& line() const { return line_; }
    // The line last edited as its echo showed it (not always as typed), without its line end,
    // handed to show a piece at a time.
    void showLine(const std::function<void(std::string_view)>& show) const;
    // The next byte of the line in hand, or kEndOfInput if none is left.
    int takeLineByte();

    // While a line is edited: the terminal is now width by height, or its screen was painted
    // again up to the line's start at that size; the line is drawn again (LineEditor::resize,
    // LineEditor::redraw).
    bool editing() const { return editing_; }
    void resize(int width, int height);
    void redraw(int width, int height);

private:
    bool edit();

    TypedInput& input_;
    KeyDecoder keys_;
    LineEditor editor_;
    bool editing_ = false;
    bool ended_ = false;
    std::string line_;
    std::size_t lineRead_ = 0;
};

}  // namespace kestro::io

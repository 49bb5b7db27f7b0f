#include "console/typed_reader.h"

#include "console/backend.h"

namespace kestro::io {

std::optional<KeyPress> TypedReader::readKey()
{
    for (;;) {
        if (auto key = keys_.nextPress()) {
            return key;
        }
        const int timeoutMs = keys_.awaitingMore() ? KeyDecoder::kSequenceGapMs : -1;
        const int byte = ended_ ? kEndOfInput : input_.waitForTypedByte(timeoutMs);
        if (byte >= 0) {
            keys_.feed(static_cast<unsigned char>(byte));
        } else if (keys_.awaitingMore()) {
            keys_.finish();
        } else {
            return std::nullopt;
        }
    }
}

bool TypedReader::editLine(int startColumn, int width)
{
    if (ended_) {
        return false;
    }
    editor_.begin(startColumn, width);
    editing_ = true;
    const bool finished = editTypedLine(editor_, input_);
    editing_ = false;
    if (!finished) {
        ended_ = true;  // Ctrl-D on an empty line, or the input gone
        return false;
    }
    line_ = editor_.takeLine();
    lineRead_ = 0;
    return true;
}

int TypedReader::takeLineByte()
{
    return lineInHand() ? static_cast<unsigned char>(line_[lineRead_++]) : kEndOfInput;
}

void TypedReader::resize(int width)
{
    if (editing_) {
        editor_.resize(width);
        input_.showEcho(editor_.takeEcho());
    }
}

void TypedReader::redraw()
{
    if (editing_) {
        editor_.redraw();
        input_.showEcho(editor_.takeEcho());
    }
}

}  // namespace kestro::io

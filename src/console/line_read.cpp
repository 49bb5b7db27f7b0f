/*
 * A loop that drains the bytes already typed before it shows the echo and blocks, so the screen is
 * up to date whenever it waits for a key.
 */
#include "console/line_read.h"

#include "console/backend.h"
#include "console/key_decoder.h"

namespace kestro::io {

bool editTypedLine(LineEditor& editor, TypedInput& input)
{
    while (editor.state() == LineEditor::State::editing) {
        int byte = input.takeTypedByte();
        if (byte == kNoByteYet) {
            input.showEcho(editor.takeEcho());
            byte = input.waitForTypedByte(editor.awaitingMore() ? KeyDecoder::kSequenceGapMs : -1);
        }
        if (byte == kEndOfInput) {
            break;
        }
        // Only the timed wait can end without a byte, so an unfinished sequence is pending here.
        if (byte == kNoByteYet) {
            editor.finishSequence();
        } else {
            editor.feed(static_cast<unsigned char>(byte));
        }
    }
    input.showEcho(editor.takeEcho());
    return editor.state() == LineEditor::State::finished;
}

}  // namespace kestro::io

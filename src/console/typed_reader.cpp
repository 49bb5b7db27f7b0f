#include "console/typed_reader.h"

#include "console/backend.h"
#include "console/shown_text.h"

namespace kestro::io {

namespace {

// A line read that held a longer line gives its memory back once that is read.
constexpr std::size_t kKeptLineCapacity = std::size_t{64} * 1024;

}  // namespace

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

bool TypedReader::editLine(int startColumn, int width, int height)
{
    if (ended_) {
        return false;
    }
    editor_.begin(startColumn, width, height);
    return edit();
}

bool TypedReader::editLineAfter(std::string_view prompt, int width, int height)
{
    if (ended_) {
        return false;
    }
    editor_.beginAfter(prompt, width, height);
    return edit();
}

bool TypedReader::edit()
{
    // The editor is fed the typed bytes until its line is finished or the input ends; the echo
    // of a burst (what was typed ahead, a paste) is shown once the burst is all in, and no byte
    // typed after the line end is taken.
    editing_ = true;
    while (editor_.state() == LineEditor::State::editing) {
        int byte = input_.takeTypedByte();
        if (byte == kNoByteYet) {
            input_.showEcho(editor_.takeEcho());
            byte = input_.waitForTypedByte(editor_.awaitingMore() ? KeyDecoder::kSequenceGapMs : -1);
        }
        if (byte == kEndOfInput) {
            break;
        }
        if (byte == kNoByteYet) {
            editor_.finishSequence();
        } else {
            editor_.feed(static_cast<unsigned char>(byte));
        }
    }
    input_.showEcho(editor_.takeEcho());
    editing_ = false;
    if (editor_.state() != LineEditor::State::finished) {
        ended_ = true;  // Ctrl-D on an empty line, or the input gone
        return false;
    }
    line_ = editor_.takeLine();
    lineRead_ = 0;
    return true;
}

void TypedReader::showLine(const std::function<void(std::string_view)>& show) const
{
    text::showAsEchoed(std::string_view(line_).substr(0, line_.empty() ? 0 : line_.size() - 1), show);
}

int TypedReader::takeLineByte()
{
    if (!lineInHand()) {
        return kEndOfInput;
    }
    const auto byte = static_cast<unsigned char>(line_[lineRead_++]);
    if (!lineInHand() && line_.capacity() > kKeptLineCapacity) {
        std::string().swap(line_);  // a long line's memory goes back once it is read
        lineRead_ = 0;
    }
    return byte;
}

void TypedReader::resize(int width, int height)
{
    if (editing_) {
        editor_.resize(width, height);
        input_.showEcho(editor_.takeEcho());
    }
}

void TypedReader::redraw(int width, int height)
{
    if (editing_) {
        editor_.redraw(width, height);
        input_.showEcho(editor_.takeEcho());
    }
}

}  // namespace kestro::io

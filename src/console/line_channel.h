#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kestro::io {

// Typed input as the screens read it: one buffer holding the current line, shared by four kinds
// of reads, so that whatever one read leaves behind is what the next one sees. A new line is
// fetched only when the buffer is empty, and never past its line end. Every read gives nullopt
// at the end of input.
class LineChannel {
public:
    // nextByte gives one byte (0..255) of input, or a negative value at the end of input.
    explicit LineChannel(std::function<int()> nextByte);

    // Skips blanks and line ends, then reads an optional sign and decimal digits. Text with no
    // digit first gives 0 and is dropped up to the line end; too many digits give the int limit.
    std::optional<int> readNumber();
    // Skips blanks and line ends, then takes everything up to the next blank or line end.
    std::optional<std::string> readWord();
    // Takes the rest of the line and consumes its line end, which is not part of the text.
    std::optional<std::string> readLine();
    // Takes exactly one byte, waiting for a new line only when the buffer is empty.
    std::optional<unsigned char> readChar();

private:
    bool ensureBuffered();
    bool skipBlanks();
    void dropRestOfLine();

    std::function<int()> nextByte_;
    std::string buffer_;
    std::size_t position_ = 0;
    bool ended_ = false;
};

}  // namespace kestro::io

#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace kestro::io {

// Typed input as the screens read it: one buffer holding the current line, shared by four kinds
// of reads, so that whatever one read leaves behind is what the next one sees. A new line is
// fetched only when the buffer is empty, and never past its line end. A CR LF line end is read
// as the LF alone. Every read gives nullopt at the end of input.
//
// The bytes of the current line are fetched from the source one at a time, as the reads need
// them, so number and word reads hold no more than a few bytes however long the line is:
// blanks and dropped text are consumed as they stream by.
class LineChannel {
public:
    // A word is kept up to this many bytes, far longer than any command; the rest of a longer
    // word is consumed all the same.
    static constexpr std::size_t kKeptWordBytes = 256;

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

    // Fetches the rest of the current line into the buffer, for when something else is about
    // to read the same source (a key read on a piped script or a terminal): the rest of the line
    // stays for the next read here, and the other reader gets what follows the line end.
    void holdRestOfLine();

    // Whether the next read has bytes in hand, so that it goes on without waiting for the user.
    bool holdsInput() const;

private:
    // The next byte of the buffer, fetching it if the buffer holds none; nullopt at the end.
    std::optional<char> peek();
    bool fetch();
    bool take(int byte);
    bool skipBlanks();
    void dropRestOfLine();

    std::function<int()> nextByte_;
    std::string buffer_;  // fetched and not yet consumed, from position_ on
    std::size_t position_ = 0;
    bool lineOpen_ = false;  // the current line's end is not fetched yet
    bool ended_ = false;
};

}  // namespace kestro::io

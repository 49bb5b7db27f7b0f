#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "console/text.h"

namespace kestro::io::text {

// How text shows on a terminal, the rules the line editor, the key decoder, the screen record
// and the control filter share: where an escape sequence ends, the tab stops, which characters
// are shown as they are, how a character and its combining marks make one character on the
// screen, and the column the cursor reaches as text is written.

inline constexpr unsigned char kEscapeByte = 0x1b;

// ESC [ takes parameter and intermediate bytes (0x20 to 0x3F) and ends with its final byte
// (0x40 to 0x7E), as ECMA-48 has it.
constexpr bool isParameterByte(unsigned char byte)
{
    return byte >= 0x20 && byte <= 0x3f;
}
constexpr bool isFinalByte(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0x7e;
}

// Where the escape sequence that starts at at (an ESC) ends: ESC [ with its parameters and
// final byte, or ESC and one byte; the end of bytes if it is cut short.
std::size_t escapeSequenceEnd(std::string_view bytes, std::size_t at);

// A tab moves to the next multiple of eight columns.
inline constexpr int kTabStop = 8;
constexpr int nextTabStop(int column)
{
    return (column / kTabStop + 1) * kTabStop;
}

// Whether a character is shown as it is; else it is shown as '?': a control (C0, DEL, C1), which
// drives the terminal, a bidirectional control, which reorders what is shown after it, and a
// noncharacter.
bool showsAsIs(char32_t codePoint);

// A character as the screen shows it: one UTF-8 character of text with the zero-width ones after
// it (combining marks), at most kMostMarks of them, or one byte that is no valid UTF-8. A
// character shown as '?' is a byte that is no UTF-8, a character that is not shown as it is, a
// zero-width one with nothing before it or past the marks the one before it carries, or one
// wider than the room it is shown in; its marks follow the '?' as they are.
struct ShownCharacter {
    std::size_t length = 1;  // in bytes, its marks included
    int width = 1;           // in columns
    bool asIs = false;       // else shown as '?'
};

// The most marks a character carries, as Unicode's stream-safe text format (UAX #15) has it: so a
// character is never more than a few hundred bytes, and every step over the text a short one.
inline constexpr int kMostMarks = 30;
// The most bytes a character as shown takes, its marks included.
inline constexpr std::size_t kLongestShownCharacter = (kMostMarks + 1) * kLongestCharacter;

// Any room holds a character of two columns.
inline constexpr int kAnyRoom = 2;

// The character that starts at at, in a room of so many columns.
ShownCharacter characterAt(std::string_view text, std::size_t at, int room = kAnyRoom);
// The start of the character that holds the byte at.
std::size_t characterStart(std::string_view text, std::size_t at);
// The start of the character before position (which is more than 0).
inline std::size_t characterBefore(std::string_view text, std::size_t position)
{
    return characterStart(text, position - 1);
}
// The first character start at or after at.
std::size_t boundaryFrom(std::string_view text, std::size_t at);
// Appends the bytes that show the character that starts at at.
void appendShown(std::string& out, std::string_view text, std::size_t at, const ShownCharacter& character);

// How text is shown, handed to show a piece at a time, so that a long text is never held twice.
void showAsEchoed(std::string_view text, const std::function<void(std::string_view)>& show);

// The columns the character at the start of bytes takes when written to a terminal as it is:
// none for a C0 control or DEL, an escape sequence's ESC included; one for a byte that is no
// UTF-8 (the terminal shows a replacement character) and a character not shown as it is; else
// its display width; no more than the terminal's width.
int columnsWritten(std::string_view bytes, int width);

// Where the cursor of a terminal width columns wide stands in its row as text is written to it
// byte by byte, as the terminal moves it: a character that does not fit in the rest of its row
// goes whole to the next; after one written into the last column the terminal is in deferred
// wrap (the column is then the width); CR and LF go to a row's start, backspace one column back, tab
// to the next stop short of the last column; escape sequences and other C0 controls take no
// room.
class ColumnCounter {
public:
    explicit ColumnCounter(int width = 80) { setWidth(width); }

    // The width changes, the cursor stays in its column as far as the row holds it.
    void setWidth(int width);
    int width() const { return width_; }

    // One byte as written.
    void write(unsigned char byte);
    // A character of so many columns written (width() at most): on the next row if it does not
    // fit in the rest of this one. True if it went to the next row.
    bool place(int columns);

    // The cursor's column in its row, 0 to width().
    int column() const { return column_; }
    // Rows begun since the start: by line feeds and by wraps.
    std::size_t rows() const { return rows_; }
    // Not inside an escape sequence or a UTF-8 character.
    bool betweenCharacters() const { return escape_ == Escape::none && character_.empty(); }
    // The character under way, if any, ended here as a byte that cannot continue it ends it:
    // its lead shown as one replacement character.
    void endCharacterBefore(unsigned char byte);
    // A character of so many columns written next would go on to the next row.
    bool wraps(int columns) const { return columns > 0 && column_ + columns > width_; }
    // A character of so many columns written next would stand at the start of a row.
    bool startsRow(int columns) const { return column_ == 0 || wraps(columns); }

private:
    enum class Escape { none, started, sequence };

    int width_ = 80;
    int column_ = 0;
    std::size_t rows_ = 0;
    Escape escape_ = Escape::none;
    std::string character_;  // the UTF-8 character under way
};

}  // namespace kestro::io::text

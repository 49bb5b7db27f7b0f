/*
 * Builds escape sequences as plain strings: the moves are appended to the caller's buffer, the
 * colours returned as a new string, and nothing is written to a terminal here.
 */
#include "console/ansi_sequences.h"

namespace kestro::io {

namespace {

// ANSI numbers colours red=1 green=2 blue=4; console attributes number them blue=1 green=2 red=4.
int ansiColour(int consoleColour)
{
    // Red and blue swap places and green stays; the intensity bit is dropped, so 14 gives 3.
    return ((consoleColour & 4) != 0 ? 1 : 0) | (consoleColour & 2) | ((consoleColour & 1) != 0 ? 4 : 0);
}

// ESC [ count final: a cursor move.
void appendMove(std::string& out, std::size_t count, char final)
{
    // Terminals take a count of 0 as 1, so a caller that wants no move must append nothing.
    out += "\x1b[";
    out += std::to_string(count);
    out.push_back(final);
}

}  // namespace

void appendCursorUp(std::string& out, std::size_t rows)
{
    appendMove(out, rows, 'A');
}

void appendCursorDown(std::string& out, std::size_t rows)
{
    appendMove(out, rows, 'B');
}

void appendCursorForward(std::string& out, std::size_t columns)
{
    appendMove(out, columns, 'C');
}

void appendCursorBack(std::string& out, std::size_t columns)
{
    appendMove(out, columns, 'D');
}

std::string sgrForAttribute(int attribute)
{
    const int foreground = attribute & 0x0f;
    const int background = (attribute >> 4) & 0x0f;
    // The leading 0 clears the earlier colours, so a background left out below does not linger.
    // For example, 0x1e gives ESC[0;93;44m and 0x07 gives ESC[0;37m.
    std::string sequence = "\x1b[0;";
    sequence += std::to_string(((foreground & 8) != 0 ? 90 : 30) + ansiColour(foreground));
    if (background != 0) {
        sequence += ';';
        sequence += std::to_string(((background & 8) != 0 ? 100 : 40) + ansiColour(background));
    }
    sequence += 'm';
    return sequence;
}

}  // namespace kestro::io

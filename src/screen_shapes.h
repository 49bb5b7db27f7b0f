#pragma once

#include <string_view>

#include "console/console.h"

// The shapes the screens repeat, each written once.

namespace kestro {

// A message shown for a while, then cleared away: the text as given (with a line end only if
// it has one), a pause of so many milliseconds, a clear.
void showForAWhile(std::string_view message, int milliseconds);

// Lines shown for a while, then cleared away: each line with its line end, the pause, a clear.
template <typename Lines>
void showLinesForAWhile(const Lines& lines, int milliseconds)
{
    for (const char* line : lines) {
        console().writeLine(line);
    }
    showForAWhile({}, milliseconds);
}

// A menu answered by one key, without Enter: an empty line, the menu's lines, and the cursor
// waiting after the blanks given on the line below; the key is read unechoed, then the screen
// cleared. Gives the key as a menu keeps it.
template <typename Lines>
signed char readMenuKey(const Lines& lines, std::string_view cursorBlanks)
{
    console().writeLine();
    for (const char* line : lines) {
        console().writeLine(line);
    }
    console().write(cursorBlanks);
    const auto key = static_cast<signed char>(console().readKey());
    console().clearScreen();
    return key;
}

}  // namespace kestro

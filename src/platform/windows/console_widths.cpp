/*
 * Works out a character's columns from the type Windows gives it, and installs that as the text
 * unit's width rule.
 */
#include "platform/windows/console_widths.h"

#include <string>
#include <windows.h>

#include "console/text.h"

namespace kestro::io {

namespace {

int consoleDisplayWidth(char32_t codePoint)
{
    std::wstring units;
    if (codePoint >= 0x10000) {
        // U+1F600 leaves 0xF600 here, which makes the pair 0xD83D, 0xDE00.
        const char32_t above = codePoint - 0x10000;
        units.push_back(static_cast<wchar_t>(0xD800 + (above >> 10U)));
        units.push_back(static_cast<wchar_t>(0xDC00 + (above & 0x3FFU)));
    } else {
        units.push_back(static_cast<wchar_t>(codePoint));
    }
    // GetStringTypeW fills one entry per UTF-16 unit, so a pair needs two.
    WORD types[2] = {};
    if (!GetStringTypeW(CT_CTYPE3, units.data(), static_cast<int>(units.size()), types)) {
        return 1;
    }
    // Tested before the wide flags, so nonspacing wins where both are set.
    if ((types[0] & C3_NONSPACING) != 0) {
        return 0;
    }
    return (types[0] & (C3_FULLWIDTH | C3_IDEOGRAPH)) != 0 ? 2 : 1;
}

}  // namespace

void useConsoleWidths()
{
    text::setWidthRule(&consoleDisplayWidth);
}

}  // namespace kestro::io

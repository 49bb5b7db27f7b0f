/*
 * Recognises a pseudo-terminal's pipe by its name alone: the prefix and ending are matched first,
 * then the part between is searched from its back for the terminal's number.
 */
#include "platform/windows/terminal_pipe.h"

namespace kestro::io {

namespace {

bool startsWith(std::wstring_view text, std::wstring_view start)
{
    return text.substr(0, start.size()) == start;
}

bool endsWith(std::wstring_view text, std::wstring_view end)
{
    // The size is checked first: for a shorter text the unsigned subtraction would wrap and substr
    // would throw.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool isDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

}  // namespace

bool isTerminalPipeName(std::wstring_view name)
{
    if (!startsWith(name, L"\\msys-") && !startsWith(name, L"\\cygwin-")) {
        return false;
    }
    std::wstring_view end;
    if (endsWith(name, L"-from-master")) {
        end = L"-from-master";
    } else if (endsWith(name, L"-to-master")) {
        end = L"-to-master";
    } else {
        return false;
    }
    // Between the two: the installation's id, then "-pty" and the terminal's number.
    const std::wstring_view middle = name.substr(0, name.size() - end.size());
    const std::size_t pty = middle.rfind(L"-pty");
    if (pty == std::wstring_view::npos || pty + 4 == middle.size()) {
        return false;
    }
    for (const wchar_t c : middle.substr(pty + 4)) {
        if (!isDigit(c)) {
            return false;
        }
    }
    // The prefix's own dash must stand before "-pty": "\msys-pty0-to-master" has both at index 5
    // and is refused, "\msys-1a-pty0-to-master" has 5 and 8 and passes.
    return middle.find(L'-', 1) < pty;
}

}  // namespace kestro::io

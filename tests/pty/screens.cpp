/*
 * Builds the output a test expects from text that carries one-character marks. echoed wraps typed
 * text in the echo marks; piped then drops that text along with every mark, while onTerminal keeps
 * it and turns the clear and colour marks into escape sequences.
 */
#include "screens.h"

namespace kestro::testing {

std::string echoed(std::string_view typed)
{
    return kEchoStart + std::string(typed) + "\n" + kEchoEnd;
}

std::string piped(std::string_view text)
{
    std::string shown;
    bool inEcho = false;
    for (const char c : text) {
        if (c == kEchoStart[0] || c == kEchoEnd[0]) {
            inEcho = c == kEchoStart[0];
        } else if (!inEcho && c != kClearMark[0] && (c < kMenuColour[0] || c > kWinColour[0])) {
            // Colour marks are skipped as one range, so a colour outside kMenuColour to kWinColour
            // would come through as text.
            shown += c;
        }
    }
    return shown;
}

std::string onTerminal(std::string_view text)
{
    std::string shown;
    for (const char c : text) {
        if (c == '\n') {
            shown += "\r\n";
        } else if (c == kClearMark[0]) {
            shown += "\x1b[H\x1b[2J\x1b[3J";
        } else if (c == kMenuColour[0]) {
            shown += "\x1b[0;94m";
        } else if (c == kPromptColour[0]) {
            shown += "\x1b[0;91m";
        } else if (c == kHintColour[0]) {
            shown += "\x1b[0;35m";
        } else if (c == kWinColour[0]) {
            shown += "\x1b[0;93m";
        } else if (c != kEchoStart[0] && c != kEchoEnd[0]) {
            shown += c;
        }
    }
    return shown;
}

}  // namespace kestro::testing

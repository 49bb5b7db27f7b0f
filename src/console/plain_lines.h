#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestro::io {

// The accessible mode's view of a screen line, for a player who hears the screen through a
// screen reader: the same words without the box art around them. A rule (a run of "---" or
// "===", whatever else is on it) is dropped whole, and so is a line left with nothing to say;
// a box's "||" sides, the "~~" around a signature and the blanks that place a line go. The
// words in between are kept as they are, but for two marks a screen reader makes a pause or a
// word of: the dot after a menu entry's number ("1. POLSKI" is heard "1 POLSKI", without the
// stop a sentence ends with), and the "|" between the two languages of a bilingual line (told
// as ", " instead, as the page tells it). Gives nullopt for a line that is dropped.
std::optional<std::string> plainLine(std::string_view line);

// The same for a piece of a line (written without a line end): its leading blanks are kept, as
// they part it from what the line shows before it. Gives "" for a piece that is dropped (a rule,
// or the blanks a menu leaves the cursor after).
std::string plainPiece(std::string_view piece);

}  // namespace kestro::io

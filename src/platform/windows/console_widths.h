#pragma once

namespace kestro::io {

// Installs the width rule of Windows' own character types (GetStringTypeW) for the text unit:
// combining marks take no column, ideographs and full-width forms two. It is what the score
// board's lines need to be shown as the line editor shows a typed line on the other platforms.
void useConsoleWidths();

}  // namespace kestro::io

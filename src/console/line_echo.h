#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/line_start.h"

namespace kestro::io {

// How the line editor's line is shown: on a terminal that takes escape sequences (LineDrawing)
// or on one that takes plain text only (PlainEcho). The editor picks one when it is made; each
// keeps what its screen shows of the line and appends what to write to the echo it is given.
class LineEcho {
public:
    LineEcho() = default;
    LineEcho(const LineEcho&) = delete;
    LineEcho& operator=(const LineEcho&) = delete;
    virtual ~LineEcho() = default;

    // A new line: the screen shows nothing of it yet, the cursor standing where it starts.
    virtual void startLine(const LineStart& start) = 0;
    // The screen was painted again up to the line's start: the line is to be shown again whole.
    virtual void repainted(const LineStart& start) = 0;

    // The line changed from position (a character's start) on.
    virtual void changedFrom(std::size_t position) = 0;
    // What the screen shows is to be brought up to date from position or before already.
    virtual bool isStaleAt(std::size_t position) const = 0;

    // Brings the screen up to date: the line as it is now, the cursor before the byte cursor (a
    // character's start).
    virtual void show(std::string_view line, std::size_t cursor, const LineStart& start, std::string& echo) = 0;
    // The line finished: shown whole, then the cursor taken to the start of the row after it.
    virtual void finish(std::string_view line, const LineStart& start, std::string& echo) = 0;
    // The terminal is now width by height: the line placed (start) and shown again for it.
    virtual void resize(std::string_view line, std::size_t cursor, LineStart& start, int width, int height,
                        std::string& echo) = 0;
};

}  // namespace kestro::io

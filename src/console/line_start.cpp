/*
 * Works out the column a typed line starts in and the prompt rows to draw again with it. Both
 * begin calls store their input and hand over to place(), which can so run again for another size;
 * keepPlaced() only adjusts the last placing. After a prompt that filled its row, column 0 holds
 * once wrapAfterPrompt() has moved the cursor.
 */
#include "console/line_start.h"

#include <algorithm>
#include <cstddef>

#include "console/line_layout.h"

namespace kestro::io {

void LineStart::beginAt(int startColumn, int width, int height)
{
    afterPrompt_ = false;
    promptText_.clear();
    givenColumn_ = startColumn;
    place(width, height);
}

void LineStart::beginAfter(std::string_view prompt, int width, int height)
{
    afterPrompt_ = true;
    promptText_.assign(prompt);
    place(width, height);
}

void LineStart::place(int width, int height)
{
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    prompt_ = LinePrompt{};
    waitingToWrap_ = false;
    if (!afterPrompt_) {
        column_ = std::clamp(givenColumn_, 0, width_ - 1);
        placedColumn_ = column_;
        return;
    }
    // The prompt's last row is kept with the escape sequences (colours) written before it.
    PromptLayout laidOut = layOutPrompt(promptText_, width_);
    waitingToWrap_ = laidOut.waitingToWrap;
    column_ = waitingToWrap_ ? 0 : laidOut.endColumn;
    placedColumn_ = column_;
    prompt_.lastRow = laidOut.rows.back();
    if (column_ == 0) {
        // The rows above the line's own: the prompt's last one too, where the prompt filled it.
        if (!waitingToWrap_) {
            // The line itself starts on this row, which lastRow already holds.
            laidOut.rows.pop_back();
        }
        // With height 24 and 30 rows, the last 23 are kept; with height 1, none.
        const std::size_t kept = std::min(laidOut.rows.size(), static_cast<std::size_t>(height_ - 1));
        prompt_.rowsAbove.assign(laidOut.rows.end() - static_cast<std::ptrdiff_t>(kept), laidOut.rows.end());
    }
}

void LineStart::keepPlaced(int width, int height)
{
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    // placedColumn_ stays unchanged: placed at 20, a width of 10 gives 9, and 80 gives 20 again.
    column_ = std::min(placedColumn_, width_ - 1);
    prompt_.rowsAbove.clear();
    if (column_ != placedColumn_) {
        prompt_.lastRow.clear();
    }
    waitingToWrap_ = false;
}

void LineStart::wrapAfterPrompt(std::string& echo)
{
    if (waitingToWrap_) {
        echo += "\r\n";
        waitingToWrap_ = false;
        prompt_.lineStartsWrapped = true;
    }
}

}  // namespace kestro::io

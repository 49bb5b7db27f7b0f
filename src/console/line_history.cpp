/*
 * Keeps a bounded queue of entered lines and walks it by index, the index one past the newest
 * standing for the line still being typed.
 */
#include "console/line_history.h"

#include <utility>

namespace kestro::io {

void LineHistory::keep(const std::string& line)
{
    if (line.empty() || line.size() > kLongestLine || (!lines_.empty() && lines_.back() == line)) {
        return;
    }
    lines_.push_back(line);
    bytes_ += line.size();
    // The line just added always survives this: it is at most 64 KiB, within the 1 MiB limit.
    while (lines_.size() > kMostLines || bytes_ > kMostBytes) {
        bytes_ -= lines_.front().size();
        lines_.pop_front();
    }
}

void LineHistory::startWalk()
{
    position_ = lines_.size();
    unfinished_.clear();
}

bool LineHistory::older(std::string& line)
{
    if (position_ == 0) {
        return false;
    }
    walkTo(position_ - 1, line);
    return true;
}

bool LineHistory::newer(std::string& line)
{
    if (position_ >= lines_.size()) {
        return false;
    }
    walkTo(position_ + 1, line);
    return true;
}

void LineHistory::walkTo(std::size_t position, std::string& line)
{
    // With three lines kept, position 3 is the typed line: going to 2 sets it aside, coming back
    // restores it. Changes made to a recalled line are lost on the next step.
    if (position_ == lines_.size()) {
        unfinished_ = std::move(line);
    }
    position_ = position;
    if (position == lines_.size()) {
        line = std::move(unfinished_);
        unfinished_.clear();
    } else {
        line = lines_[position];
    }
}

}  // namespace kestro::io

#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace kestro::io {

// The lines entered earlier, which Up and Down walk while a new line is typed: the newest last,
// the line being typed coming back after the newest. An empty line, one the same as the newest
// and one longer than kLongestLine are not kept; the oldest go once there are more than
// kMostLines, or more than kMostBytes in all.
class LineHistory {
public:
    static constexpr std::size_t kMostLines = 50;
    static constexpr std::size_t kLongestLine = std::size_t{64} * 1024;
    static constexpr std::size_t kMostBytes = std::size_t{1024} * 1024;

    void keep(const std::string& line);

    // A new line is typed: the walk starts after the newest line.
    void startWalk();
    // The line before, or after, the one shown in line, put in its place (the line being typed
    // is kept aside meanwhile). False, line untouched, where there is none.
    bool older(std::string& line);
    bool newer(std::string& line);

private:
    void walkTo(std::size_t position, std::string& line);

    std::deque<std::string> lines_;
    std::size_t bytes_ = 0;
    std::size_t position_ = 0;
    std::string unfinished_;  // the line being typed while earlier ones are shown
};

}  // namespace kestro::io

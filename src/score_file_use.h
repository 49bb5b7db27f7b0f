#pragma once

#include <cstdint>
#include <memory>

namespace kestro::score_file {

// One use of the score file (a read, an append, a delete) lives inside one of these. While it
// lives, the platform keeps the other copies of this program that share the file off it: a
// reader never sees a record half written and writers take turns. A file that cannot be opened
// or locked is used without the lock. Each platform folder's score_file_lock.cpp says how it
// does this; constructing and ending a use is all a platform adds to the score file.
class ScoreFileUse {
public:
    // Reading shares the file with other readers; appending (which creates the file if it is
    // missing) and removing have it to themselves.
    enum class Access { read, append, remove };
    explicit ScoreFileUse(Access access);
    ~ScoreFileUse();
    ScoreFileUse(const ScoreFileUse&) = delete;
    ScoreFileUse& operator=(const ScoreFileUse&) = delete;

    // Cuts the file back to the given length, taking back what a failed write left.
    void cutTo(std::uint64_t length);

private:
    // What the platform holds for the length of the use: a locked descriptor, a locked handle,
    // a lock of the browser's.
    struct Hold;
    std::unique_ptr<Hold> hold_;
};

}  // namespace kestro::score_file

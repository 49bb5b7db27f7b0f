#pragma once

#include <cstdint>

namespace kestro::score_file {

// One use of the score file (a read, an append, a delete) lives inside one of these. On POSIX it
// holds a lock shared by every copy of this program on the file: a read lock for reading, a
// write lock for changing, so a reader never sees a record half written and writers take turns.
// A file that cannot be opened or locked is used without the lock. Constructing and ending it
// is all a platform adds to a use of the file.
class ScoreFileUse {
public:
    // Reading takes the read lock; appending (which creates the file if it is missing) and
    // removing take the write lock.
    enum class Access { read, append, remove };
    explicit ScoreFileUse(Access access);
    ~ScoreFileUse();
    ScoreFileUse(const ScoreFileUse&) = delete;
    ScoreFileUse& operator=(const ScoreFileUse&) = delete;

    // Cuts the file back to the given length, taking back what a failed write left.
    void cutTo(std::uint64_t length);

private:
#ifdef _WIN32
    void* handle_;
#else
    int descriptor_ = -1;
#endif
};

}  // namespace kestro::score_file

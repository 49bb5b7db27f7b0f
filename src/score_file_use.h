#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kestro::score_file {

// One use of the score file (a read, an append, a delete) lives inside one of these. Once it has
// its turn, and for as long as it lives, the platform keeps the other copies of this program
// that share the file off it: a reader never sees a record half written and writers take turns.
// Each platform folder's score_file_lock.cpp says how it does this; constructing a use, taking
// its turn, beginning its change and ending it is all a platform adds to the score file.
class ScoreFileUse {
public:
    // Reading shares the file with other readers; appending (which creates the file if it is
    // missing) and removing have it to themselves.
    enum class Access { read, append, remove };
    explicit ScoreFileUse(Access access);
    ~ScoreFileUse();
    ScoreFileUse(const ScoreFileUse&) = delete;
    ScoreFileUse& operator=(const ScoreFileUse&) = delete;

    // Tries once, without waiting, to take this use's turn: true once it has it, and also when
    // there is no turn to take (no file, or one that cannot be locked, is used as it is); false
    // while another copy has the file.
    bool takeTurn();

    // Once the turn is taken: the name to open the file stream on, which leads to the very file
    // the turn was taken on. Empty when that is no plain file (a pipe, a device, a folder) or
    // there is none: such a file is neither read nor written.
    const std::string& streamName() const;

    // The use goes on to change the file (what it reads first comes before): from here to its
    // end the change is made whole, whatever signal comes meanwhile.
    void beginChange();

    // Cuts the file back to the given length, taking back what a failed write left; the other
    // copies are still kept off, also after the file stream on it was closed.
    void cutTo(std::uint64_t length);

private:
    // What the platform holds for the length of the use: a locked descriptor, a locked handle,
    // a lock of the browser's.
    struct Hold;
    std::unique_ptr<Hold> hold_;
};

}  // namespace kestro::score_file

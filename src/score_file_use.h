#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// What each platform adds to the score file (score_file.h): one use of a file under a lock that
// every copy of the program respects, and the few plain file operations its journal needs. Each
// platform folder's score_file_use.cpp implements this header and nothing else of the file.
namespace kestro::score_file {

// The line end of the platform's text files.
extern const std::string_view kLineEnd;

// Why a file could not be opened, written or removed, as the player is told it.
enum class Failure { none, permission, readOnly, full, tooLarge, notAFile, other };

// Which file a name led to and how it stood: the same stamp later means the same file, unchanged.
struct Stamp {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint64_t size = 0;
    std::int64_t changed = 0;  // the time of its last change, as fine as the platform keeps it
    bool operator==(const Stamp& other) const
    {
        return device == other.device && file == other.file && size == other.size && changed == other.changed;
    }
    bool operator!=(const Stamp& other) const { return !(*this == other); }
    bool sameFile(const Stamp& other) const { return device == other.device && file == other.file; }
};

// One use of a file (a read, an append, a change) lives inside one of these. Once it has its
// turn, and for as long as it lives, the other copies of the program that share the file are
// kept off it: a reader never sees a record half written and writers take turns. Every read and
// write goes through what holds the turn, so it is the file the turn was taken on, whatever its
// name leads to meanwhile.
class ScoreFileUse {
public:
    // Reading shares the file with other readers; appending (which creates the file if it is
    // missing) and changing have it to themselves.
    enum class Access { read, append, change };
    ScoreFileUse(std::string name, Access access);
    ~ScoreFileUse();
    ScoreFileUse(const ScoreFileUse&) = delete;
    ScoreFileUse& operator=(const ScoreFileUse&) = delete;

    // Tries once, without waiting, to take this use's turn: true once it has it, and also when
    // there is no turn to take (no file, or one that cannot be locked, is used as it is); false
    // while another copy has the file.
    bool takeTurn();

    // Once the turn is taken: whether a plain file is held, and if not, why (none: there is no
    // file of that name; notAFile: a folder, a pipe, a device, which are neither read nor written).
    bool holdsFile() const;
    Failure openFailure() const;

    // Of the file held.
    std::optional<Stamp> stamp() const;
    // Reads at most size bytes from offset; 0 at the end of the file, nullopt on an error.
    std::optional<std::size_t> readAt(std::uint64_t offset, char* bytes, std::size_t size);
    // Writes the bytes, then the more bytes, at the end of the file, in as few writes as it takes.
    Failure append(std::string_view bytes, std::string_view more = {});
    // Cuts the file back to the given length.
    bool cutTo(std::uint64_t length);
    // Has what was written reach the disk before anything that depends on it (a rolled back
    // record, before its journal goes).
    void flushToDisk();
    // Removes the file held from its folder.
    Failure removeFile();

    // The use goes on to change the file (what it reads first comes before): from here to its
    // end the change is made whole, whatever signal comes meanwhile.
    void beginChange();

private:
    // What the platform holds for the length of the use: a locked descriptor, a locked handle.
    struct Hold;
    std::unique_ptr<Hold> hold_;
};

// The stamp of the file a name leads to, looked at without a turn: how a use waiting for its turn
// sees that the copy that has the file is at work on it.
std::optional<Stamp> stampOf(const std::string& name);

// A small file beside the score file, created anew with the pieces' bytes one after another and
// on the disk when this returns (a journal is there before its record's first byte is written, so
// that even the machine gone leaves none of a record without its journal); fails if the name is
// taken.
Failure writeNewFile(const std::string& name, std::initializer_list<std::string_view> pieces);
// The whole of a small file; nullopt if there is none or it cannot be read.
std::optional<std::string> readSmallFile(const std::string& name);
void removeSmallFile(const std::string& name);

}  // namespace kestro::score_file

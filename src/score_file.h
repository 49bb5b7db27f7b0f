#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "score_file_use.h"

// The score file, all of it but the platform's lock (score_file_use.h): its name and its
// journal's, the record's format, reading the board's lines, appending a record, deleting.
namespace kestro::score_file {

// One record per line, "nick: attempts", in the working directory. A last line without a line
// end (as many editors save a file) is a record like the others.
inline constexpr const char* kName = "score.txt";

// A win's journal: for the moment of its append, where the record starts and the record's bytes.
// One left behind by a copy that died halfway (killed, a crash, the machine gone) names the torn
// part, and the next use of the file cuts exactly that part away, then removes the journal.
inline constexpr const char* kJournalName = "score.txt-journal";

// The board shows the first ten lines, each cut to this many bytes (at a character's start):
// plenty for any record, and the board's memory stays the same whatever the file holds.
inline constexpr std::size_t kShownLines = 10;
inline constexpr std::size_t kKeptLineBytes = 4096;
using Lines = std::array<std::string, kShownLines>;

// Each use waits at most this long for its turn: no copy at work keeps the file longer, so one
// that does is stopped or stuck there.
inline constexpr int kBusyAfterMs = 3000;

// The program's one stream on the score file (the main state's `file`): bound to a use of the
// file right before it reads or writes and unbound right after, it reads and writes through what
// holds that use's turn.
class Stream : public std::iostream {
public:
    Stream();
    // Reading ends at readEnd; a bind clears what earlier uses left of the stream's state.
    void open(ScoreFileUse& use, std::uint64_t readEnd);
    // Writes what was put to the stream, then unbinds it.
    void close();
    bool is_open() const { return buffer_.bound(); }
    // Why the last write since the stream was opened failed, or none.
    Failure writeFailure() const { return buffer_.writeFailure(); }

private:
    class Buffer : public std::streambuf {
    public:
        void bind(ScoreFileUse* use, std::uint64_t end);
        // What the last write's failure was stays known.
        void unbind();
        bool bound() const { return use_ != nullptr; }
        Failure writeFailure() const { return writeFailure_; }

    protected:
        int_type underflow() override;
        std::streamsize xsputn(const char* bytes, std::streamsize size) override;
        int_type overflow(int_type byte) override;
        int sync() override;

    private:
        // Writes what is gathered, then more, and gathers anew.
        bool writeGathered(std::string_view more = {});

        ScoreFileUse* use_ = nullptr;
        std::uint64_t end_ = 0;
        std::uint64_t position_ = 0;
        std::array<char, std::size_t{64} * 1024> read_{};
        // A record up to this long is gathered and goes out in one write; a longer one's long
        // part goes out from where it is held, never copied.
        std::array<char, 1024> gathered_{};
        Failure writeFailure_ = Failure::none;
    };
    Buffer buffer_;
};

// What became of a use of the file: done; given up because another copy kept the file for all
// of kBusyAfterMs; failed (the reason in the Result); or, for a delete, the file was no longer
// the one the board showed.
enum class Outcome { done, busy, failed, changed };
struct Result {
    Outcome outcome = Outcome::done;
    Failure failure = Failure::none;
};

// Appends one record on a line of its own, whole or not at all: a torn record a journal names
// is cut away first, a last line without its line end gets one, a record that cannot be
// written whole is taken back. Failed when the file cannot be created or written.
Result appendRecord(Stream& file, const std::string& nick, int attempt);

// The first ten lines, without their line ends (LF or CR LF); lines the file does not have are
// empty. No lines if there is no plain file of that name or it cannot be read. The stamp tells
// a delete whether the file is still the one shown.
struct Board {
    Outcome outcome = Outcome::done;
    std::optional<Lines> lines;
    Stamp shown;
};
Board readFirstLines(Stream& file);

// Deletes the file if it is the one the board showed and unchanged since; changed otherwise.
Result remove(const Stamp& shown);

// A failure's reason in a few words, in the game's Polish (without its letters) and English.
struct Reason {
    const char* polish;
    const char* english;
};
Reason reasonFor(Failure failure);

}  // namespace kestro::score_file

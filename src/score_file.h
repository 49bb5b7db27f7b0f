#pragma once

#include <array>
#include <cstddef>
#include <fstream>
#include <optional>
#include <string>

namespace kestro::score_file {

// The score file: one record per line, "nick: attempts", in the working directory.
inline constexpr const char* kName = "score.txt";

// The board shows the first ten lines, each cut to this many bytes: plenty for any record,
// and the board's memory stays the same whatever the file holds.
inline constexpr std::size_t kShownLines = 10;
inline constexpr std::size_t kKeptLineBytes = 4096;
using Lines = std::array<std::string, kShownLines>;

// What became of a use of the file: done (a record that could not be written is lost quietly,
// a file that is not there is no file), or given up because another copy of the program kept
// the file to itself for kBusyAfterMs (stopped or stuck there, as no use takes that long).
enum class Outcome { done, busy };
inline constexpr int kBusyAfterMs = 3000;

// Appends one record, whole or not at all: a file whose last line lacks its line end gets one
// first, so the record never joins that line; a record that cannot be written whole (a full disk,
// a file size limit) is taken back. A file that cannot be opened or written, or that is no plain
// file (a pipe, a device), loses the record quietly.
Outcome appendRecord(std::fstream& file, const std::string& nick, int attempt);

// The first ten lines, without their line ends (LF or CR LF); lines the file does not have are
// empty. None if there is no plain file of that name or it cannot be read.
struct FirstLines {
    Outcome outcome = Outcome::done;
    std::optional<Lines> lines;
};
FirstLines readFirstLines(std::fstream& file);

// Deletes the file; a failure goes unnoticed.
Outcome remove();

}  // namespace kestro::score_file

#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "score_file_use.h"

// The score file's plain file operations on POSIX descriptors, with the reason of a failure as
// the player is told it. Shared by every build with POSIX files: the terminal's and the page's
// (emscripten), which differ only in how a use keeps the other copies off the file.
namespace kestro::score_file::descriptors {

// Why a call that set errno failed; none for a file that is not there.
Failure failureOf(int error);
// Why the call that just set errno failed, never none.
Failure failed();

bool isPlainFile(int descriptor);
std::optional<Stamp> stampOfDescriptor(int descriptor);
std::optional<std::size_t> readAt(int descriptor, std::uint64_t offset, char* bytes, std::size_t size);
// Writes all of the pieces' bytes at the end of the file, one after another, each from where it
// is held.
Failure append(int descriptor, std::initializer_list<std::string_view> pieces);
bool cutTo(int descriptor, std::uint64_t length);

}  // namespace kestro::score_file::descriptors

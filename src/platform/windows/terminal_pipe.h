#pragma once

#include <string_view>

namespace kestro::io {

// True if a pipe of this name, as the system names it (GetFileInformationByHandleEx's
// FileNameInfo), is one end of a Cygwin or MSYS2 pseudo-terminal, which mintty (Git Bash's
// window) gives the programs it starts in place of a console: "\msys-<id>-pty<n>-from-master"
// for the input, "\cygwin-<id>-pty<n>-to-master" for the output, and so on.
bool isTerminalPipeName(std::wstring_view name);

}  // namespace kestro::io

#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <windows.h>

namespace kestro::io {

// The most written at once.
inline constexpr DWORD kWriteChunk = 1U << 16;

// Writes the text a chunk at a time through write, a call of WriteFile's or WriteConsoleW's
// shape, until all of it is out or the output is gone.
template <typename Char, typename Write>
void writeInChunks(std::basic_string_view<Char> text, Write write)
{
    while (!text.empty()) {
        const auto size = static_cast<DWORD>(std::min<std::size_t>(text.size(), kWriteChunk));
        DWORD written = 0;
        if (write(text.data(), size, &written) == 0 || written == 0) {
            return;  // output is gone; there is no one left to tell
        }
        text.remove_prefix(written);
    }
}

}  // namespace kestro::io

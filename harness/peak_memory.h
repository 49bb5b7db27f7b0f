#pragma once

#include <fstream>
#include <string>
#include <sys/types.h>

namespace kestro::testing {

// All the program may hold at once whatever its input and its score file, sanitizers included:
// far less than the long lines and files the tests give it.
inline constexpr long kFlatPeakKilobytes = 24L * 1024;

// The most memory a running program has held since it started (VmHWM), in KiB, or -1 once it is
// gone. Read while it runs: the wait status's usage would also count the test's own memory,
// which the program shared before it started.
inline long peakKilobytes(pid_t program)
{
    std::ifstream status("/proc/" + std::to_string(program) + "/status");
    for (std::string field; status >> field;) {
        if (field == "VmHWM:") {
            long kilobytes = -1;
            status >> kilobytes;
            return kilobytes;
        }
    }
    return -1;
}

}  // namespace kestro::testing

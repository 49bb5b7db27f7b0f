#pragma once

#include "process_state.h"

namespace kestro::testing {

// All the program may hold at once whatever its input and its score file, sanitizers included:
// far less than the long lines and files the tests give it. Its peak is peakKilobytes()
// (process_state.h).
inline constexpr long kFlatPeakKilobytes = 24L * 1024;

}  // namespace kestro::testing

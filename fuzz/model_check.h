#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The model checks of the console layer's pure classes. Each takes one input in its target's
// format (see the comment at the top of its file) and checks the class against a plain model of
// it; a rule broken throws RuleBroken. The libFuzzer targets (fuzz_entry.cpp) run them on what
// libFuzzer makes, and the tests (tests/model_check_test.cpp) on the corpus in fuzz/corpus/ and
// on inputs made from a fixed start value, with any compiler.
namespace kestro::fuzz {

struct RuleBroken : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline void check(bool holds, std::string_view what)
{
    if (!holds) {
        throw RuleBroken(std::string(what));
    }
}

// checkLineChannel, checkKeyDecoder, ...: one for each target of targets.def.
#define KESTRO_FUZZ_TARGET(name, Class, className) void check##Class(const std::uint8_t* data, std::size_t size);
#include "targets.def"
#undef KESTRO_FUZZ_TARGET

}  // namespace kestro::fuzz

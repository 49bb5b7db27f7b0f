// The libFuzzer entry point of one fuzz target: KESTRO_FUZZ_CHECK names its model check and
// KESTRO_FUZZ_CLASS the class it checks. A broken rule aborts, so that libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "model_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        kestro::fuzz::KESTRO_FUZZ_CHECK(data, size);
    } catch (const kestro::fuzz::RuleBroken& broken) {
        std::fprintf(stderr, "%s broke a rule: %s\n", KESTRO_FUZZ_CLASS, broken.what());
        std::abort();
    }
    return 0;
}

#include "model_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"

// The fuzz targets' model checks on every build, with any compiler: each target's corpus
// (fuzz/corpus/) replayed, and a few thousand inputs made from a fixed start value, drawn
// from the pieces its format gives meaning to, so that the same run finds the same fault.
namespace kestro::testing {
namespace {

using Random = std::mt19937;
using Pieces = std::vector<std::string>;

std::size_t below(Random& random, std::size_t bound)
{
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
}

char anyByte(Random& random)
{
    return static_cast<char>(below(random, 256));
}

// Up to most pieces, each one of pieces or, now and then, any byte at all.
std::string drawn(Random& random, const Pieces& pieces, std::size_t most)
{
    std::string bytes;
    for (std::size_t count = below(random, most + 1); count > 0; --count) {
        bytes += below(random, 10) == 0 ? std::string(1, anyByte(random)) : pieces[below(random, pieces.size())];
    }
    return bytes;
}

// A byte that counts up to most, then that many bytes of any value.
std::string counted(Random& random, std::size_t most)
{
    const std::size_t count = below(random, most + 1);
    std::string bytes(1, static_cast<char>(count));
    for (std::size_t i = 0; i < count; ++i) {
        bytes += anyByte(random);
    }
    return bytes;
}

// Typed text for the number, word, line and character reads of the line channel.
// clang-format off
const Pieces kTypedText = {"0",  "1",  "7",   "9",       "-",          "+",           " ",          "\t",
                           "\n", "\r", "\r\n", "\v",     "x",          "ab",          "2147483647", "2147483648",
                           "-2147483648", "99999999999", "000012", "\xff", std::string(1, '\0'), "\xc5\x82"};
// clang-format on

// Byte 0 the script's length, then the script of reads, then the typed bytes.
std::string inputForLineChannel(Random& random)
{
    return counted(random, 24) + drawn(random, kTypedText, 30);
}

// Keys as terminals send them, their parts, UTF-8 characters whole, cut short and malformed.
// clang-format off
const Pieces kKeyBytes = {
    "\x1b",      "[",          "O",          "~",          ";",        "1",          "3",          "9",
    "A",         "D",          "H",          "P",          "a",        "\r",         "\x7f",       "\x1b[A",
    "\x1b[1;5C", "\x1b[3~",    "\x1b[15~",   "\x1b[24~",   "\x1b[25~", "\x1b[99~",   "\x1b[007~",  "\x1b[[A",
    "\x1bOP",    "\x1bOD",     "\x1b[200~",  "\xc5\x82",   "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xc5", "\xe2\x82",
    "\xf0\x9f",  "\xc2\x9f",   "\xc2\x9b",   "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80", "\x80", "\xff"};
// clang-format on

// Byte 0 how many timing bytes follow, then they, then the key bytes.
std::string inputForKeyDecoder(Random& random)
{
    return counted(random, 16) + drawn(random, kKeyBytes, 40);
}

// Text, the editing keys in the forms terminals send, C1 controls and broken UTF-8, and the
// commands of the line editor's input (0xFE and a byte: the gap after a key, a resize, a repaint,
// a look at the screen).
// clang-format off
const Pieces kEditing = {
    "a",        "b",        "z",        "0",        "9",        " ",        "word ",    "\xc5\x82",
    "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xc2\x9f", "\xc2\x85", "\xc2\xa0", "\x80",   "\x9b",     "\xff",
    "\xc5",     "\r",       "\n",       "\x7f",     "\x08",     "\x01",     "\x05",     "\x04",
    "\x15",     "\x17",     "\x1b",     "\x1b[D",   "\x1b[C",   "\x1b[A",   "\x1b[B",   "\x1b[H",
    "\x1b[F",   "\x1b[3~",  "\x1bOD",   "\x1bOH",   "\x1b[1~",  "\x1b[4~",  "\x1b[2~",  "\t",
    "\xfe\x08", "\xfe\x04", "\xfe\x02", "\xfe\x03", "\xfe\x05", "\xfe\x1d", "\xfe\x41", "\xfe\x9d"};
// clang-format on

// Byte 0 the width, byte 1 the prompt's length and how the echo is taken, then the typing.
std::string inputForLineEditor(Random& random)
{
    std::string input{anyByte(random), anyByte(random)};
    return input + drawn(random, kEditing, 60);
}

// Texts as the game writes them: characters, line ends, tabs, colours and other sequences.
// clang-format off
const Pieces kScreenText = {"a",     "xyz",  "\r",     "\n",    "\t",   "\b",         "\x1b[31m",
                            "\x1b[K", "\x1b", "\x1b(B", "\x07",  "\xc5\x82", "\xe2\x82", "0123456789"};
// clang-format on

// Steps: a clear, a colour, a text, or a long text that repeats its bytes to half the record's
// limit. One input in eight has enough long texts to go past the limit and be cut.
std::string inputForScreenRecord(Random& random)
{
    const bool pastTheLimit = below(random, 8) == 0;
    std::string input;
    for (std::size_t steps = 1 + below(random, 16); steps > 0; --steps) {
        const std::size_t step = below(random, 10);
        if (step == 0 && !pastTheLimit) {
            input += static_cast<char>(4 * below(random, 64));
        } else if (step < 4) {
            input += static_cast<char>(1 + 4 * below(random, 64));
            input += anyByte(random);
        } else {
            std::string text = drawn(random, kScreenText, 6).substr(0, 31);
            input += static_cast<char>(pastTheLimit && step >= 6 ? 3 : 2);
            input += static_cast<char>(text.size());
            input += text;
        }
    }
    return input;
}

struct Target {
    const char* name;  // of the fuzz target and its corpus folder
    void (*check)(const std::uint8_t* data, std::size_t size);
    std::string (*generate)(Random& random);
};

// Every target of fuzz/targets.def, its inputs made by inputForCLASS above.
const std::vector<Target> kTargets = {
#define KESTRO_FUZZ_TARGET(name, Class, className) {#name, fuzz::check##Class, inputFor##Class},
#include "targets.def"
#undef KESTRO_FUZZ_TARGET
};

// Inputs made per target: about a second's work with the sanitizers.
constexpr int kGeneratedInputs = 3000;
constexpr Random::result_type kStartValue = 20161218;

// Nothing if the check holds on input, otherwise the broken rule and the input as a C string.
std::string brokenRule(const Target& target, const std::string& input)
{
    try {
        target.check(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    } catch (const fuzz::RuleBroken& broken) {
        return std::string(broken.what()) + "\non the input " + ::testing::PrintToString(input);
    } catch (const std::exception& thrown) {
        // Under libFuzzer the same input ends the target.
        return std::string("the check threw: ") + thrown.what() + "\non the input " + ::testing::PrintToString(input);
    }
    return {};
}

class ModelCheck : public ::testing::TestWithParam<Target> {};

TEST_P(ModelCheck, HoldsOnTheCorpus)
{
    const Target& target = GetParam();
    const std::filesystem::path folder = std::filesystem::path(KESTRO_FUZZ_CORPUS) / target.name;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no corpus in " << folder;
    for (const auto& file : files) {
        std::ifstream stream(file, std::ios::binary);
        const std::string input{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        EXPECT_EQ(brokenRule(target, input), "") << file.filename();
    }
}

TEST_P(ModelCheck, HoldsOnInputsMadeFromAFixedStartValue)
{
    const Target& target = GetParam();
    Random random(kStartValue);
    for (int made = 0; made < kGeneratedInputs; ++made) {
        const std::string broken = brokenRule(target, target.generate(random));
        ASSERT_EQ(broken, "") << "input " << made;
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzzed, ModelCheck, ::testing::ValuesIn(kTargets), CaseName());

}  // namespace
}  // namespace kestro::testing

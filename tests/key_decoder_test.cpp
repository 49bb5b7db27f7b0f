#include "console/key_decoder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"

namespace kestro::io {
namespace {

// Feeds the bytes of one burst, then says that nothing more came.
std::vector<int> decode(const std::string& bytes)
{
    KeyDecoder decoder;
    std::vector<int> keys;
    for (const char byte : bytes) {
        decoder.feed(static_cast<unsigned char>(byte));
    }
    decoder.finish();
    while (const auto key = decoder.nextKey()) {
        keys.push_back(*key);
    }
    return keys;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> keys;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class KeyDecoding : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecoding, GivesConsoleCodes)
{
    EXPECT_EQ(decode(GetParam().bytes), GetParam().keys);
}

constexpr int kCursor = KeyDecoder::kCursorPrefix;
constexpr int kFunction = KeyDecoder::kFunctionPrefix;

const Case kCases[] = {
    {"PlainKey", "1", {'1'}},
    {"SeveralPlainKeys", "2#", {'2', '#'}},
    {"Enter", "\n", {'\n'}},
    {"Nul", std::string(1, '\0'), {0}},
    {"HighByte", "\xe9", {0xe9}},
    {"EscapeAlone", "\x1b", {27}},
    {"EscapeThenKey", "\x1b" "1", {27, '1'}},
    {"TwoEscapes", "\x1b\x1b", {27, 27}},
    {"EscapeBracketAlone", "\x1b[", {27, '['}},
    {"Up", "\x1b[A", {kCursor, 72}},
    {"Down", "\x1b[B", {kCursor, 80}},
    {"Right", "\x1b[C", {kCursor, 77}},
    {"Left", "\x1b[D", {kCursor, 75}},
    {"UpApplicationMode", "\x1bOA", {kCursor, 72}},
    {"HomeAndEnd", "\x1b[H\x1b[F", {kCursor, 71, kCursor, 79}},
    {"Delete", "\x1b[3~", {kCursor, 83}},
    {"PageDown", "\x1b[6~", {kCursor, 81}},
    {"F1", "\x1bOP", {kFunction, 59}},
    {"F5", "\x1b[15~", {kFunction, 63}},
    {"F10", "\x1b[21~", {kFunction, 68}},
    {"F12", "\x1b[24~", {kCursor, 134}},
    {"CtrlUp", "\x1b[1;5A", {kCursor, 72}},
    {"UnknownSequenceIsStillTwoCodes", "\x1b[Z", {kCursor, 'Z'}},
    {"ArrowThenKey", "\x1b[A1", {kCursor, 72, '1'}},
    {"BrokenSequence", "\x1b[1\n", {27, '[', '1', '\n'}},
    {"OverlongSequenceIsCut", "\x1b[" + std::string(30, '1') + "~", [] {
         std::vector<int> keys{27, '['};
         keys.insert(keys.end(), 14, '1');
         keys.insert(keys.end(), 16, '1');
         keys.push_back('~');
         return keys;
     }()},
};

INSTANTIATE_TEST_SUITE_P(Table, KeyDecoding, ::testing::ValuesIn(kCases),
                         kestro::testing::CaseName());

TEST(KeyDecoder, WaitsForTheRestOfASequence)
{
    KeyDecoder decoder;
    decoder.feed(0x1b);
    EXPECT_TRUE(decoder.awaitingMore());
    EXPECT_EQ(decoder.nextKey(), std::nullopt);
    decoder.feed('[');
    EXPECT_TRUE(decoder.awaitingMore());
    decoder.feed('A');
    EXPECT_FALSE(decoder.awaitingMore());
    EXPECT_EQ(decoder.nextKey(), kCursor);
    EXPECT_EQ(decoder.nextKey(), 72);
    EXPECT_EQ(decoder.nextKey(), std::nullopt);
}

}  // namespace
}  // namespace kestro::io

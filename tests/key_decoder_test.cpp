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
    {"LinuxConsoleF1", "\x1b[[A", {kFunction, 59}},
    {"LinuxConsoleF5", "\x1b[[E", {kFunction, 63}},
    {"LinuxConsolePrefixBroken", "\x1b[[1", {27, '[', '[', '1'}},
    {"NumberBeyondIntIsNoKey", "\x1b[4294967298~", {kCursor, '~'}},
    {"NumberJustBeyondIntIsNoKey", "\x1b[2147483650~", {kCursor, '~'}},
    {"PolishLetterIsOneKey", "\xc4\x85", {0xc4}},
    {"DotlessIDoesNotPassForDigitOne", "\xc4\xb1", {0xc4}},
    {"ThreeByteCharacter", "\xe2\x82\xac", {0xe2}},
    {"FourByteCharacter", "\xf0\x9f\x98\x80", {0xf0}},
    {"CharacterThenKey", "\xc5\x82" "1", {0xc5, '1'}},
    {"CutCharacterGivesItsBytes", "\xe2\x82", {0xe2, 0x82}},
    {"CharacterBrokenByAKey", "\xc4" "1", {0xc4, '1'}},
    {"CharacterBrokenByAnArrow", "\xc4\x1b[A", {0xc4, kCursor, 72}},
    {"LoneContinuationByte", "\x85", {0x85}},
    {"OverlongForm", "\xc0\x80", {0xc0, 0x80}},
    {"OverlongThreeByteForm", "\xe0\x80\x80", {0xe0, 0x80, 0x80}},
    {"Surrogate", "\xed\xa0\x80", {0xed, 0xa0, 0x80}},
    {"BeyondTheLastCodePoint", "\xf4\x90\x80\x80", {0xf4, 0x90, 0x80, 0x80}},
    {"ByteThatLeadsNothing", "\xf5\x80", {0xf5, 0x80}},
    {"EscapeThenCharacter", "\x1b\xc4\x85", {27, 0xc4}},
    {"SequenceBrokenByCharacter", "\x1b[\xc4\x85", {27, '[', 0xc4}},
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

// The menus keep a key as a signed char and compare it with ASCII keys. Every character from
// U+0080 up is typed in one stream: each must give one key, negative as a signed char.
TEST(KeyDecoder, NoCharacterPassesForAnAsciiKey)
{
    std::string typed;
    std::size_t characters = 0;
    for (char32_t point = 0x80; point <= 0x10ffff; ++point) {
        if (point >= 0xd800 && point <= 0xdfff) {
            continue;
        }
        if (point < 0x800) {
            typed += {static_cast<char>(0xc0 | (point >> 6)), static_cast<char>(0x80 | (point & 0x3f))};
        } else if (point < 0x10000) {
            typed += {static_cast<char>(0xe0 | (point >> 12)), static_cast<char>(0x80 | ((point >> 6) & 0x3f)),
                      static_cast<char>(0x80 | (point & 0x3f))};
        } else {
            typed += {static_cast<char>(0xf0 | (point >> 18)), static_cast<char>(0x80 | ((point >> 12) & 0x3f)),
                      static_cast<char>(0x80 | ((point >> 6) & 0x3f)), static_cast<char>(0x80 | (point & 0x3f))};
        }
        ++characters;
    }
    const std::vector<int> keys = decode(typed);
    ASSERT_EQ(keys.size(), characters);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_LT(static_cast<signed char>(keys[i]), 0) << "character " << i;
    }
}

TEST(KeyDecoder, GivesTheBytesOfEachPress)
{
    KeyDecoder decoder;
    for (const char byte : std::string("a\xc5\x82\x1b[3~\xff")) {
        decoder.feed(static_cast<unsigned char>(byte));
    }
    decoder.finish();
    const auto letter = decoder.nextPress();
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->prefix, std::nullopt);
    EXPECT_EQ(letter->text, "a");
    const auto polish = decoder.nextPress();
    ASSERT_TRUE(polish);
    EXPECT_EQ(polish->code, 0xc5);
    EXPECT_EQ(polish->text, "\xc5\x82");
    const auto del = decoder.nextPress();
    ASSERT_TRUE(del);
    EXPECT_EQ(del->prefix, kCursor);
    EXPECT_EQ(del->code, 83);
    EXPECT_EQ(del->text, "");
    const auto invalid = decoder.nextPress();
    ASSERT_TRUE(invalid);
    EXPECT_EQ(invalid->text, "\xff");
    EXPECT_FALSE(decoder.nextPress());
}

TEST(KeyDecoder, WaitsForTheRestOfACharacter)
{
    KeyDecoder decoder;
    decoder.feed(0xe2);
    decoder.feed(0x82);
    EXPECT_TRUE(decoder.awaitingMore());
    EXPECT_EQ(decoder.nextKey(), std::nullopt);
    decoder.feed(0xac);
    EXPECT_FALSE(decoder.awaitingMore());
    EXPECT_EQ(decoder.nextKey(), 0xe2);
    EXPECT_EQ(decoder.nextKey(), std::nullopt);
}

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

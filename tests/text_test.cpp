/*
 * Pins down how UTF-8 text is decoded, continued byte by byte, encoded and classified. A table of
 * literal byte strings fixes what decoding must accept and refuse. The two long loops then use
 * decoding as their yardstick, one for the byte-by-byte test and one for the encoder, so they
 * prove agreement while the table supplies the absolute answers. The remaining tests check chosen
 * edge values directly.
 */
#include "console/text.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "case_names.h"

namespace kestro::io::text {
namespace {

struct DecodeCase {
    const char* name;
    // A std::string rather than a C string, so that a lone NUL counts as one byte and stays
    // distinct from empty input.
    std::string bytes;
    std::optional<char32_t> codePoint;  // nullopt: no valid character starts the bytes
    // Bytes the first character takes, not bytes given: "ab" expects 1. Compared only when a
    // character is expected.
    std::size_t length;
};

class Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, FindsTheCharacterAtTheStart)
{
    const DecodeCase& c = GetParam();
    const std::optional<Character> character = decode(c.bytes);
    // Must be an ASSERT: going on after a mismatch could dereference an empty codePoint below.
    ASSERT_EQ(character.has_value(), c.codePoint.has_value());
    if (character) {
        EXPECT_EQ(character->codePoint, *c.codePoint);
        EXPECT_EQ(character->length, c.length);
    }
}

// clang-format off
const DecodeCase kDecodeCases[] = {
    {"Empty", "", std::nullopt, 0},
    {"Ascii", "a", U'a', 1},
    {"Nul", std::string(1, '\0'), U'\0', 1},
    {"OnlyTheFirstCharacter", "ab", U'a', 1},
    {"TwoBytes", "\xc4\x85", U'\u0105', 2},
    {"SmallestTwoBytes", "\xc2\x80", U'\u0080', 2},
    {"ThreeBytes", "\xe2\x82\xac", U'\u20ac', 3},
    {"LastBeforeTheSurrogates", "\xed\x9f\xbf", U'\ud7ff', 3},
    {"FirstAfterTheSurrogates", "\xee\x80\x80", U'\ue000', 3},
    {"FourBytes", "\xf0\x9f\x98\x80", U'\U0001f600', 4},
    {"LastCodePoint", "\xf4\x8f\xbf\xbf", U'\U0010ffff', 4},
    {"LoneContinuation", "\x85", std::nullopt, 0},
    {"CutShort", "\xe2\x82", std::nullopt, 0},
    {"BrokenByAscii", "\xc4" "a", std::nullopt, 0},
    {"OverlongTwoBytes", "\xc1\xbf", std::nullopt, 0},
    {"OverlongThreeBytes", "\xe0\x9f\xbf", std::nullopt, 0},
    {"OverlongFourBytes", "\xf0\x8f\xbf\xbf", std::nullopt, 0},
    {"Surrogate", "\xed\xa0\x80", std::nullopt, 0},
    {"PastTheLastCodePoint", "\xf4\x90\x80\x80", std::nullopt, 0},
    {"LeadOfNothing", "\xf5\x80\x80\x80", std::nullopt, 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, Decoding, ::testing::ValuesIn(kDecodeCases), kestro::testing::CaseName());

// Whether each byte after the lead continues the character, asked byte by byte as a reader of
// typed keys asks it.
bool continuesAll(const std::string& bytes)
{
    // Starts after the lead, which is taken as given, so a single byte passes. For e2 82 ac it
    // asks whether 82 continues e2, then whether ac continues e2 82.
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        if (!continuesCharacter(std::string_view(bytes).substr(0, i), static_cast<unsigned char>(bytes[i]))) {
            return false;
        }
    }
    return true;
}

// The byte by byte test and the whole decoding must agree on every character of two to four
// bytes: every lead and second byte, every third byte, and the fourth byte's edges.
TEST(Text, ContinuingByteByByteAgreesWithDecoding)
{
    int checked = 0;
    for (unsigned lead = 0xc0; lead <= 0xff; ++lead) {
        // Leads that start no character, such as 0xc0 or 0xf5, give 0 here and stay in the loop
        // with two bytes; both sides of the comparison must then be false.
        const std::size_t length = sequenceLength(static_cast<unsigned char>(lead));
        for (unsigned second = 0; second <= 0xff; ++second) {
            // Runs just once for leads that take no third byte.
            for (unsigned third = 0; third <= (length > 2 ? 0xffU : 0U); ++third) {
                std::string bytes{static_cast<char>(lead), static_cast<char>(second)};
                if (length > 2) {
                    bytes.push_back(static_cast<char>(third));
                }
                // 0x80 and 0xbf are the first and last continuation bytes; 0x7f and 0xc0 lie just
                // outside them.
                for (const unsigned fourth : {0x7fU, 0x80U, 0xbfU, 0xc0U}) {
                    if (length > 3) {
                        // Drops the fourth byte of the round before, or the string would grow past
                        // four bytes.
                        bytes.resize(3);
                        bytes.push_back(static_cast<char>(fourth));
                    }
                    const bool valid = length > 1 && bytes.size() == length && decode(bytes).has_value();
                    ASSERT_EQ(length > 1 && continuesAll(bytes), valid)
                        << "lead " << lead << ", second " << second << ", third " << third << ", fourth " << fourth;
                    ++checked;
                    // The fourth byte went unused, so further rounds would repeat the same check.
                    if (length <= 3) {
                        break;
                    }
                }
            }
        }
    }
    // Shows that the loops really ran: the sixteen three-byte leads alone give 16 * 256 * 256 =
    // 1,048,576 checks.
    EXPECT_GT(checked, 1'000'000);
}

// Every character's bytes, as decoding reads them back: each length, its first and last code
// point, and all between.
TEST(Text, EncodesEveryCharacterAsDecodingReadsIt)
{
    std::string bytes;
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
            continue;  // surrogates are no characters
        }
        // The encoder appends and decoding reads only the start, so leftover bytes would be
        // decoded in place of the new ones.
        bytes.clear();
        appendUtf8(bytes, codePoint);
        const std::optional<Character> character = decode(bytes);
        ASSERT_TRUE(character.has_value()) << "U+" << std::hex << codePoint;
        ASSERT_EQ(character->codePoint, codePoint);
        ASSERT_EQ(character->length, bytes.size()) << "U+" << std::hex << codePoint;
    }
    // Two characters in a row, two bytes then four, compared with literal bytes: this shows
    // appending after existing text and does not lean on decoding.
    bytes.clear();
    appendUtf8(bytes, U'\u0105');
    appendUtf8(bytes, U'\U0001F600');
    EXPECT_EQ(bytes, "\xc4\x85\xf0\x9f\x98\x80");
}

// 0x80 is a continuation byte, so each refusal comes from what precedes it: a complete character
// of one to four bytes, nothing at all, or a byte that cannot lead.
TEST(Text, NoByteContinuesAFinishedCharacter)
{
    EXPECT_FALSE(continuesCharacter("a", 0x80));
    EXPECT_FALSE(continuesCharacter("\xc4\x85", 0x80));
    EXPECT_FALSE(continuesCharacter("\xe2\x82\xac", 0x80));
    EXPECT_FALSE(continuesCharacter("\xf0\x9f\x98\x80", 0x80));
    EXPECT_FALSE(continuesCharacter("", 0x80));
    EXPECT_FALSE(continuesCharacter("\x85", 0x80));
}

TEST(Text, SequenceLengthsByLead)
{
    // Values on both sides of each change in length. 0xc0 and 0xc1 could begin only overlong
    // forms, and 0xf5 and up only code points past U+10FFFF.
    const struct {
        unsigned lead;
        std::size_t length;
    } kLeads[] = {{0x00, 1}, {0x7f, 1}, {0x80, 0}, {0xbf, 0}, {0xc0, 0}, {0xc1, 0}, {0xc2, 2},
                  {0xdf, 2}, {0xe0, 3}, {0xef, 3}, {0xf0, 4}, {0xf4, 4}, {0xf5, 0}, {0xff, 0}};
    for (const auto& entry : kLeads) {
        EXPECT_EQ(sequenceLength(static_cast<unsigned char>(entry.lead)), entry.length) << "lead " << entry.lead;
        EXPECT_LE(entry.length, kLongestCharacter);
    }
}

TEST(Text, ControlsAndDigits)
{
    for (const char32_t control : {U'\0', U'\x1b', U'\x1f', U'\x7f', U'\u0080', U'\u009b', U'\u009f'}) {
        EXPECT_TRUE(isControl(control)) << static_cast<unsigned>(control);
    }
    // Space, '~' and U+00A0 sit directly beside the control ranges, so a bound off by one would
    // show here.
    for (const char32_t shown : {U' ', U'~', U'\u00a0', U'\u0105', U'\U0001f600'}) {
        EXPECT_FALSE(isControl(shown)) << static_cast<unsigned>(shown);
    }
    EXPECT_TRUE(isC1Control(U'\u009b'));
    EXPECT_FALSE(isC1Control(U'\x1b'));
    std::string digits;
    // An int counter, since an unsigned char would wrap from 0xff to 0 and never end the loop.
    // Collecting the accepted bytes in order checks all 256 with one comparison.
    for (int byte = 0; byte <= 0xff; ++byte) {
        if (isDigit(static_cast<unsigned char>(byte))) {
            digits.push_back(static_cast<char>(byte));
        }
    }
    EXPECT_EQ(digits, "0123456789");
}

}  // namespace
}  // namespace kestro::io::text

/*
 * Checks the conversions between UTF-8 and UTF-16 against tables of literal texts. Well-formed
 * text runs through both directions from a single table. Malformed text has a table for each
 * direction, because a replacement can't be undone: different broken inputs give the same U+FFFD.
 */
#include "platform/windows/utf16.h"

#include <string>

#include <gtest/gtest.h>

#include "case_names.h"

namespace kestro::io {
namespace {

// Text as the game holds it and as the Windows console does.
struct ConversionCase {
    const char* name;
    // A hex escape takes in every hex digit after it, so a "b" that follows one needs a literal of
    // its own. A NUL has to be appended separately, since the conversion from a literal stops at
    // the first one.
    std::string utf8;
    std::wstring utf16;
};

// Where both are whole, each is the other converted.
class BothWays : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(BothWays, GivesTheSameText)
{
    const ConversionCase& c = GetParam();
    // Each direction is compared with the table, not with a round trip, where two opposite
    // mistakes could cancel out.
    EXPECT_EQ(utf16::fromUtf8(c.utf8), c.utf16);
    EXPECT_EQ(utf16::toUtf8(c.utf16), c.utf8);
}

// clang-format off
const ConversionCase kBothWays[] = {
    {"Empty", "", L""},
    {"Ascii", "Your nick is: ", L"Your nick is: "},
    {"ControlsAndLineEnds", std::string("\a\r\n\t\x1b", 5) + std::string(1, '\0'), std::wstring(L"\a\r\n\t\x1b") + L'\0'},
    {"PolishLetters", "\xc5\x81ukasz \xc4\x85\xc4\x99\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87\xc5\x9b\xc5\xba\xc5\x84",
     L"\u0141ukasz \u0105\u0119\u017c\u00f3\u0142\u0107\u015b\u017a\u0144"},
    {"LastOfTwoBytes", "\xdf\xbf", L"\u07ff"},
    {"CjkCharacter", "\xe6\xbc\xa2", L"\u6f22"},
    {"LastBeforeSurrogates", "\xed\x9f\xbf", L"\ud7ff"},
    {"FirstAfterSurrogates", "\xee\x80\x80", L"\ue000"},
    {"LastOfTheBmp", "\xef\xbf\xbf", L"\uffff"},
    {"PastTheBmpAsASurrogatePair", "\xf0\x9f\x98\x80", std::wstring{wchar_t(0xd83d), wchar_t(0xde00)}},
    {"FirstPastTheBmp", "\xf0\x90\x80\x80", std::wstring{wchar_t(0xd800), wchar_t(0xdc00)}},
    {"LastCharacter", "\xf4\x8f\xbf\xbf", std::wstring{wchar_t(0xdbff), wchar_t(0xdfff)}},
    {"NickWithAPair", "a\xf0\x9f\x98\x80z", std::wstring{L'a', wchar_t(0xd83d), wchar_t(0xde00), L'z'}},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Table, BothWays, ::testing::ValuesIn(kBothWays), kestro::testing::CaseName());

// What stands for no character in one form becomes U+FFFD in the other, and the rest is kept.
class ToUtf8 : public ::testing::TestWithParam<ConversionCase> {};

// A high half followed by another high is replaced alone, and the second can still pair: d83d d83d
// de00 gives U+FFFD, then the whole character.
TEST_P(ToUtf8, ReplacesAHalfWithoutItsOther)
{
    EXPECT_EQ(utf16::toUtf8(GetParam().utf16), GetParam().utf8);
}

// clang-format off
const ConversionCase kToUtf8[] = {
    {"LoneHighAtTheEnd", "a\xef\xbf\xbd", std::wstring{L'a', wchar_t(0xd83d)}},
    {"LoneHighBeforeText", "\xef\xbf\xbd" "b", std::wstring{wchar_t(0xd83d), L'b'}},
    {"LoneLow", "a\xef\xbf\xbd" "b", std::wstring{L'a', wchar_t(0xde00), L'b'}},
    {"LowBeforeHigh", "\xef\xbf\xbd\xef\xbf\xbd", std::wstring{wchar_t(0xde00), wchar_t(0xd83d)}},
    {"TwoHighsThenALow", "\xef\xbf\xbd\xf0\x9f\x98\x80", std::wstring{wchar_t(0xd83d), wchar_t(0xd83d), wchar_t(0xde00)}},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Table, ToUtf8, ::testing::ValuesIn(kToUtf8), kestro::testing::CaseName());

class FromUtf8 : public ::testing::TestWithParam<ConversionCase> {};

// The count is per byte, not per broken sequence: e6 bc before "b" gives two U+FFFD, and the "b"
// survives. A decoder that replaces a truncated sequence once would fail here.
TEST_P(FromUtf8, ReplacesEachByteOfNoCharacter)
{
    EXPECT_EQ(utf16::fromUtf8(GetParam().utf8), GetParam().utf16);
}

// clang-format off
const ConversionCase kFromUtf8[] = {
    {"LoneContinuation", "a\x80z", L"a\ufffdz"},
    {"CutShort", "a\xc4", L"a\ufffd"},
    {"CutShortBeforeText", "\xe6\xbc" "b", L"\ufffd\ufffd" L"b"},
    {"Overlong", "\xc0\xaf", L"\ufffd\ufffd"},
    {"EncodedSurrogate", "\xed\xa0\xbd", L"\ufffd\ufffd\ufffd"},
    {"PastTheLast", "\xf4\x90\x80\x80", L"\ufffd\ufffd\ufffd\ufffd"},
    {"CodePage852Letter", "\xa5", L"\ufffd"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Table, FromUtf8, ::testing::ValuesIn(kFromUtf8), kestro::testing::CaseName());

}  // namespace
}  // namespace kestro::io

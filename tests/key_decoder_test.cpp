/*
 * Feeds raw terminal bytes to a KeyDecoder and checks the key presses it makes of them. The table
 * rows go through decode, which feeds a whole burst, calls finish and then takes presses until
 * none is left. One test sends the characters from U+0080 up as a single stream. The last two
 * leave out finish and look at the decoder between bytes, to see that it holds back an unfinished
 * character or sequence.
 */
#include "console/key_decoder.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"

namespace kestro::io {

// Compares all the parts, so a right name with wrong text or code still fails. It stands outside
// the unnamed namespace because the comparison of two vectors finds it through the namespace of
// KeyPress.
bool operator==(const KeyPress& a, const KeyPress& b)
{
    return a.name == b.name && a.text == b.text && a.code == b.code;
}

// GoogleTest calls this to show a press in a failure message. The name table is indexed by the
// enum's value, so its entries must keep the order of KeyName.
void PrintTo(const KeyPress& key, std::ostream* out)
{
    // clang-format off
    static const char* const kNames[] = {"character", "up", "down", "left", "right", "home", "end", "pageUp",
                                         "pageDown", "insert", "delete", "F1", "F2", "F3", "F4", "F5", "F6",
                                         "F7", "F8", "F9", "F10", "F11", "F12", "unnamed"};
    // clang-format on
    *out << kNames[static_cast<int>(key.name)];
    if (key.name == KeyName::character) {
        *out << " " << ::testing::PrintToString(key.text);
    }
    // The code is printed only where the text does not already tell it. The name is tested first,
    // so the text's first byte is looked at for typed characters alone.
    if (key.name != KeyName::character || key.code != static_cast<unsigned char>(key.text[0])) {
        *out << " code " << key.code;
    }
}

namespace {

using Presses = std::vector<KeyPress>;

// Feeds the bytes of one burst, then says that nothing more came.
Presses decode(const std::string& bytes)
{
    KeyDecoder decoder;
    Presses presses;
    for (const char byte : bytes) {
        // Where char is signed, the cast keeps bytes from 0x80 up in the range 128 to 255.
        decoder.feed(static_cast<unsigned char>(byte));
    }
    // Without this an escape alone or the cut character \xe2\x82 would stay held back, as more
    // bytes could still complete it; finish makes the decoder give them out as single keys.
    decoder.finish();
    while (auto press = decoder.nextPress()) {
        presses.push_back(std::move(*press));
    }
    return presses;
}

// A key typed as text: its bytes, its first byte its code.
KeyPress typed(std::string text)
{
    // Read before the text is moved away in the next line. The unsigned type makes the code of
    // \xc4\x85 196 and not a negative number; the text must not be empty.
    const auto code = static_cast<unsigned char>(text[0]);
    return {KeyName::character, std::move(text), code};
}

KeyPress typed(char byte)
{
    return typed(std::string(1, byte));
}

// A named key is expected without text and with code 0, so a decoder that left its raw bytes in
// the press would fail the comparison.
KeyPress named(KeyName name)
{
    return {name, {}, 0};
}

// A complete sequence that stands for no known key keeps its last byte as the code: ESC [ Z gives
// 'Z', and ESC [ 16 ~ gives '~'.
KeyPress unnamed(char finalByte)
{
    return {KeyName::unnamed, {}, finalByte};
}

struct Case {
    const char* name;
    std::string bytes;
    Presses presses;
};

class KeyDecoding : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecoding, GivesKeyPresses)
{
    EXPECT_EQ(decode(GetParam().bytes), GetParam().presses);
}

// clang-format off
const Case kCases[] = {
    {"PlainKey", "1", {typed('1')}},
    {"SeveralPlainKeys", "2#", {typed('2'), typed('#')}},
    {"Enter", "\n", {typed('\n')}},
    {"Nul", std::string(1, '\0'), {typed(std::string(1, '\0'))}},
    {"HighByte", "\xe9", {typed('\xe9')}},
    {"EscapeAlone", "\x1b", {typed('\x1b')}},
    {"EscapeThenKey", "\x1b" "1", {typed('\x1b'), typed('1')}},
    {"TwoEscapes", "\x1b\x1b", {typed('\x1b'), typed('\x1b')}},
    {"EscapeBracketAlone", "\x1b[", {typed('\x1b'), typed('[')}},
    {"Up", "\x1b[A", {named(KeyName::up)}},
    {"Down", "\x1b[B", {named(KeyName::down)}},
    {"Right", "\x1b[C", {named(KeyName::right)}},
    {"Left", "\x1b[D", {named(KeyName::left)}},
    {"UpApplicationMode", "\x1bOA", {named(KeyName::up)}},
    // Alt+O then a digit and a letter, typed at once: ESC O takes no parameters, so the digit is
    // a key of its own, and the letter after it is no final byte of a sequence.
    {"AltOThenADigit", "\x1bO5A", {typed('\x1b'), typed('O'), typed('5'), typed('A')}},
    {"HomeAndEnd", "\x1b[H\x1b[F", {named(KeyName::home), named(KeyName::end)}},
    {"HomeAndEndLinuxConsole", "\x1b[1~\x1b[4~", {named(KeyName::home), named(KeyName::end)}},
    {"HomeAndEndRxvt", "\x1b[7~\x1b[8~", {named(KeyName::home), named(KeyName::end)}},
    {"InsertAndDelete", "\x1b[2~\x1b[3~", {named(KeyName::insert), named(KeyName::deleteKey)}},
    {"PageUpAndDown", "\x1b[5~\x1b[6~", {named(KeyName::pageUp), named(KeyName::pageDown)}},
    {"F1ToF4", "\x1bOP\x1bOQ\x1bOR\x1bOS",
     {named(KeyName::f1), named(KeyName::f2), named(KeyName::f3), named(KeyName::f4)}},
    {"F1ToF4Rxvt", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
     {named(KeyName::f1), named(KeyName::f2), named(KeyName::f3), named(KeyName::f4)}},
    {"F5ToF12", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {named(KeyName::f5), named(KeyName::f6), named(KeyName::f7), named(KeyName::f8), named(KeyName::f9),
      named(KeyName::f10), named(KeyName::f11), named(KeyName::f12)}},
    {"ShiftF1", "\x1b[1;2P", {named(KeyName::f1)}},
    {"CtrlUp", "\x1b[1;5A", {named(KeyName::up)}},
    {"UnknownSequenceIsStillOneKey", "\x1b[Z", {unnamed('Z')}},
    {"UnknownNumberIsStillOneKey", "\x1b[16~", {unnamed('~')}},
    {"EachPressWithItsBytes", "a\xc5\x82\x1b[3~\xff",
     {typed('a'), typed("\xc5\x82"), named(KeyName::deleteKey), typed('\xff')}},
    {"ArrowThenKey", "\x1b[A1", {named(KeyName::up), typed('1')}},
    {"BrokenSequence", "\x1b[1\n", {typed('\x1b'), typed('['), typed('1'), typed('\n')}},
    {"LinuxConsoleF1", "\x1b[[A", {named(KeyName::f1)}},
    {"LinuxConsoleF5", "\x1b[[E", {named(KeyName::f5)}},
    {"LinuxConsoleUnknown", "\x1b[[F", {unnamed('F')}},
    {"LinuxConsolePrefixBroken", "\x1b[[1", {typed('\x1b'), typed('['), typed('['), typed('1')}},
    {"NumberBeyondIntIsNoKey", "\x1b[4294967298~", {unnamed('~')}},
    {"NumberJustBeyondIntIsNoKey", "\x1b[2147483650~", {unnamed('~')}},
    {"PolishLetterIsOneKey", "\xc4\x85", {typed("\xc4\x85")}},
    {"DotlessIDoesNotPassForDigitOne", "\xc4\xb1", {typed("\xc4\xb1")}},
    {"ThreeByteCharacter", "\xe2\x82\xac", {typed("\xe2\x82\xac")}},
    {"FourByteCharacter", "\xf0\x9f\x98\x80", {typed("\xf0\x9f\x98\x80")}},
    {"CharacterThenKey", "\xc5\x82" "1", {typed("\xc5\x82"), typed('1')}},
    {"CutCharacterGivesItsBytes", "\xe2\x82", {typed('\xe2'), typed('\x82')}},
    {"CharacterBrokenByAKey", "\xc4" "1", {typed('\xc4'), typed('1')}},
    {"CharacterBrokenByAnArrow", "\xc4\x1b[A", {typed('\xc4'), named(KeyName::up)}},
    {"LoneContinuationByte", "\x85", {typed('\x85')}},
    {"OverlongForm", "\xc0\x80", {typed('\xc0'), typed('\x80')}},
    {"OverlongThreeByteForm", "\xe0\x80\x80", {typed('\xe0'), typed('\x80'), typed('\x80')}},
    {"Surrogate", "\xed\xa0\x80", {typed('\xed'), typed('\xa0'), typed('\x80')}},
    {"BeyondTheLastCodePoint", "\xf4\x90\x80\x80", {typed('\xf4'), typed('\x90'), typed('\x80'), typed('\x80')}},
    {"ByteThatLeadsNothing", "\xf5\x80", {typed('\xf5'), typed('\x80')}},
    {"EscapeThenCharacter", "\x1b\xc4\x85", {typed('\x1b'), typed("\xc4\x85")}},
    {"SequenceBrokenByCharacter", "\x1b[\xc4\x85", {typed('\x1b'), typed('['), typed("\xc4\x85")}},
    {"OverlongSequenceIsCut", "\x1b[" + std::string(30, '1') + "~", [] {
         // The sequence falls apart into plain keys with nothing dropped: 2 + 30 + 1 = 33 presses.
         Presses presses{typed('\x1b'), typed('[')};
         presses.insert(presses.end(), 30, typed('1'));
         presses.push_back(typed('~'));
         return presses;
     }()},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, KeyDecoding, ::testing::ValuesIn(kCases), kestro::testing::CaseName());

// The menus keep a key as a signed char and compare it with ASCII keys. Every character from
// U+0080 up is typed in one stream: each must give one key, whose code is negative as a signed
// char.
TEST(KeyDecoder, NoCharacterPassesForAnAsciiKey)
{
    std::string typedText;
    std::size_t characters = 0;
    for (char32_t point = 0x80; point <= 0x10ffff; ++point) {
        // Surrogates are not characters and have no valid UTF-8 form. The decoder splits them into
        // three keys each, as the Surrogate row shows, which would upset the count below.
        if (point >= 0xd800 && point <= 0xdfff) {
            continue;
        }
        // Two bytes carry 5 + 6 bits. U+0105 gives 0xc0 | 4 = 0xc4 and 0x80 | 5 = 0x85, the bytes
        // of the PolishLetterIsOneKey row.
        if (point < 0x800) {
            typedText += {static_cast<char>(0xc0 | (point >> 6)), static_cast<char>(0x80 | (point & 0x3f))};
        } else if (point < 0x10000) {
            // Three bytes carry 4 + 6 + 6 bits: U+20AC becomes e2 82 ac.
            typedText += {static_cast<char>(0xe0 | (point >> 12)), static_cast<char>(0x80 | ((point >> 6) & 0x3f)),
                          static_cast<char>(0x80 | (point & 0x3f))};
        } else {
            // Four bytes carry the remaining points up to U+10FFFF: U+1F600 becomes f0 9f 98 80.
            typedText += {static_cast<char>(0xf0 | (point >> 18)), static_cast<char>(0x80 | ((point >> 12) & 0x3f)),
                          static_cast<char>(0x80 | ((point >> 6) & 0x3f)), static_cast<char>(0x80 | (point & 0x3f))};
        }
        ++characters;
    }
    const Presses presses = decode(typedText);
    // One key for each character sent, 1111936 in all. A larger number means that some character
    // was split into its bytes; stopping here avoids checking presses that no longer line up with
    // characters.
    ASSERT_EQ(presses.size(), characters);
    for (std::size_t i = 0; i < presses.size(); ++i) {
        ASSERT_EQ(presses[i].name, KeyName::character) << "character " << i;
        // The code is the lead byte, 0xc2 to 0xf4 here, which is -62 to -12 as a signed char,
        // while ASCII keys are 0 to 127.
        ASSERT_LT(static_cast<signed char>(presses[i].code), 0) << "character " << i;
    }
}

// There is no finish here, so two of three bytes must give no press yet. The third completes the
// character, and awaitingMore turns false even before the press is fetched.
TEST(KeyDecoder, WaitsForTheRestOfACharacter)
{
    KeyDecoder decoder;
    decoder.feed(0xe2);
    decoder.feed(0x82);
    EXPECT_TRUE(decoder.awaitingMore());
    EXPECT_FALSE(decoder.nextPress());
    decoder.feed(0xac);
    EXPECT_FALSE(decoder.awaitingMore());
    // The optional is compared with a plain press, so an empty result fails too.
    EXPECT_EQ(decoder.nextPress(), typed("\xe2\x82\xac"));
    EXPECT_FALSE(decoder.nextPress());
}

// An escape may be a key by itself or the start of a sequence, so the decoder holds it until
// further bytes decide. The final 'A' settles it as one key, with no finish needed.
TEST(KeyDecoder, WaitsForTheRestOfASequence)
{
    KeyDecoder decoder;
    decoder.feed(0x1b);
    EXPECT_TRUE(decoder.awaitingMore());
    EXPECT_FALSE(decoder.nextPress());
    decoder.feed('[');
    EXPECT_TRUE(decoder.awaitingMore());
    decoder.feed('A');
    EXPECT_FALSE(decoder.awaitingMore());
    EXPECT_EQ(decoder.nextPress(), named(KeyName::up));
    EXPECT_FALSE(decoder.nextPress());
}

}  // namespace
}  // namespace kestro::io

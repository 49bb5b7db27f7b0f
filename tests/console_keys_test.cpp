/*
 * Checks which key codes the screens get from the console for given terminal bytes. Each table row
 * sends its bytes as one burst through a scripted backend, reads keys until the input ends and
 * compares the whole list of codes. Keys with a name come out as a prefix and then a scan code,
 * while text gives the code of its first byte. A second test needs no console: it takes the scan
 * codes 0 to 255 through a key press and back.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "console/console.h"
#include "console/pc_keys.h"
#include "scripted_backend.h"

namespace kestro::io {
namespace {

using testing::ProcessEnded;
using testing::ScriptedBackend;

// The key codes the screens read for keys typed in one burst, up to the end of the input.
std::vector<int> readKeyCodes(const std::string& keys)
{
    ScriptedBackend backend(keys, "");
    Console console(backend);
    std::vector<int> codes;
    try {
        // The loop has no exit of its own: readKey throws ProcessEnded once the burst is used up.
        // The codes are kept outside the try block, so those read before the throw are still
        // returned.
        for (;;) {
            codes.push_back(console.readKey());
        }
    } catch (const ProcessEnded&) {
    }
    return codes;
}

// The bytes are a std::string with its own length, so that the Nul row can hold a zero byte. The
// codes are ints, so 0xe9 is expected as 233 and not as a negative char.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> codes;
};

class ConsoleKeys : public ::testing::TestWithParam<Case> {};

TEST_P(ConsoleKeys, GiveTheCodesOfThePcConsole)
{
    EXPECT_EQ(readKeyCodes(GetParam().bytes), GetParam().codes);
}

// Both prefixes as ints, the element type of the code lists: Up is {kCursor, 72} and F1 is
// {kFunction, 59}.
constexpr int kCursor = kCursorPrefix;
constexpr int kFunction = kFunctionPrefix;

// clang-format off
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
    {"InsertAndDelete", "\x1b[2~\x1b[3~", {kCursor, 82, kCursor, 83}},
    {"PageUpAndDown", "\x1b[5~\x1b[6~", {kCursor, 73, kCursor, 81}},
    {"F1", "\x1bOP", {kFunction, 59}},
    {"F4", "\x1bOS", {kFunction, 62}},
    {"F5", "\x1b[15~", {kFunction, 63}},
    {"F10", "\x1b[21~", {kFunction, 68}},
    {"F11", "\x1b[23~", {kCursor, 133}},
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
         // No byte of the cut sequence may get lost: escape and '[' come first, then 14 + 16 = 30
         // digits as sent, then '~', which makes 33 codes.
         std::vector<int> keys{27, '['};
         keys.insert(keys.end(), 14, '1');
         keys.insert(keys.end(), 16, '1');
         keys.push_back('~');
         return keys;
     }()},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ConsoleKeys, ::testing::ValuesIn(kCases), kestro::testing::CaseName());

// The Windows console reads an extended key as its two codes; named on the way in, it must come
// out to the screens as the same scan code, after the prefix its name has.
TEST(PcKeys, EveryScanCodeComesBackAsItWasRead)
{
    for (int scanCode = 0; scanCode <= 255; ++scanCode) {
        const KeyPress key = pcKey(scanCode);
        ASSERT_NE(key.name, KeyName::character) << "scan code " << scanCode;
        const PcKeyCodes codes = pcKeyCodes(key);
        EXPECT_EQ(codes.scanCode, scanCode);
        // F1 to F10, scan codes 59 to 68, carry the function prefix; F11 and F12, at 133 and 134,
        // go with the cursor keys.
        const bool functionKey = scanCode >= 59 && scanCode <= 68;
        EXPECT_EQ(codes.prefix, functionKey ? kFunctionPrefix : kCursorPrefix) << "scan code " << scanCode;
    }
    // The loop would also pass if two names were swapped on both ways, so some names are pinned
    // here. Scan code 35 has no name and still has to come back as 35.
    EXPECT_EQ(pcKey(72).name, KeyName::up);
    EXPECT_EQ(pcKey(83).name, KeyName::deleteKey);
    EXPECT_EQ(pcKey(59).name, KeyName::f1);
    EXPECT_EQ(pcKey(134).name, KeyName::f12);
    EXPECT_EQ(pcKey(35).name, KeyName::unnamed);
}

}  // namespace
}  // namespace kestro::io

/*
 * Feeds sequences of console key events to ConsoleKeyEvents and checks which key presses come out.
 * Each table row holds the events and the expected presses written as one string; seenAfter feeds
 * all the events, then drains the presses and writes them in the same form. The rows cover
 * characters, surrogate pairs and their lone halves, named keys, modifiers, releases and repeats.
 */
#include "platform/windows/console_key_events.h"

#include <string>
#include <vector>
#include <windows.h>

#include <gtest/gtest.h>

#include "case_names.h"
#include "console/pc_keys.h"

namespace kestro::io {
namespace {

using Event = ConsoleKeyEvents::Event;

// One event can stand for several presses: down(0, L'7', 3) has to come out as [7][7][7].
Event down(WORD virtualKey, wchar_t unit = 0, unsigned short repeats = 1)
{
    return {true, virtualKey, unit, repeats};
}

// A release carries a unit too, because the character of Alt with a keypad number comes as Alt is
// let go; other releases must type nothing.
Event up(WORD virtualKey, wchar_t unit = 0)
{
    return {false, virtualKey, unit, 1};
}

// A key that types a character, pressed and let go.
std::vector<Event> key(wchar_t unit)
{
    // The release repeats the unit, so counting releases as typing would show every character
    // twice. It also puts a release between the two halves of a surrogate pair, which must still
    // join.
    return {down(0, unit), up(0, unit)};
}

struct KeyEventsCase {
    const char* name;
    std::vector<Event> events;
    // What the screens see: a character as its UTF-8 text in brackets, any other key as the two
    // codes of the PC console.
    std::string seen;
};

// No press is taken until every event is fed, so a high surrogate still waiting for its other half
// leaves the string empty.
std::string seenAfter(const std::vector<Event>& events)
{
    ConsoleKeyEvents keys;
    for (const Event& event : events) {
        keys.feed(event);
    }
    std::string seen;
    while (const auto press = keys.nextPress()) {
        if (press->name == KeyName::character) {
            // The code is the first UTF-8 byte: U+0105 is C4 85, so 196. Without the cast, a
            // signed char would give -60.
            EXPECT_EQ(press->code, static_cast<unsigned char>(press->text.at(0))) << press->text;
            seen += "[" + press->text + "]";
        } else {
            // Up becomes <224,72> and F1 becomes <0,59>.
            const PcKeyCodes codes = pcKeyCodes(*press);
            seen += "<" + std::to_string(codes.prefix) + "," + std::to_string(codes.scanCode) + ">";
        }
    }
    return seen;
}

class ConsoleKeyPresses : public ::testing::TestWithParam<KeyEventsCase> {};

TEST_P(ConsoleKeyPresses, AreThePressesTheScreensSee)
{
    EXPECT_EQ(seenAfter(GetParam().events), GetParam().seen);
}

// Joins the parts in order, so rows can mix key(), which gives two events, with single events in
// braces.
std::vector<Event> concat(std::initializer_list<std::vector<Event>> parts)
{
    std::vector<Event> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// clang-format off
const KeyEventsCase kCases[] = {
    {"Digit", key(L'1'), "[1]"},
    {"HashAndEnter", concat({key(L'#'), key(L'\r')}), "[#][\r]"},
    {"PolishLetter", key(L'\u0105'), "[\xc4\x85]"},
    {"LetterWithTheCursorPrefixsCode", key(L'\u00e0'), "[\xc3\xa0]"},
    {"CjkCharacter", key(L'\u6f22'), "[\xe6\xbc\xa2]"},
    {"SurrogatePairIsOneCharacter", concat({key(wchar_t(0xd83d)), key(wchar_t(0xde00))}), "[\xf0\x9f\x98\x80]"},
    {"LoneHighBeforeALetter", concat({key(wchar_t(0xd83d)), key(L'a')}), "[\xef\xbf\xbd][a]"},
    {"LoneHighBeforeANamedKey", concat({key(wchar_t(0xd83d)), {down(VK_UP)}}), "[\xef\xbf\xbd]<224,72>"},
    {"LoneLow", key(wchar_t(0xde00)), "[\xef\xbf\xbd]"},
    {"LoneHighAtTheEndWaits", key(wchar_t(0xd83d)), ""},
    {"ControlCharacter", key(L'\x01'), "[\x01]"},
    {"Arrows", {down(VK_UP), up(VK_UP), down(VK_LEFT), down(VK_RIGHT), down(VK_DOWN)}, "<224,72><224,75><224,77><224,80>"},
    {"CursorBlock", {down(VK_HOME), down(VK_END), down(VK_PRIOR), down(VK_NEXT), down(VK_INSERT), down(VK_DELETE)},
     "<224,71><224,79><224,73><224,81><224,82><224,83>"},
    {"FunctionKeys", {down(VK_F1), down(VK_F10), down(VK_F11), down(VK_F12)}, "<0,59><0,68><224,133><224,134>"},
    {"ModifiersAloneAreNoKeys", {down(VK_SHIFT), down(VK_CONTROL), down(VK_MENU), up(VK_MENU), down(VK_CAPITAL)}, ""},
    {"ShiftedLetter", concat({{down(VK_SHIFT)}, key(L'A'), {up(VK_SHIFT)}}), "[A]"},
    {"CtrlWithAnArrowIsTheArrow", {down(VK_CONTROL), down(VK_LEFT)}, "<224,75>"},
    {"AltAndKeypadNumberTypeAsAltIsLetGo", {down(VK_MENU), down(VK_NUMPAD2), up(VK_NUMPAD2), up(VK_MENU, L'\u0105')},
     "[\xc4\x85]"},
    {"KeyReleasesTypeNothing", {up(0, L'a'), up(VK_UP)}, ""},
    {"HeldKeyRepeats", {down(0, L'7', 3), down(VK_DOWN, 0, 2)}, "[7][7][7]<224,80><224,80>"},
    {"UnnamedKeyWithoutText", {down(VK_PAUSE), down(VK_LWIN)}, ""},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Table, ConsoleKeyPresses, ::testing::ValuesIn(kCases), kestro::testing::CaseName());

}  // namespace
}  // namespace kestro::io

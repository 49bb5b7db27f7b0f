/*
 * Turns Windows console key events into a queue of key presses, with text as UTF-8. An event fed
 * in yields a UTF-16 unit, a named key or nothing; units pass through surrogate pairing before
 * they are encoded and queued. A high half is held from one event to the next, so events must be
 * fed in the order they came.
 */
#include "platform/windows/console_key_events.h"

#include <array>
#include <string>
#include <windows.h>

#include "platform/windows/utf16.h"

namespace kestro::io {

namespace {

struct NamedKey {
    WORD virtualKey;
    KeyName name;
};

// clang-format off
constexpr std::array<NamedKey, 22> kNamedKeys{{
    {VK_UP, KeyName::up},
    {VK_DOWN, KeyName::down},
    {VK_LEFT, KeyName::left},
    {VK_RIGHT, KeyName::right},
    {VK_HOME, KeyName::home},
    {VK_END, KeyName::end},
    {VK_PRIOR, KeyName::pageUp},
    {VK_NEXT, KeyName::pageDown},
    {VK_INSERT, KeyName::insert},
    {VK_DELETE, KeyName::deleteKey},
    {VK_F1, KeyName::f1},
    {VK_F2, KeyName::f2},
    {VK_F3, KeyName::f3},
    {VK_F4, KeyName::f4},
    {VK_F5, KeyName::f5},
    {VK_F6, KeyName::f6},
    {VK_F7, KeyName::f7},
    {VK_F8, KeyName::f8},
    {VK_F9, KeyName::f9},
    {VK_F10, KeyName::f10},
    {VK_F11, KeyName::f11},
    {VK_F12, KeyName::f12},
}};
// clang-format on

std::optional<KeyName> nameOf(unsigned short virtualKey)
{
    for (const NamedKey& entry : kNamedKeys) {
        if (entry.virtualKey == virtualKey) {
            return entry.name;
        }
    }
    return std::nullopt;
}

}  // namespace

void ConsoleKeyEvents::feed(const Event& event)
{
    // A character typed as Alt and its number on the keypad comes as Alt is let go.
    const bool typesUnit = event.unit != 0 && (event.down || event.virtualKey == VK_MENU);
    const std::optional<KeyName> name = event.down && event.unit == 0 ? nameOf(event.virtualKey) : std::nullopt;
    // A key's release ends here and leaves a held high half alone, so releases between the halves
    // of a pair do not split it.
    if (!typesUnit && !name) {
        return;
    }
    // A repeat count of 0 still gives one press.
    for (unsigned short i = 0; i < std::max<unsigned short>(event.repeats, 1); ++i) {
        if (typesUnit) {
            typed(event.unit);
        } else {
            // The held half goes out first, which keeps the typing order and stops a later low
            // half from pairing across this key.
            if (highSurrogate_ != 0) {
                emitCharacter({highSurrogate_});
                highSurrogate_ = 0;
            }
            presses_.push_back({*name, {}, 0});
        }
    }
}

void ConsoleKeyEvents::typed(wchar_t unit)
{
    // D83D then DE00 go out together as F0 9F 98 80, one press.
    if (highSurrogate_ != 0) {
        const wchar_t high = highSurrogate_;
        highSurrogate_ = 0;
        if (utf16::isLowSurrogate(unit)) {
            emitCharacter({high, unit});
            return;
        }
        emitCharacter({high});  // a half with no other: the replacement character
    }
    if (utf16::isHighSurrogate(unit)) {
        highSurrogate_ = unit;
    } else {
        emitCharacter({unit});
    }
}

void ConsoleKeyEvents::emitCharacter(const std::wstring& units)
{
    std::string bytes = utf16::toUtf8(units);
    // Read before bytes is moved from; unsigned, so F0 gives 240 and not a negative number.
    const auto lead = static_cast<unsigned char>(bytes[0]);
    presses_.push_back({KeyName::character, std::move(bytes), lead});
}

std::optional<KeyPress> ConsoleKeyEvents::nextPress()
{
    return takeFirst(presses_);
}

}  // namespace kestro::io

/*
 * Translates between named keys and the PC console's pairs of codes by searching one table in both
 * directions, so an entry added there serves both.
 */
#include "console/pc_keys.h"

#include <array>

namespace kestro::io {

namespace {

struct PcKey {
    KeyName name;
    PcKeyCodes codes;
};

// clang-format off
constexpr std::array<PcKey, 22> kPcKeys{{
    {KeyName::home, {kCursorPrefix, 71}},
    {KeyName::up, {kCursorPrefix, 72}},
    {KeyName::pageUp, {kCursorPrefix, 73}},
    {KeyName::left, {kCursorPrefix, 75}},
    {KeyName::right, {kCursorPrefix, 77}},
    {KeyName::end, {kCursorPrefix, 79}},
    {KeyName::down, {kCursorPrefix, 80}},
    {KeyName::pageDown, {kCursorPrefix, 81}},
    {KeyName::insert, {kCursorPrefix, 82}},
    {KeyName::deleteKey, {kCursorPrefix, 83}},
    {KeyName::f1, {kFunctionPrefix, 59}},
    {KeyName::f2, {kFunctionPrefix, 60}},
    {KeyName::f3, {kFunctionPrefix, 61}},
    {KeyName::f4, {kFunctionPrefix, 62}},
    {KeyName::f5, {kFunctionPrefix, 63}},
    {KeyName::f6, {kFunctionPrefix, 64}},
    {KeyName::f7, {kFunctionPrefix, 65}},
    {KeyName::f8, {kFunctionPrefix, 66}},
    {KeyName::f9, {kFunctionPrefix, 67}},
    {KeyName::f10, {kFunctionPrefix, 68}},
    {KeyName::f11, {kCursorPrefix, 133}},
    {KeyName::f12, {kCursorPrefix, 134}},
}};
// clang-format on

}  // namespace

PcKeyCodes pcKeyCodes(const KeyPress& key)
{
    for (const PcKey& entry : kPcKeys) {
        if (entry.name == key.name) {
            return entry.codes;
        }
    }
    // Pairs with the fallback of pcKey: scan code 100 becomes an unnamed key with code 100, which
    // comes back from here as 224, 100.
    return {kCursorPrefix, key.code};
}

KeyPress pcKey(int scanCode)
{
    // The scan code alone identifies the key because none stands twice in the table; of two
    // entries sharing one, only the earlier would ever be found.
    for (const PcKey& entry : kPcKeys) {
        if (entry.codes.scanCode == scanCode) {
            return {entry.name, {}, 0};
        }
    }
    return {KeyName::unnamed, {}, scanCode};
}

}  // namespace kestro::io

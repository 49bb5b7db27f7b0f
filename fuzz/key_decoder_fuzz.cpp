// Fuzzes the key decoder. Byte 0 gives how many timing bytes follow (0 to 16); their bits say
// after which key bytes the rest of an escape sequence or of a UTF-8 character fails to come in
// time, as when a lone Escape is pressed. All the rest are the bytes the terminal sends. After
// every byte the keys that came out are checked against a plain model of what that byte may
// give, and a second decoder fed the same bytes but drained only at the end must give the same
// keys.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/key_decoder.h"
#include "model_check.h"

namespace {

using kestro::io::KeyDecoder;
using kestro::io::KeyName;
using kestro::io::KeyPress;
// Key presses as numbers: a character's code (0 to 255), a named key above those, an unnamed
// key's code above those. (Also byte strings, for the UTF-8 forms.)
using Keys = std::vector<int>;

constexpr int kNamedKeys = 0x100;
constexpr int kUnnamedKeys = 0x200;
constexpr std::size_t kLongestSequence = 16;
// A stand-in in the model's keys for the key of a complete escape sequence, named or not.
constexpr int kAnySequenceKey = -1;
// The highest first number of an ESC [ n ~ key.
constexpr int kHighestKeyNumber = 24;

using kestro::fuzz::check;

bool isFinalByte(int byte)
{
    return byte >= 0x40 && byte <= 0x7e;
}

bool isParameterByte(int byte)
{
    return byte >= 0x20 && byte <= 0x3f;
}

std::uint64_t packed(const Keys& bytes)
{
    std::uint64_t key = bytes.size();
    for (const int byte : bytes) {
        key = key << 8 | static_cast<std::uint64_t>(byte);
    }
    return key;
}

// Which byte strings begin the UTF-8 form of a character from U+0080 up, and how long that form
// is, found by encoding every such character. The last byte of a four-byte form may be any
// continuation byte, so only the first three are kept.
class Utf8Forms {
public:
    Utf8Forms()
    {
        lengths_.reserve(1U << 17);
        for (std::uint32_t point = 0x80; point <= 0x10ffff; ++point) {
            // A block of 64 four-byte forms shares its first three bytes, all that is kept.
            const bool sameFirstThree = point >= 0x10000 && (point & 0x3f) != 0;
            if ((point >= 0xd800 && point <= 0xdfff) || sameFirstThree) {
                continue;
            }
            Keys form;
            if (point < 0x800) {
                form = {static_cast<int>(0xc0 | point >> 6), static_cast<int>(0x80 | (point & 0x3f))};
            } else if (point < 0x10000) {
                form = {static_cast<int>(0xe0 | point >> 12), static_cast<int>(0x80 | (point >> 6 & 0x3f)),
                        static_cast<int>(0x80 | (point & 0x3f))};
            } else {
                form = {static_cast<int>(0xf0 | point >> 18), static_cast<int>(0x80 | (point >> 12 & 0x3f)),
                        static_cast<int>(0x80 | (point >> 6 & 0x3f)), static_cast<int>(0x80 | (point & 0x3f))};
            }
            for (std::size_t length = 1; length <= form.size() && length <= 3; ++length) {
                lengths_[packed(Keys(form.begin(), form.begin() + static_cast<std::ptrdiff_t>(length)))] = form.size();
            }
        }
    }

    // The length of the form that bytes begin, or 0 if no form begins so.
    std::size_t formLength(const Keys& bytes) const
    {
        if (bytes.size() == 4) {
            const Keys firstThree(bytes.begin(), bytes.begin() + 3);
            return formLength(firstThree) == 4 && bytes[3] >= 0x80 && bytes[3] <= 0xbf ? 4 : 0;
        }
        const auto found = lengths_.find(packed(bytes));
        return found == lengths_.end() ? 0 : found->second;
    }

private:
    std::unordered_map<std::uint64_t, std::size_t> lengths_;
};

const Utf8Forms& utf8Forms()
{
    static const Utf8Forms forms;
    return forms;
}

// What a decoder holds back and gives, byte by byte, written plainly.
struct Model {
    Keys held;  // the bytes of the escape sequence or UTF-8 character under way

    Keys feed(int byte)
    {
        if (held.empty()) {
            if (byte == KeyDecoder::kEscape || utf8Forms().formLength({byte}) > 0) {
                held = {byte};
                return {};
            }
            return {byte};
        }
        if (held[0] == KeyDecoder::kEscape) {
            return feedSequence(byte);
        }
        Keys longer = held;
        longer.push_back(byte);
        const std::size_t length = utf8Forms().formLength(longer);
        if (length == 0) {
            return giveUp(byte);
        }
        held = longer;
        if (held.size() < length) {
            return {};
        }
        Keys key{held[0]};
        held.clear();
        return key;
    }

    Keys feedSequence(int byte)
    {
        const bool linuxFunctionKey = held == Keys{KeyDecoder::kEscape, '[', '['};
        if (held.size() == 1 && byte != '[' && byte != 'O') {
            return giveUp(byte);
        }
        if (held.size() == 1 || (held == Keys{KeyDecoder::kEscape, '['} && byte == '[')) {
            held.push_back(byte);
            return {};
        }
        if (isFinalByte(byte)) {
            Keys key = complete(byte);
            held.clear();
            return key;
        }
        if (held[1] == '[' && !linuxFunctionKey && isParameterByte(byte) && held.size() < kLongestSequence) {
            held.push_back(byte);
            return {};
        }
        return giveUp(byte);
    }

    // A sequence ESC [ n ~ whose number is above every key's is no key the decoder knows: it
    // comes out unnamed, with '~' as its code. The number is read with no limit on its size.
    Keys complete(int finalByte) const
    {
        if (finalByte != '~' || held[1] != '[') {
            return {kAnySequenceKey};
        }
        std::string digits;
        for (std::size_t i = 2; i < held.size() && held[i] >= '0' && held[i] <= '9'; ++i) {
            if (!digits.empty() || held[i] != '0') {
                digits.push_back(static_cast<char>(held[i]));
            }
        }
        if (digits.size() > 2 || (!digits.empty() && std::stoi(digits) > kHighestKeyNumber)) {
            return {kUnnamedKeys + '~'};
        }
        return {kAnySequenceKey};
    }

    // Not a sequence or character after all: what was held back is typed, then this byte.
    Keys giveUp(int byte)
    {
        Keys keys = finish();
        const Keys after = feed(byte);
        keys.insert(keys.end(), after.begin(), after.end());
        return keys;
    }

    Keys finish()
    {
        Keys keys = held;
        held.clear();
        return keys;
    }
};

bool matches(const Keys& gained, const Keys& expected)
{
    if (gained.size() != expected.size()) {
        return false;
    }
    for (std::size_t i = 0; i < gained.size(); ++i) {
        const bool holds = expected[i] == kAnySequenceKey ? gained[i] >= kNamedKeys : gained[i] == expected[i];
        if (!holds) {
            return false;
        }
    }
    return true;
}

// A key press as a number, checked against the bytes it says were typed.
int keyNumber(const KeyPress& press)
{
    if (press.name != KeyName::character) {
        check(press.text.empty(), "an escape sequence's key with typed bytes");
        if (press.name != KeyName::unnamed) {
            return kNamedKeys + static_cast<int>(press.name);
        }
        check(press.code >= 0x40 && press.code <= 0x7e, "an unnamed key whose code is no final byte");
        return kUnnamedKeys + press.code;
    }
    check(!press.text.empty() && static_cast<unsigned char>(press.text[0]) == press.code,
          "a plain key whose code is not its first byte");
    Keys typed;
    for (const char byte : press.text) {
        typed.push_back(static_cast<unsigned char>(byte));
    }
    check(typed.size() == 1 || utf8Forms().formLength(typed) == typed.size(),
          "a key of several bytes that are not one UTF-8 character");
    return press.code;
}

Keys drain(KeyDecoder& decoder)
{
    Keys keys;
    while (const auto press = decoder.nextPress()) {
        keys.push_back(keyNumber(*press));
    }
    return keys;
}

// One decoder checked against the model after every byte.
struct Watched {
    KeyDecoder decoder;
    Model model;
    Keys all;

    void feed(std::uint8_t byte)
    {
        decoder.feed(byte);
        take(model.feed(byte), "the keys of a byte differ from the model's");
    }

    void finish()
    {
        decoder.finish();
        take(model.finish(), "what was held back did not come out as typed");
    }

    void take(const Keys& expected, const char* what)
    {
        const Keys gained = drain(decoder);
        check(matches(gained, expected), what);
        check(decoder.awaitingMore() == !model.held.empty(),
              "waiting for more when the model is not, or not when it is");
        all.insert(all.end(), gained.begin(), gained.end());
    }
};

}  // namespace

void kestro::fuzz::checkKeyDecoder(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return;
    }
    const std::size_t timingSize =
        data[0] % (kLongestSequence + 1) < size - 1 ? data[0] % (kLongestSequence + 1) : size - 1;
    const std::uint8_t* timing = data + 1;
    const std::uint8_t* bytes = timing + timingSize;
    const std::size_t byteCount = size - 1 - timingSize;
    const auto timesOut = [&](std::size_t i) {
        if (timingSize == 0) {
            return false;
        }
        const std::size_t bit = i % (timingSize * 8);
        return ((timing[bit / 8] >> (bit % 8)) & 1U) != 0;
    };

    Watched watched;
    KeyDecoder unwatched;
    for (std::size_t i = 0; i < byteCount; ++i) {
        watched.feed(bytes[i]);
        unwatched.feed(bytes[i]);
        if (timesOut(i) && watched.decoder.awaitingMore()) {
            watched.finish();
        }
        if (timesOut(i) && unwatched.awaitingMore()) {
            unwatched.finish();
        }
    }
    watched.finish();
    unwatched.finish();
    check(drain(unwatched) == watched.all, "the keys depend on when they are taken");
}

// Fuzzes the key decoder. Byte 0 gives how many timing bytes follow (0 to 16); their bits say
// after which key bytes the rest of an escape sequence fails to come in time, as when a lone
// Escape is pressed. All the rest are the bytes the terminal sends. After every byte the keys
// that came out are checked against what that byte may give, and a second decoder fed the same
// bytes but drained only at the end must give the same keys.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "console/key_decoder.h"

namespace {

using kestro::io::KeyDecoder;
using Keys = std::vector<int>;

constexpr std::size_t kLongestSequence = 16;

void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "key decoder broke a rule: %s\n", what);
        std::abort();
    }
}

Keys drain(KeyDecoder& decoder)
{
    Keys keys;
    while (const auto key = decoder.nextKey()) {
        check(*key >= 0 && *key <= 255, "a key code outside 0..255");
        keys.push_back(*key);
    }
    return keys;
}

bool isFinalByte(std::uint8_t byte)
{
    return byte >= 0x40 && byte <= 0x7e;
}

bool isParameterByte(std::uint8_t byte)
{
    return byte >= 0x20 && byte <= 0x3f;
}

// Follows one decoder byte by byte, knowing only which bytes it holds back.
struct Watched {
    KeyDecoder decoder;
    Keys held;  // the bytes of the escape sequence under way
    Keys all;

    void feed(std::uint8_t byte)
    {
        decoder.feed(byte);
        const Keys gained = drain(decoder);
        all.insert(all.end(), gained.begin(), gained.end());
        if (held.empty()) {
            if (byte == KeyDecoder::kEscape) {
                check(gained.empty() && decoder.awaitingMore(), "Escape did not wait for what follows");
                held = {byte};
            } else {
                check(gained == Keys{byte} && !decoder.awaitingMore(), "a plain byte did not come out as itself");
            }
            return;
        }
        const bool sequenceBegins = held.size() == 1 && (byte == '[' || byte == 'O');
        const bool sequenceGoesOn = held.size() >= 2 && held[1] == '[' && isParameterByte(byte) &&
                                    held.size() < kLongestSequence;
        if (sequenceBegins || sequenceGoesOn) {
            check(gained.empty() && decoder.awaitingMore(), "an escape sequence was cut short");
            held.push_back(byte);
            return;
        }
        if (held.size() >= 2 && isFinalByte(byte)) {
            check(gained.size() == 2 && (gained[0] == KeyDecoder::kCursorPrefix ||
                                         gained[0] == KeyDecoder::kFunctionPrefix),
                  "a complete escape sequence did not give a prefix and a code");
            check(!decoder.awaitingMore(), "still waiting after a complete escape sequence");
            held.clear();
            return;
        }
        // Not a sequence after all: what was held back comes out as typed, then this byte.
        Keys expected = held;
        if (byte != KeyDecoder::kEscape) {
            expected.push_back(byte);
        }
        check(gained == expected, "a broken escape sequence lost or changed bytes");
        check(decoder.awaitingMore() == (byte == KeyDecoder::kEscape), "waiting state wrong after a broken sequence");
        held = byte == KeyDecoder::kEscape ? Keys{byte} : Keys{};
        check(held.size() <= kLongestSequence, "held back more than the longest sequence");
    }

    void finish()
    {
        decoder.finish();
        const Keys gained = drain(decoder);
        all.insert(all.end(), gained.begin(), gained.end());
        check(gained == held, "what was held back did not come out as typed");
        check(!decoder.awaitingMore(), "still waiting after the key press was finished");
        held.clear();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::size_t timingSize = data[0] % (kLongestSequence + 1) < size - 1 ? data[0] % (kLongestSequence + 1)
                                                                               : size - 1;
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
    return 0;
}

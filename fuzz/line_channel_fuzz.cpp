// Fuzzes the line channel: the input is a script of read kinds followed by the typed bytes.
// Byte 0 gives the script's length, the next bytes are the reads (kind = byte % 5, where kind 4
// is a key read coming: the channel holds the rest of its line), and all the rest is what is
// typed. Each read is checked against a plain model that walks the typed bytes
// with one index, and against the rules every read must keep whatever the bytes are.

#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/line_channel.h"
#include "model_check.h"

namespace {

using kestro::fuzz::check;

bool isBlank(unsigned char c)
{
    return std::isspace(c) != 0;
}

// The byte source: hands out the typed bytes, then the end of input, and counts what it gave.
struct Typed {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t given = 0;
    bool endGiven = false;
    int callsAfterEnd = 0;

    int next()
    {
        if (endGiven) {
            ++callsAfterEnd;
            return -1;
        }
        if (given == size) {
            endGiven = true;
            return -1;
        }
        return bytes[given++];
    }
};

// What the channel must do, worked out on the typed bytes as one array. The channel takes a
// byte from the source only when a read needs that byte (a number or word read looks one byte
// past its end), or when it is told to hold the rest of its line: up to and including its line
// end, or to the end of input.
struct Model {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t fetched = 0;  // of the typed bytes
    bool endSeen = false;
    std::string seen;    // what the channel has fetched, a CR LF as one LF
    std::size_t at = 0;  // in line

    // Fetches the next byte, or a CR and the byte after it: a CR LF comes out as the LF alone.
    void fetchOne()
    {
        if (fetched == size) {
            endSeen = true;
            return;
        }
        // A run of CRs: each is a byte of the line but the last, which with an LF after it is
        // that line end.
        while (bytes[fetched] == '\r') {
            ++fetched;
            if (fetched == size) {
                seen.push_back('\r');
                endSeen = true;
                return;
            }
            if (bytes[fetched] != '\n') {
                seen.push_back('\r');
            }
        }
        seen.push_back(static_cast<char>(bytes[fetched++]));
    }

    // Whether byte i (of what the reads see) exists, fetching it first if no read has needed it yet.
    bool need(std::size_t i)
    {
        if (i == seen.size() && !endSeen) {
            fetchOne();
        }
        return i < seen.size();
    }

    void holdRestOfLine()
    {
        while (!seen.empty() && seen.back() != '\n' && !endSeen) {
            fetchOne();
        }
    }

    unsigned char byteAt(std::size_t i) const { return static_cast<unsigned char>(seen[i]); }

    bool skipBlanks()
    {
        while (need(at) && isBlank(byteAt(at))) {
            ++at;
        }
        return need(at);
    }

    std::optional<int> number()
    {
        if (!skipBlanks()) {
            return std::nullopt;
        }
        const bool negative = byteAt(at) == '-';
        if (negative || byteAt(at) == '+') {
            ++at;
        }
        if (!need(at) || std::isdigit(byteAt(at)) == 0) {
            while (need(at) && byteAt(at) != '\n') {
                ++at;
            }
            return 0;
        }
        std::string digits;
        for (; need(at) && std::isdigit(byteAt(at)) != 0; ++at) {
            if (!digits.empty() || byteAt(at) != '0') {
                digits.push_back(static_cast<char>(byteAt(at)));
            }
        }
        // Compared as text against the limit, so no arithmetic can overflow on the way.
        const std::string limit = negative ? "2147483648" : "2147483647";
        if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) {
            return negative ? INT_MIN : INT_MAX;
        }
        const long long magnitude = digits.empty() ? 0 : std::stoll(digits);
        return static_cast<int>(negative ? -magnitude : magnitude);
    }

    std::optional<std::string> word()
    {
        if (!skipBlanks()) {
            return std::nullopt;
        }
        std::string text;
        for (; need(at) && !isBlank(byteAt(at)); ++at) {
            if (text.size() < kestro::io::LineChannel::kKeptWordBytes) {
                text.push_back(static_cast<char>(byteAt(at)));
            }
        }
        return text;
    }

    std::optional<std::string> line()
    {
        if (!need(at)) {
            return std::nullopt;
        }
        std::string text;
        for (; need(at) && byteAt(at) != '\n'; ++at) {
            text.push_back(static_cast<char>(byteAt(at)));
        }
        if (need(at)) {
            ++at;
        }
        return text;
    }

    std::optional<unsigned char> character()
    {
        if (!need(at)) {
            return std::nullopt;
        }
        return byteAt(at++);
    }
};

bool hasBlank(const std::string& text)
{
    for (const char c : text) {
        if (isBlank(static_cast<unsigned char>(c))) {
            return true;
        }
    }
    return false;
}

void readOnce(kestro::io::LineChannel& channel, Model& model, unsigned kind)
{
    switch (kind % 5) {
    case 0: {
        const auto got = channel.readNumber();
        check(got == model.number(), "a number read gave another value than the typed text holds");
        break;
    }
    case 1: {
        const auto got = channel.readWord();
        check(!got || (!got->empty() && !hasBlank(*got)), "a word is empty or holds a blank");
        check(got == model.word(), "a word read gave another word than was typed");
        break;
    }
    case 2: {
        const auto got = channel.readLine();
        check(!got || got->find('\n') == std::string::npos, "a line holds a line end");
        check(got == model.line(), "a line read gave another text than was typed");
        break;
    }
    case 4:
        channel.holdRestOfLine();
        model.holdRestOfLine();
        break;
    default: {
        const auto got = channel.readChar();
        check(got == model.character(), "a single-character read gave another byte than was typed");
        break;
    }
    }
}

}  // namespace

void kestro::fuzz::checkLineChannel(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return;
    }
    const std::size_t scriptSize = data[0] < size - 1 ? data[0] : size - 1;
    const std::uint8_t* script = data + 1;
    Typed typed{script + scriptSize, size - 1 - scriptSize};
    Model model{typed.bytes, typed.size, 0, false, {}, 0};
    kestro::io::LineChannel channel([&typed] { return typed.next(); });

    const auto checkTaken = [&] {
        check(typed.given <= typed.size, "took more bytes than were typed");
        check(typed.given == model.fetched, "took another amount of input than the reads needed");
        check(typed.endGiven == model.endSeen, "asked for input past the line end it needed");
        check(typed.callsAfterEnd == 0, "asked for input again after the end of input");
    };
    for (std::size_t i = 0; i < scriptSize; ++i) {
        readOnce(channel, model, script[i]);
        checkTaken();
    }
    // Then single characters to the end: every read ends, and the end comes within one read per
    // byte left, after which every read keeps giving the end.
    for (std::size_t reads = 0;; ++reads) {
        const auto got = channel.readChar();
        check(got == model.character(), "a single-character read gave another byte than was typed");
        if (!got) {
            break;
        }
        check(reads < typed.size, "more characters came out than were typed");
    }
    check(typed.endGiven && typed.given == typed.size, "the end of input came before all was typed");
    check(!channel.readNumber() && !channel.readWord() && !channel.readLine(), "a read went on after the end");
    checkTaken();
}

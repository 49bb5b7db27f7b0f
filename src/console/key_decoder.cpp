#include "console/key_decoder.h"

#include <array>
#include <climits>
#include <utility>

#include "console/shown_text.h"
#include "console/text.h"

namespace kestro::io {

namespace {

// Sequences ending in a letter: ESC [ A, ESC O A, ESC [ 1 ; 5 A (a modifier) and the like.
struct LetterKey {
    char letter;
    KeyName name;
};
constexpr std::array<LetterKey, 10> kLetterKeys{{
    {'A', KeyName::up},     // VT100 and every ANSI terminal (ESC O A in cursor key mode)
    {'B', KeyName::down},   // likewise
    {'C', KeyName::right},  // likewise
    {'D', KeyName::left},   // likewise
    {'H', KeyName::home},   // xterm and its kin (VTE, konsole, xterm.js, kitty)
    {'F', KeyName::end},    // likewise
    {'P', KeyName::f1},     // VT100 PF1 as xterm sends it (ESC O P; ESC [ 1 ; 2 P)
    {'Q', KeyName::f2},     // likewise
    {'R', KeyName::f3},     // likewise
    {'S', KeyName::f4},     // likewise
}};

// Sequences ending in '~', by their first number: ESC [ 3 ~ and the like.
struct NumberedKey {
    int number;
    KeyName name;
};
constexpr std::array<NumberedKey, 20> kNumberedKeys{{
    {1, KeyName::home},       // Linux console, tmux, screen (VT220 Find)
    {2, KeyName::insert},     // VT220 and every terminal after it
    {3, KeyName::deleteKey},  // likewise
    {4, KeyName::end},        // Linux console, tmux, screen (VT220 Select)
    {5, KeyName::pageUp},     // VT220 and every terminal after it
    {6, KeyName::pageDown},   // likewise
    {7, KeyName::home},       // rxvt
    {8, KeyName::end},        // rxvt
    {11, KeyName::f1},        // rxvt, xterm in its VT220 keyboard mode
    {12, KeyName::f2},        // likewise
    {13, KeyName::f3},        // likewise
    {14, KeyName::f4},        // likewise
    {15, KeyName::f5},        // VT220, xterm, rxvt, Linux console
    {17, KeyName::f6},        // likewise
    {18, KeyName::f7},        // likewise
    {19, KeyName::f8},        // likewise
    {20, KeyName::f9},        // likewise
    {21, KeyName::f10},       // likewise
    {23, KeyName::f11},       // likewise
    {24, KeyName::f12},       // likewise
}};

// The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
constexpr std::array<LetterKey, 5> kLinuxFunctionKeys{{
    {'A', KeyName::f1},
    {'B', KeyName::f2},
    {'C', KeyName::f3},
    {'D', KeyName::f4},
    {'E', KeyName::f5},
}};

// A sequence longer than any key's is cut short rather than held forever.
constexpr std::size_t kLongestSequence = 16;

// The first number of a sequence such as ESC [ 15 ; 2 ~. One too big for an int stops at
// INT_MAX, which is no key's number.
int firstNumber(const std::string& sequence)
{
    long long number = 0;
    for (std::size_t i = 2; i < sequence.size() && text::isDigit(static_cast<unsigned char>(sequence[i])); ++i) {
        number = number * 10 + (sequence[i] - '0');
        if (number > INT_MAX) {
            number = INT_MAX;
        }
    }
    return static_cast<int>(number);
}

KeyPress lookUp(const std::string& sequence, char finalByte)
{
    if (sequence == "\x1b[[") {
        for (const auto& entry : kLinuxFunctionKeys) {
            if (entry.letter == finalByte) {
                return {entry.name, {}, 0};
            }
        }
    } else if (finalByte == '~') {
        const int number = firstNumber(sequence);
        for (const auto& entry : kNumberedKeys) {
            if (entry.number == number) {
                return {entry.name, {}, 0};
            }
        }
    } else {
        for (const auto& entry : kLetterKeys) {
            if (entry.letter == finalByte) {
                return {entry.name, {}, 0};
            }
        }
    }
    // A key this table does not know is still one key press.
    return {KeyName::unnamed, {}, static_cast<unsigned char>(finalByte)};
}

}  // namespace

void KeyDecoder::feed(unsigned char byte)
{
    if (held_.empty()) {
        if (byte == kEscape || text::sequenceLength(byte) > 1) {
            held_.push_back(static_cast<char>(byte));
        } else {
            emitPlain(byte);
        }
    } else if (held_[0] == kEscape) {
        feedSequence(byte);
    } else {
        feedCharacter(byte);
    }
}

void KeyDecoder::feedSequence(unsigned char byte)
{
    if (held_.size() == 1) {
        if (byte == '[' || byte == 'O') {
            held_.push_back(static_cast<char>(byte));
            return;
        }
        // Escape, then a key of its own.
        held_.clear();
        emitPlain(kEscape);
        feed(byte);
        return;
    }
    if (held_ == "\x1b[" && byte == '[') {
        held_.push_back(static_cast<char>(byte));
        return;
    }
    if (text::isFinalByte(byte)) {
        emitSequence(static_cast<char>(byte));
        return;
    }
    const bool takesParameters = held_[1] == '[' && held_ != "\x1b[[";
    if (text::isParameterByte(byte) && takesParameters && held_.size() < kLongestSequence) {
        held_.push_back(static_cast<char>(byte));
        return;
    }
    // Not part of a sequence: what came so far is given as typed, then this byte.
    finish();
    feed(byte);
}

void KeyDecoder::feedCharacter(unsigned char byte)
{
    if (!text::continuesCharacter(held_, byte)) {
        finish();
        feed(byte);
        return;
    }
    held_.push_back(static_cast<char>(byte));
    const auto lead = static_cast<unsigned char>(held_[0]);
    if (held_.size() == text::sequenceLength(lead)) {
        presses_.push_back({KeyName::character, held_, lead});
        held_.clear();
    }
}

void KeyDecoder::emitSequence(char finalByte)
{
    presses_.push_back(lookUp(held_, finalByte));
    held_.clear();
}

void KeyDecoder::emitPlain(unsigned char byte)
{
    presses_.push_back({KeyName::character, std::string(1, static_cast<char>(byte)), byte});
}

void KeyDecoder::finish()
{
    for (const char byte : held_) {
        emitPlain(static_cast<unsigned char>(byte));
    }
    held_.clear();
}

std::optional<KeyPress> takeFirst(std::deque<KeyPress>& presses)
{
    if (presses.empty()) {
        return std::nullopt;
    }
    KeyPress press = std::move(presses.front());
    presses.pop_front();
    return press;
}

std::optional<KeyPress> KeyDecoder::nextPress()
{
    return takeFirst(presses_);
}

}  // namespace kestro::io

#include "console/key_decoder.h"

#include <array>
#include <climits>
#include <utility>

#include "console/text.h"

namespace kestro::io {

namespace {

struct KeyCode {
    int prefix;
    int code;
};

constexpr int kCursor = KeyDecoder::kCursorPrefix;
constexpr int kFunction = KeyDecoder::kFunctionPrefix;

// Sequences ending in a letter: ESC [ A, ESC O A, ESC [ 1 ; 5 A (a modifier) and the like.
struct LetterKey {
    char letter;
    KeyCode key;
};
constexpr std::array<LetterKey, 10> kLetterKeys{{
    {'A', {kCursor, KeyDecoder::kUp}},      // up: VT100 and every ANSI terminal (ESC O A in cursor key mode)
    {'B', {kCursor, KeyDecoder::kDown}},    // down: likewise
    {'C', {kCursor, KeyDecoder::kRight}},   // right: likewise
    {'D', {kCursor, KeyDecoder::kLeft}},    // left: likewise
    {'H', {kCursor, KeyDecoder::kHome}},    // home: xterm and its kin (VTE, konsole, xterm.js, kitty)
    {'F', {kCursor, KeyDecoder::kEnd}},     // end: likewise
    {'P', {kFunction, 59}},                 // F1: VT100 PF1 as xterm sends it (ESC O P; ESC [ 1 ; 2 P)
    {'Q', {kFunction, 60}},                 // F2: likewise
    {'R', {kFunction, 61}},                 // F3: likewise
    {'S', {kFunction, 62}},                 // F4: likewise
}};

// Sequences ending in '~', by their first number: ESC [ 3 ~ and the like.
struct NumberedKey {
    int number;
    KeyCode key;
};
constexpr std::array<NumberedKey, 20> kNumberedKeys{{
    {1, {kCursor, KeyDecoder::kHome}},      // home: Linux console, tmux, screen (VT220 Find)
    {2, {kCursor, KeyDecoder::kInsert}},    // insert: VT220 and every terminal after it
    {3, {kCursor, KeyDecoder::kDelete}},    // delete: likewise
    {4, {kCursor, KeyDecoder::kEnd}},       // end: Linux console, tmux, screen (VT220 Select)
    {5, {kCursor, KeyDecoder::kPageUp}},    // page up: VT220 and every terminal after it
    {6, {kCursor, KeyDecoder::kPageDown}},  // page down: likewise
    {7, {kCursor, KeyDecoder::kHome}},      // home: rxvt
    {8, {kCursor, KeyDecoder::kEnd}},       // end: rxvt
    {11, {kFunction, 59}},                  // F1: rxvt, xterm in its VT220 keyboard mode
    {12, {kFunction, 60}},                  // F2: likewise
    {13, {kFunction, 61}},                  // F3: likewise
    {14, {kFunction, 62}},                  // F4: likewise
    {15, {kFunction, 63}},                  // F5: VT220, xterm, rxvt, Linux console
    {17, {kFunction, 64}},                  // F6: likewise
    {18, {kFunction, 65}},                  // F7: likewise
    {19, {kFunction, 66}},                  // F8: likewise
    {20, {kFunction, 67}},                  // F9: likewise
    {21, {kFunction, 68}},                  // F10: likewise
    {23, {kCursor, 133}},                   // F11: likewise
    {24, {kCursor, 134}},                   // F12: likewise
}};

// The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
constexpr char kLinuxFunctionKeys[] = "ABCDE";
constexpr int kFirstFunctionCode = 59;

// A sequence longer than any key's is cut short rather than held forever.
constexpr std::size_t kLongestSequence = 16;

bool isFinalByte(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0x7e;
}

bool isParameterByte(unsigned char byte)
{
    return byte >= 0x20 && byte <= 0x3f;
}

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

KeyCode lookUp(const std::string& sequence, char finalByte)
{
    if (sequence == "\x1b[[") {
        for (int i = 0; kLinuxFunctionKeys[i] != '\0'; ++i) {
            if (kLinuxFunctionKeys[i] == finalByte) {
                return {kFunction, kFirstFunctionCode + i};
            }
        }
    } else if (finalByte == '~') {
        const int number = firstNumber(sequence);
        for (const auto& entry : kNumberedKeys) {
            if (entry.number == number) {
                return entry.key;
            }
        }
    } else {
        for (const auto& entry : kLetterKeys) {
            if (entry.letter == finalByte) {
                return entry.key;
            }
        }
    }
    // A key this table does not know is still one key press: two codes, like the others.
    return {kCursor, static_cast<unsigned char>(finalByte)};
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
    if (isFinalByte(byte)) {
        emitSequence(static_cast<char>(byte));
        return;
    }
    const bool takesParameters = held_[1] == '[' && held_ != "\x1b[[";
    if (isParameterByte(byte) && takesParameters && held_.size() < kLongestSequence) {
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
        presses_.push_back({std::nullopt, lead, held_});
        held_.clear();
    }
}

void KeyDecoder::emitSequence(char finalByte)
{
    const KeyCode key = lookUp(held_, finalByte);
    presses_.push_back({key.prefix, key.code, {}});
    held_.clear();
}

void KeyDecoder::emitPlain(unsigned char byte)
{
    presses_.push_back({std::nullopt, byte, std::string(1, static_cast<char>(byte))});
}

void KeyDecoder::finish()
{
    for (const char byte : held_) {
        emitPlain(static_cast<unsigned char>(byte));
    }
    held_.clear();
}

std::optional<int> KeyDecoder::nextKey()
{
    if (presses_.empty()) {
        return std::nullopt;
    }
    KeyPress& front = presses_.front();
    if (front.prefix) {
        const int prefix = *front.prefix;
        front.prefix.reset();
        return prefix;
    }
    const int code = front.code;
    presses_.pop_front();
    return code;
}

std::optional<KeyPress> KeyDecoder::nextPress()
{
    if (presses_.empty()) {
        return std::nullopt;
    }
    KeyPress press = std::move(presses_.front());
    presses_.pop_front();
    return press;
}

}  // namespace kestro::io

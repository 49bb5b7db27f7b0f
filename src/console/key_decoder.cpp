#include "console/key_decoder.h"

#include <array>
#include <cstdlib>

namespace kestro::io {

namespace {

struct KeyCode {
    int prefix;
    int code;
};

constexpr int kCursor = KeyDecoder::kCursorPrefix;
constexpr int kFunction = KeyDecoder::kFunctionPrefix;

// Sequences ending in a letter: ESC [ A, ESC O A, ESC [ 1 ; 5 A and the like.
struct LetterKey {
    char letter;
    KeyCode key;
};
constexpr std::array<LetterKey, 10> kLetterKeys{{
    {'A', {kCursor, 72}},    // up
    {'B', {kCursor, 80}},    // down
    {'C', {kCursor, 77}},    // right
    {'D', {kCursor, 75}},    // left
    {'H', {kCursor, 71}},    // home
    {'F', {kCursor, 79}},    // end
    {'P', {kFunction, 59}},  // F1
    {'Q', {kFunction, 60}},  // F2
    {'R', {kFunction, 61}},  // F3
    {'S', {kFunction, 62}},  // F4
}};

// Sequences ending in '~', by their first number: ESC [ 3 ~ and the like.
struct NumberedKey {
    int number;
    KeyCode key;
};
constexpr std::array<NumberedKey, 20> kNumberedKeys{{
    {1, {kCursor, 71}},     {2, {kCursor, 82}},     {3, {kCursor, 83}},
    {4, {kCursor, 79}},     {5, {kCursor, 73}},     {6, {kCursor, 81}},
    {7, {kCursor, 71}},     {8, {kCursor, 79}},     {11, {kFunction, 59}},
    {12, {kFunction, 60}},  {13, {kFunction, 61}},  {14, {kFunction, 62}},
    {15, {kFunction, 63}},  {17, {kFunction, 64}},  {18, {kFunction, 65}},
    {19, {kFunction, 66}},  {20, {kFunction, 67}},  {21, {kFunction, 68}},
    {23, {kCursor, 133}},   {24, {kCursor, 134}},
}};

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

KeyCode lookUp(const std::string& sequence, char finalByte)
{
    if (finalByte == '~') {
        const int number = std::atoi(sequence.c_str() + 2);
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
    if (sequence_.empty()) {
        if (byte == kEscape) {
            sequence_.push_back(static_cast<char>(byte));
        } else {
            keys_.push_back(byte);
        }
        return;
    }
    if (sequence_.size() == 1) {
        if (byte == '[' || byte == 'O') {
            sequence_.push_back(static_cast<char>(byte));
            return;
        }
        // Escape, then a key of its own.
        sequence_.clear();
        keys_.push_back(kEscape);
        feed(byte);
        return;
    }
    if (isFinalByte(byte)) {
        emitSequence(static_cast<char>(byte));
        return;
    }
    const bool afterO = sequence_[1] == 'O';
    if (isParameterByte(byte) && !afterO && sequence_.size() < kLongestSequence) {
        sequence_.push_back(static_cast<char>(byte));
        return;
    }
    // Not part of a sequence: what came so far is given as typed, then this byte.
    finish();
    feed(byte);
}

void KeyDecoder::emitSequence(char finalByte)
{
    const KeyCode key = lookUp(sequence_, finalByte);
    keys_.push_back(key.prefix);
    keys_.push_back(key.code);
    sequence_.clear();
}

void KeyDecoder::finish()
{
    for (const char byte : sequence_) {
        keys_.push_back(static_cast<unsigned char>(byte));
    }
    sequence_.clear();
}

std::optional<int> KeyDecoder::nextKey()
{
    if (keys_.empty()) {
        return std::nullopt;
    }
    const int key = keys_.front();
    keys_.pop_front();
    return key;
}

}  // namespace kestro::io

#include "console/line_channel.h"

#include <climits>
#include <utility>

#include "console/text.h"

namespace kestro::io {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A buffer that held a long rest of a line gives its memory back once that is used up.
constexpr std::size_t kKeptCapacity = std::size_t{64} * 1024;

}  // namespace

LineChannel::LineChannel(std::function<int()> nextByte) : nextByte_(std::move(nextByte)) {}

bool LineChannel::take(int byte)
{
    if (byte < 0) {
        ended_ = true;
        lineOpen_ = false;
        return false;
    }
    buffer_.push_back(static_cast<char>(byte));
    lineOpen_ = byte != '\n';
    return true;
}

bool LineChannel::fetch()
{
    if (ended_) {
        return false;
    }
    // A CR LF line end, as a script written on Windows has, is one line end; the byte after a
    // CR is of the same line, so looking at it never reads past a line end.
    int byte = nextByte_();
    bool tookCr = false;
    while (byte == '\r') {
        byte = nextByte_();
        if (byte == '\n') {
            break;
        }
        tookCr = take('\r');
    }
    return take(byte) || tookCr;
}

std::optional<char> LineChannel::peek()
{
    if (position_ == buffer_.size()) {
        if (buffer_.capacity() > kKeptCapacity) {
            std::string().swap(buffer_);
        }
        buffer_.clear();
        position_ = 0;
        // The next byte of the current line, or, the buffer being empty, the first of a new one.
        if (!fetch()) {
            return std::nullopt;
        }
    }
    return buffer_[position_];
}

void LineChannel::holdRestOfLine()
{
    while (lineOpen_ && fetch()) {
    }
}

bool LineChannel::holdsInput() const
{
    // The rest of an open line is on its way already: a line arrives whole.
    return position_ < buffer_.size() || lineOpen_;
}

bool LineChannel::skipBlanks()
{
    while (const auto c = peek()) {
        if (!isBlank(*c)) {
            return true;
        }
        ++position_;
    }
    return false;
}

void LineChannel::dropRestOfLine()
{
    for (auto c = peek(); c && *c != '\n'; c = peek()) {
        ++position_;
    }
}

std::optional<int> LineChannel::readNumber()
{
    if (!skipBlanks()) {
        return std::nullopt;
    }
    const bool negative = buffer_[position_] == '-';
    if (negative || buffer_[position_] == '+') {
        ++position_;
    }
    auto c = peek();
    if (!c || !text::isDigit(static_cast<unsigned char>(*c))) {
        dropRestOfLine();
        return 0;
    }
    // The magnitude stops growing one past INT_MAX, which is enough to tell either limit.
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    for (; c && text::isDigit(static_cast<unsigned char>(*c)); c = peek()) {
        magnitude = magnitude * 10 + (*c - '0');
        if (magnitude > kLimit) {
            magnitude = kLimit;
        }
        ++position_;
    }
    if (negative) {
        return static_cast<int>(-magnitude);
    }
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

std::optional<std::string> LineChannel::readWord()
{
    if (!skipBlanks()) {
        return std::nullopt;
    }
    std::string word;
    for (auto c = peek(); c && !isBlank(*c); c = peek()) {
        if (word.size() < kKeptWordBytes) {
            word.push_back(*c);
        }
        ++position_;
    }
    return word;
}

std::optional<std::string> LineChannel::readLine()
{
    if (!peek()) {
        return std::nullopt;
    }
    std::string line;
    for (auto c = peek(); c; c = peek()) {
        ++position_;
        if (*c == '\n') {
            break;
        }
        line.push_back(*c);
    }
    return line;
}

std::optional<unsigned char> LineChannel::readChar()
{
    const auto c = peek();
    if (!c) {
        return std::nullopt;
    }
    ++position_;
    return static_cast<unsigned char>(*c);
}

}  // namespace kestro::io

#include "console/line_channel.h"

#include <climits>
#include <utility>

namespace kestro::io {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A buffer that held a very long line gives its memory back once that line is used up.
constexpr std::size_t kKeptCapacity = std::size_t{64} * 1024;

}  // namespace

LineChannel::LineChannel(std::function<int()> nextByte) : nextByte_(std::move(nextByte)) {}

bool LineChannel::ensureBuffered()
{
    if (position_ < buffer_.size()) {
        return true;
    }
    if (ended_) {
        return false;
    }
    if (buffer_.capacity() > kKeptCapacity) {
        std::string().swap(buffer_);
    }
    buffer_.clear();
    position_ = 0;
    for (;;) {
        const int byte = nextByte_();
        if (byte < 0) {
            ended_ = true;
            break;
        }
        buffer_.push_back(static_cast<char>(byte));
        if (byte == '\n') {
            break;
        }
    }
    return !buffer_.empty();
}

bool LineChannel::skipBlanks()
{
    while (ensureBuffered()) {
        if (!isBlank(buffer_[position_])) {
            return true;
        }
        ++position_;
    }
    return false;
}

void LineChannel::dropRestOfLine()
{
    while (position_ < buffer_.size() && buffer_[position_] != '\n') {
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
    if (position_ == buffer_.size() || !isDigit(buffer_[position_])) {
        dropRestOfLine();
        return 0;
    }
    // The magnitude stops growing one past INT_MAX, which is enough to tell either limit.
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    while (position_ < buffer_.size() && isDigit(buffer_[position_])) {
        magnitude = magnitude * 10 + (buffer_[position_] - '0');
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
    const std::size_t start = position_;
    while (position_ < buffer_.size() && !isBlank(buffer_[position_])) {
        ++position_;
    }
    return buffer_.substr(start, position_ - start);
}

std::optional<std::string> LineChannel::readLine()
{
    if (!ensureBuffered()) {
        return std::nullopt;
    }
    const std::size_t start = position_;
    const std::size_t lineEnd = buffer_.find('\n', start);
    if (lineEnd == std::string::npos) {
        position_ = buffer_.size();
        return buffer_.substr(start);
    }
    position_ = lineEnd + 1;
    return buffer_.substr(start, lineEnd - start);
}

std::optional<unsigned char> LineChannel::readChar()
{
    if (!ensureBuffered()) {
        return std::nullopt;
    }
    return static_cast<unsigned char>(buffer_[position_++]);
}

}  // namespace kestro::io

/*
 * Plays a console from two scripts and gathers what happens in one string, so that a test compares
 * a whole run with one expected text. Written text goes in unchanged, other output as markers in
 * braces, in the order of the calls. Time is a counter that pause moves on, so nothing really
 * waits.
 */
#include "scripted_backend.h"

#include <cstdio>
#include <utility>

namespace kestro::testing {

std::string visible(std::string_view bytes)
{
    std::string shown;
    for (const char c : bytes) {
        // Without the cast a byte from 0x80 up could be negative and print as eight hex digits,
        // too long for the buffer.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127) {
            shown.push_back(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(byte));
            shown += escaped;
        }
    }
    return shown;
}

ScriptedBackend::ScriptedBackend(std::string keys, std::string lines, long long startSeconds)
    : keys_(std::move(keys)), lines_(std::move(lines)), startSeconds_(startSeconds)
{
}

void ScriptedBackend::write(std::string_view text)
{
    transcript_ += text;
}

void ScriptedBackend::bell()
{
    transcript_ += "{bell}";
}

void ScriptedBackend::setAttribute(int attribute)
{
    transcript_ += "{attr " + std::to_string(attribute) + "}";
}

void ScriptedBackend::clearScreen()
{
    transcript_ += "{clear}";
}

std::optional<io::KeyPress> ScriptedBackend::readKey()
{
    return typed_.readKey();
}

int ScriptedBackend::waitForTypedByte(int timeoutMs)
{
    if (keyPosition_ == keys_.size()) {
        // The script is over: for good, or for the moment an escape sequence may take.
        return timeoutMs < 0 ? io::kEndOfInput : io::kNoByteYet;
    }
    const char key = keys_[keyPosition_++];
    transcript_ += "{key " + visible(std::string_view(&key, 1)) + "}";
    return static_cast<unsigned char>(key);
}

int ScriptedBackend::readLineByte()
{
    if (linePosition_ == lines_.size()) {
        return io::kEndOfInput;
    }
    // A line's marker is written once, when its first byte is read: "50\n7" gives {type 50} at
    // position 0 and {type 7} at position 3, the last running to the end.
    if (linePosition_ == 0 || lines_[linePosition_ - 1] == '\n') {
        const std::size_t lineEnd = lines_.find('\n', linePosition_);
        const std::size_t length = lineEnd == std::string::npos ? std::string::npos : lineEnd - linePosition_;
        transcript_ += "{type " + visible(std::string_view(lines_).substr(linePosition_, length)) + "}";
    }
    return static_cast<unsigned char>(lines_[linePosition_++]);
}

void ScriptedBackend::pause(int milliseconds)
{
    transcript_ += "{pause " + std::to_string(milliseconds) + "}";
    elapsedMs_ += milliseconds;
}

long long ScriptedBackend::nowSeconds()
{
    // Whole seconds only, but the rest is kept in elapsedMs_: two pauses of 500 make one second.
    return startSeconds_ + elapsedMs_ / 1000;
}

void ScriptedBackend::endProcess(int status)
{
    transcript_ += "{exit " + std::to_string(status) + "}";
    // The marker goes in first, as control never comes back from here.
    throw ProcessEnded{status};
}

}  // namespace kestro::testing

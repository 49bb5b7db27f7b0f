#pragma once

#include <string>

#include "console/backend.h"
#include "console/typed_reader.h"

namespace kestro::testing {

// Thrown where the program would end, carrying its exit status.
struct ProcessEnded {
    int status;
};

// A console for tests: keys and typed lines come from scripts, pauses move a fake clock on at
// once, and everything the program does is kept in one transcript, with markers for what is
// not text: {attr 9}, {clear}, {bell}, {pause 3000}, {key 1} for a key byte read,
// {type 50} for a line handed to the program, {exit 0}.
class ScriptedBackend final : public io::Backend, private io::TypedInput {
public:
    ScriptedBackend(std::string keys, std::string lines, long long startSeconds = 1'000'000'000);

    const std::string& transcript() const { return transcript_; }
    long long elapsedMilliseconds() const { return elapsedMs_; }

    void write(std::string_view text) override;
    void bell() override;
    void setAttribute(int attribute) override;
    void clearScreen() override;
    // Keys are decoded from the key script as a terminal's are: bytes scripted together arrive
    // together, like an escape sequence from a terminal.
    std::optional<io::KeyPress> readKey() override;
    int readLineByte() override;
    void pause(int milliseconds) override;
    long long nowSeconds() override;
    [[noreturn]] void endProcess(int status) override;

private:
    int takeTypedByte() override { return io::kNoByteYet; }
    int waitForTypedByte(int timeoutMs) override;
    void showEcho(const std::string& /*echo*/) override {}

    io::TypedReader typed_{*this};
    std::string keys_;
    std::size_t keyPosition_ = 0;
    std::string lines_;
    std::size_t linePosition_ = 0;
    long long startSeconds_;
    long long elapsedMs_ = 0;
    std::string transcript_;
};

// Renders bytes for a marker: printable ASCII as it is, anything else as \xNN.
std::string visible(std::string_view bytes);

}  // namespace kestro::testing

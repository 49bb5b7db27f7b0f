#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/backend.h"

namespace kestro::testing {

// Typing as a backend sees it: each burst arrives at once, a wait gives the next one, and an
// empty burst is a silence longer than the escape-sequence gap. What is echoed is kept.
class ScriptedTyping final : public io::TypedInput {
public:
    explicit ScriptedTyping(const std::vector<std::string>& bursts) : bursts_(bursts.begin(), bursts.end()) {}

    int takeTypedByte() override
    {
        if (arrived_.empty()) {
            return io::kNoByteYet;
        }
        const auto byte = static_cast<unsigned char>(arrived_.front());
        arrived_.erase(0, 1);
        return byte;
    }

    // As a backend's wait does, gives a byte typed ahead at once; only then is no wait counted.
    int waitForTypedByte(int timeoutMs) override
    {
        if (!arrived_.empty()) {
            ++waitsWithBytesTypedAhead;
            return takeTypedByte();
        }
        waits.push_back(timeoutMs);
        if (beforeEachWait) {
            beforeEachWait(waits.size());
        }
        if (bursts_.empty()) {
            return io::kEndOfInput;
        }
        arrived_ = bursts_.front();
        bursts_.pop_front();
        if (arrived_.empty()) {
            EXPECT_GE(timeoutMs, 0) << "a silence came while waiting for ever";
            return io::kNoByteYet;
        }
        return takeTypedByte();
    }

    void showEcho(const std::string& shown) override
    {
        if (!shown.empty()) {
            ++echoesShown;
            echo += shown;
        }
    }

    // What the reads left for the next read.
    std::string untaken() const
    {
        std::string left = arrived_;
        for (const std::string& burst : bursts_) {
            left += burst;
        }
        return left;
    }

    std::vector<int> waits;
    int waitsWithBytesTypedAhead = 0;
    int echoesShown = 0;
    std::string echo;
    // Runs at each wait (counted from 1), before its burst arrives: what a backend does
    // meanwhile, such as seeing to a resize.
    std::function<void(std::size_t wait)> beforeEachWait;

private:
    std::string arrived_;
    std::deque<std::string> bursts_;
};

}  // namespace kestro::testing

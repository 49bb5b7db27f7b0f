#include "console/line_read.h"

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_names.h"
#include "console/backend.h"
#include "console/key_decoder.h"
#include "typed_keys.h"

namespace kestro::io {
namespace {

using namespace kestro::testing::keys;

// Typing as a backend sees it: each burst arrives at once, a wait gives the next one, and an
// empty burst is a silence longer than the escape-sequence gap.
class ScriptedTyping final : public TypedInput {
public:
    explicit ScriptedTyping(const std::vector<std::string>& bursts) : bursts_(bursts.begin(), bursts.end()) {}

    int takeTypedByte() override
    {
        if (arrived_.empty()) {
            return kNoByteYet;
        }
        const auto byte = static_cast<unsigned char>(arrived_.front());
        arrived_.erase(0, 1);
        return byte;
    }

    int waitForTypedByte(int timeoutMs) override
    {
        EXPECT_TRUE(arrived_.empty()) << "waited with bytes typed ahead";
        waits.push_back(timeoutMs);
        if (bursts_.empty()) {
            return kEndOfInput;
        }
        arrived_ = bursts_.front();
        bursts_.pop_front();
        if (arrived_.empty()) {
            EXPECT_GE(timeoutMs, 0) << "a silence came while waiting for ever";
            return kNoByteYet;
        }
        return takeTypedByte();
    }

    void showEcho(const std::string& echo) override
    {
        if (!echo.empty()) {
            ++echoesShown;
        }
    }

    // What the line read left for the next read.
    std::string untaken() const
    {
        std::string left = arrived_;
        for (const std::string& burst : bursts_) {
            left += burst;
        }
        return left;
    }

    std::vector<int> waits;
    int echoesShown = 0;

private:
    std::string arrived_;
    std::deque<std::string> bursts_;
};

constexpr int kForever = -1;
constexpr int kGap = KeyDecoder::kSequenceGapMs;

struct Case {
    const char* name;
    std::vector<std::string> bursts;
    std::string line;  // what the editor gives once finished; empty if it never is
    std::string untaken;
    std::vector<int> waits;
    int echoesShown;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

const Case kCases[] = {
    {"TypedAheadIsEchoedOnce", {"12" + kEnter + "3"}, "12\n", "3", {kForever}, 1},
    {"EachBurstIsEchoedAsItComes", {"1", "2", kEnter}, "12\n", "", {kForever, kForever, kForever}, 3},
    {"ASequenceWaitsOnlyTheGap", {"ab\x1b", "[D", "X" + kEnter}, "aXb\n", "",
     {kForever, kGap, kForever}, 3},
    {"ALoneEscapeClearsAfterTheGap", {"ab\x1b", "", "c" + kEnter}, "c\n", "",
     {kForever, kGap, kForever}, 3},
    {"TheEndOfInputMidLine", {"ab"}, "", "", {kForever, kForever}, 1},
    {"CtrlDOnAnEmptyLineTakesNoMore", {"\x04" "5" + kEnter}, "", "5" + kEnter, {kForever}, 0},
};

class LineRead : public ::testing::TestWithParam<Case> {};

TEST_P(LineRead, FeedsTheEditorAndShowsEachBurst)
{
    const Case& c = GetParam();
    ScriptedTyping typing(c.bursts);
    LineEditor editor;
    editor.begin(0, 80, 24);
    EXPECT_EQ(editTypedLine(editor, typing), !c.line.empty());
    EXPECT_EQ(editor.takeLine(), c.line);
    EXPECT_EQ(typing.untaken(), c.untaken);
    EXPECT_EQ(typing.waits, c.waits);
    EXPECT_EQ(typing.echoesShown, c.echoesShown);
}

INSTANTIATE_TEST_SUITE_P(Table, LineRead, ::testing::ValuesIn(kCases), testing::CaseName());

}  // namespace
}  // namespace kestro::io

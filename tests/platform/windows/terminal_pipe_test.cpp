#include "platform/windows/terminal_pipe.h"

#include <gtest/gtest.h>

namespace kestro::io {
namespace {

struct PipeCase {
    const wchar_t* name;
    bool terminal;
};

TEST(TerminalPipe, TellsMinttysPipesFromOtherPipes)
{
    const PipeCase cases[] = {
        // MSYS2 (Git Bash) and Cygwin, both ends.
        {L"\\msys-dd50a72ab4668b33-pty0-from-master", true},
        {L"\\msys-dd50a72ab4668b33-pty0-to-master", true},
        {L"\\cygwin-e022582115c10879-pty12-from-master", true},
        {L"\\cygwin-e022582115c10879-pty3-to-master", true},
        // A shell's own pipe, as `echo 4 | kestro` gives, and other programs' pipes.
        {L"\\msys-dd50a72ab4668b33-pipe-0x1A", false},
        {L"\\cygwin-e022582115c10879-fifo.1234", false},
        {L"\\Winsock2\\CatalogChangeListener-1a8-0", false},
        {L"", false},
        // Near misses: no terminal number, no id, a name cut short, another prefix.
        {L"\\msys-dd50a72ab4668b33-pty-from-master", false},
        {L"\\msys-pty0-to-master", false},
        {L"\\msys-dd50a72ab4668b33-pty0-to-maste", false},
        {L"\\msys-dd50a72ab4668b33-ptyx-to-master", false},
        {L"msys-dd50a72ab4668b33-pty0-to-master", false},
        {L"\\mintty-dd50a72ab4668b33-pty0-to-master", false},
    };
    for (const PipeCase& c : cases) {
        EXPECT_EQ(isTerminalPipeName(c.name), c.terminal) << std::wstring(c.name).size() << " units";
    }
}

}  // namespace
}  // namespace kestro::io

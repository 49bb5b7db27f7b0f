#include "process_state.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestro::testing {
namespace {

// A child that waits for a signal, ended and waited for by the test when it chooses.
class Child {
public:
    Child() : pid_(fork())
    {
        if (pid_ == 0) {
            pause();
            _exit(0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { end(); }
    pid_t pid() const { return pid_; }
    // Kills it and takes its wait status: its /proc entry is gone after this.
    void end()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_;
};

TEST(ProcFile, ReadsTheFileOfARunningProcess)
{
    Child child;
    ASSERT_GT(child.pid(), 0);
    const std::string stat = ProcFile(child.pid(), "stat").read();
    EXPECT_EQ(stat.rfind(std::to_string(child.pid()) + " (", 0), 0U) << stat;
    EXPECT_EQ(stat.back(), '\n');
}

// Open while the process ran, read after it has ended and been waited for: the read fails with
// ESRCH, as it does when a test looks at a program in the moment it ends.
TEST(ProcFile, ReadsAsEmptyWhenTheProcessEndsAfterItWasOpened)
{
    Child child;
    ASSERT_GT(child.pid(), 0);
    for (const char* name : {"stat", "syscall", "status", "schedstat"}) {
        ProcFile file(child.pid(), name);
        Child other;
        ProcFile otherFile(other.pid(), name);
        other.end();
        EXPECT_EQ(otherFile.read(), "") << name;
        EXPECT_NE(file.read(), "") << name << " of the child still running";
    }
}

TEST(ProcessState, OfAProcessGoneSaysSo)
{
    Child child;
    const pid_t gone = child.pid();
    ASSERT_NE(runStateOf(gone), '\0');
    child.end();
    EXPECT_EQ(runStateOf(gone), '\0');
    EXPECT_FALSE(waitsForInput(gone));
    EXPECT_FALSE(waitsForInputOrTime(gone));
    EXPECT_FALSE(waitsToWrite(gone));
    EXPECT_EQ(peakKilobytes(gone), -1);
    EXPECT_FALSE(cpuTimeOf(gone).has_value());
}

}  // namespace
}  // namespace kestro::testing

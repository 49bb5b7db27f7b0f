#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

// What Linux shows in /proc of a running process: its run state, the system call it waits in,
// the memory and the CPU time it has taken. The one place that reads /proc.
namespace kestro::testing {

// One of a process's files in /proc, opened now and read whole later, by then perhaps of a
// process that has ended: a read of it fails with ESRCH (which a file stream would throw in the
// middle of a test), and the file then reads as empty, like that of a process long gone.
class ProcFile {
public:
    ProcFile(pid_t process, const char* name);
    ProcFile(const ProcFile&) = delete;
    ProcFile& operator=(const ProcFile&) = delete;
    ~ProcFile();
    std::string read();

private:
    int file_;
};

// The process's run state ('S' sleeping, 'T' stopped, 'Z' ended and not yet waited for, ...),
// or 0 once it is gone.
char runStateOf(pid_t process);

// True while the process is blocked waiting for input (in poll or read, as the game waits for a
// key or a line); false while it pauses, works or is gone.
bool waitsForInput(pid_t process);

// True while it waits in the kernel for input or for a pause to end, and so has seen to the
// signals that came before: a Ctrl-Z typed now is taken at once.
bool waitsForInputOrTime(pid_t process);

// True while it is blocked writing its output.
bool waitsToWrite(pid_t process);

// The most memory the process has held since it started (VmHWM), in KiB, or -1 once it is
// gone. Read while it runs: the wait status's usage would also count the memory of the program
// that started it, which the process shared before it started.
long peakKilobytes(pid_t process);

// The CPU time a process has taken so far.
struct CpuTime {
    long long ticks = 0;        // user + system, in clock ticks
    long long nanoseconds = 0;  // time on a CPU, as the scheduler counts it
};
// Or none once it is gone.
std::optional<CpuTime> cpuTimeOf(pid_t process);

}  // namespace kestro::testing

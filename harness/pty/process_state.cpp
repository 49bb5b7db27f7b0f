#include "process_state.h"

#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace kestro::testing {

ProcFile::ProcFile(pid_t process, const char* name)
    : file_(open(("/proc/" + std::to_string(process) + "/" + name).c_str(), O_RDONLY | O_CLOEXEC))
{
}

ProcFile::~ProcFile()
{
    if (file_ >= 0) {
        close(file_);
    }
}

std::string ProcFile::read()
{
    std::string contents;
    if (file_ < 0) {
        return contents;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(file_, buffer, sizeof buffer);
        if (got > 0) {
            contents.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            // ESRCH: the process ended after the file was opened.
            return {};
        }
    }
    return contents;
}

namespace {

std::string procFile(pid_t process, const char* name)
{
    return ProcFile(process, name).read();
}

// What follows the process's name in its stat line, or nothing once it is gone: "pid (name) S
// ...", where the name may hold anything, so look past its last ')'.
std::string statFieldsOf(pid_t process)
{
    const std::string line = procFile(process, "stat");
    const std::size_t nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() ? line.substr(nameEnd + 2) : std::string();
}

// The number of the system call the process is blocked in, or -1.
long systemCallOf(pid_t process)
{
    std::istringstream syscall(procFile(process, "syscall"));
    long number = -1;
    return syscall >> number ? number : -1;
}

// 32-bit architectures with a 64-bit time_t wait in the _time64 forms of ppoll and pselect6.
bool isInputWait(long call)
{
#ifdef SYS_poll
    if (call == SYS_poll) {
        return true;
    }
#endif
#ifdef SYS_ppoll_time64
    if (call == SYS_ppoll_time64) {
        return true;
    }
#endif
    return call == SYS_ppoll || call == SYS_read;
}

bool isTimedWait(long call)
{
#ifdef SYS_pselect6_time64
    if (call == SYS_pselect6_time64) {
        return true;
    }
#endif
    return call == SYS_pselect6;
}

}  // namespace

char runStateOf(pid_t process)
{
    const std::string fields = statFieldsOf(process);
    return fields.empty() ? '\0' : fields[0];
}

bool waitsForInput(pid_t process)
{
    return isInputWait(systemCallOf(process));
}

bool waitsForInputOrTime(pid_t process)
{
    const long call = systemCallOf(process);
    return isInputWait(call) || isTimedWait(call);
}

bool waitsToWrite(pid_t process)
{
    return systemCallOf(process) == SYS_write;
}

long peakKilobytes(pid_t process)
{
    std::istringstream status(procFile(process, "status"));
    for (std::string field; status >> field;) {
        if (field == "VmHWM:") {
            long kilobytes = -1;
            status >> kilobytes;
            return kilobytes;
        }
    }
    return -1;
}

std::optional<CpuTime> cpuTimeOf(pid_t process)
{
    // Counted from the state, utime and stime are the 12th and 13th fields.
    std::istringstream fields(statFieldsOf(process));
    CpuTime time;
    std::string field;
    int taken = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i >= 12) {
            time.ticks += std::stoll(field);
            ++taken;
        }
    }
    std::istringstream schedstat(procFile(process, "schedstat"));
    if (taken != 2 || !(schedstat >> time.nanoseconds)) {
        return std::nullopt;
    }
    return time;
}

}  // namespace kestro::testing

#include "process_state.h"

#include <fstream>
#include <string>
#include <sys/syscall.h>

namespace kestro::testing {

namespace {

std::string procFile(pid_t process, const char* name)
{
    return "/proc/" + std::to_string(process) + "/" + name;
}

// The number of the system call the process is blocked in, or -1.
long systemCallOf(pid_t process)
{
    std::ifstream syscall(procFile(process, "syscall"));
    long number = -1;
    return syscall >> number ? number : -1;
}

bool isInputWait(long call)
{
#ifdef SYS_poll
    if (call == SYS_poll) {
        return true;
    }
#endif
    return call == SYS_ppoll || call == SYS_read;
}

}  // namespace

char runStateOf(pid_t process)
{
    std::ifstream stat(procFile(process, "stat"));
    std::string line;
    if (!std::getline(stat, line)) {
        return 0;
    }
    // "pid (name) S ...": the name may hold anything, so look past its last ')'.
    const std::size_t nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() ? line[nameEnd + 2] : '\0';
}

bool waitsForInput(pid_t process)
{
    return isInputWait(systemCallOf(process));
}

bool waitsForInputOrTime(pid_t process)
{
    const long call = systemCallOf(process);
    return isInputWait(call) || call == SYS_pselect6;
}

bool waitsToWrite(pid_t process)
{
    return systemCallOf(process) == SYS_write;
}

}  // namespace kestro::testing

#pragma once

#include <string>
#include <sys/types.h>

namespace kestro::testing {

// Another copy of the program as far as the score file goes: a process of its own that holds a
// classic fcntl lock on the whole file (creating it if it is missing) until it is let go, as a
// copy stopped or stuck in the middle of its use would.
class LockHolder {
public:
    enum class Kind { read, write };
    // Returns once the lock is held; aborts the test binary if it cannot be taken.
    LockHolder(const std::string& path, Kind kind);
    // Lets go, if it was not let go yet.
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Returns once the lock is let go.
    void letGo();

private:
    pid_t holder_ = -1;
    int hold_ = -1;  // closed to let go
};

// Whether another process than this one finds a lock on the file that keeps a writer off.
bool lockedForOthers(const std::string& path);

}  // namespace kestro::testing

/*
 * Holds a record lock on a file from a forked child, since such locks belong to a process and
 * never conflict with its own requests. Two pipes order the steps: the child reports on one once
 * it has the lock, and waits on the other until told to let go. The constructor therefore returns
 * with the lock held, and letGo() returns with it released.
 */
#include "lock_holder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestro::testing {

namespace {

[[noreturn]] void fail(const char* what)
{
    std::perror(what);
    std::abort();
}

int waitFor(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return status;
}

}  // namespace

LockHolder::LockHolder(const std::string& path, Kind kind)
{
    int ready[2];
    int hold[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(hold, O_CLOEXEC) != 0) {
        fail("pipe2");
    }
    holder_ = fork();
    if (holder_ < 0) {
        fail("fork");
    }
    if (holder_ == 0) {
        // Only calls that are safe between fork and exec; never back into the test.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(ready[0]);
        close(hold[1]);
        // A write lock needs a descriptor open for writing, a read lock one open for reading.
        const int file = open(path.c_str(), (kind == Kind::read ? O_RDONLY : O_RDWR) | O_CREAT, 0644);
        // Zeroed start and length cover the file from its first byte to its end, however far it
        // grows.
        struct flock whole{};
        whole.l_type = kind == Kind::read ? F_RDLCK : F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (file < 0 || fcntl(file, F_SETLKW, &whole) != 0) {
            _exit(1);
        }
        const char held = 'h';
        if (write(ready[1], &held, 1) != 1) {
            _exit(1);
        }
        // Told to let go by a byte, or by the end of the pipe if the test is gone: other
        // processes forked meanwhile may hold copies of its writing end.
        char letGo = 0;
        while (read(hold[0], &letGo, 1) < 0 && errno == EINTR) {
        }
        _exit(0);
    }
    // With this copy left open, the read below would never see the end of the pipe if the child
    // exited without the lock.
    close(ready[1]);
    close(hold[0]);
    hold_ = hold[1];
    char held = 0;
    ssize_t got = 0;
    do {
        got = read(ready[0], &held, 1);
    } while (got < 0 && errno == EINTR);
    close(ready[0]);
    if (got != 1) {
        fail("taking the lock in another process");
    }
}

LockHolder::~LockHolder()
{
    letGo();
}

// Waiting for the child's exit is what guarantees the lock is gone. The reset to -1 makes a second
// call, such as the destructor's, do nothing.
void LockHolder::letGo()
{
    if (hold_ >= 0) {
        const char letGo = 'g';
        while (write(hold_, &letGo, 1) < 0 && errno == EINTR) {
        }
        close(hold_);
        hold_ = -1;
        waitFor(holder_);
    }
}

// Asks from a child because F_GETLK leaves out the caller's own locks, and fork passes none on. It
// asks about a write lock, so another's read lock counts too. A file that cannot be opened gives
// exit code 2, hence false.
bool lockedForOthers(const std::string& path)
{
    const pid_t asker = fork();
    if (asker < 0) {
        fail("fork");
    }
    if (asker == 0) {
        const int file = open(path.c_str(), O_RDONLY);
        struct flock whole{};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (file < 0 || fcntl(file, F_GETLK, &whole) != 0) {
            _exit(2);
        }
        _exit(whole.l_type == F_UNLCK ? 0 : 1);
    }
    const int status = waitFor(asker);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

}  // namespace kestro::testing

#include "console/backend.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/terminal_mode.h"
#include "score_file.h"

// A use of the file holds a descriptor of it with an fcntl lock on the whole file: a read lock
// for reading, a write lock for changing, shared by every copy of the program on the file.
// Where the system has them, the locks belong to that descriptor's open file (Linux's "open file
// description" locks), so that closing the file stream, another descriptor of the same file,
// does not let them go before the use ends; elsewhere they are the classic process-wide ones.
// Both kinds keep each other off, so copies of either kind take turns.
namespace kestro::score_file {

namespace {

int openFor(ScoreFileUse::Access access)
{
    // Never blocking: a pipe of that name must not hold the program up here.
    const int flags = O_CLOEXEC | O_NONBLOCK;
    switch (access) {
    case ScoreFileUse::Access::read:
        return ::open(kName, flags | O_RDONLY);
    case ScoreFileUse::Access::append:
        return ::open(kName, flags | O_WRONLY | O_CREAT, 0666);
    case ScoreFileUse::Access::remove:
        break;
    }
    return ::open(kName, flags | O_WRONLY);
}

enum class Lock { taken, busy, unsupported };

Lock tryLock(int descriptor, short type)
{
    struct flock whole{};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
    int command = F_OFD_SETLK;
#else
    int command = F_SETLK;
#endif
    while (::fcntl(descriptor, command, &whole) == -1) {
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EACCES) {
            return Lock::busy;
        }
#ifdef F_OFD_SETLK
        if (errno == EINVAL && command == F_OFD_SETLK) {
            command = F_SETLK;  // a kernel older than these locks
            continue;
        }
#endif
        return Lock::unsupported;
    }
    return Lock::taken;
}

// Whether the name still leads to the locked file: another copy may have removed or replaced it
// while this one waited for the lock, and then the lock guards nothing.
bool stillNamed(int descriptor)
{
    struct stat locked{};
    struct stat named{};
    return ::fstat(descriptor, &locked) == 0 && ::stat(kName, &named) == 0 && locked.st_dev == named.st_dev &&
           locked.st_ino == named.st_ino;
}

bool isPlainFile(int descriptor)
{
    struct stat status{};
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

// A name that opens the file the descriptor has open, whatever its name leads to by then.
std::string nameOf(int descriptor)
{
#ifdef __linux__
    std::string opened = "/proc/self/fd/" + std::to_string(descriptor);
    if (::access(opened.c_str(), F_OK) == 0) {
        return opened;
    }
#else
    (void)descriptor;
#endif
    return kName;
}

}  // namespace

struct ScoreFileUse::Hold {
    Access access;
    int descriptor = -1;
    bool turnTaken = false;
    std::string streamName;
    // A change is made whole: from its start, the signals that would end the program wait for
    // the end of the use.
    std::optional<io::terminal_mode::EndingSignalsHeldOff> endingSignalsHeld;

    explicit Hold(Access accessWanted) : access(accessWanted) {}
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    // The descriptor is closed, and the lock let go, before the held signals act.
    ~Hold() { closeDescriptor(); }

    void closeDescriptor()
    {
        if (descriptor >= 0) {
            ::close(descriptor);
            descriptor = -1;
        }
    }

    bool take(bool plainFile)
    {
        turnTaken = true;
        if (plainFile) {
            streamName = nameOf(descriptor);
        } else {
            closeDescriptor();
        }
        return true;
    }
};

ScoreFileUse::ScoreFileUse(Access access) : hold_(std::make_unique<Hold>(access)) {}

ScoreFileUse::~ScoreFileUse() = default;

bool ScoreFileUse::takeTurn()
{
    Hold& hold = *hold_;
    if (hold.turnTaken) {
        return true;
    }
    const short type = hold.access == Access::read ? F_RDLCK : F_WRLCK;
    // A few tries are enough: each one that fails means another copy just changed the file.
    constexpr int kTries = 8;
    for (int tries = 1;; ++tries) {
        hold.descriptor = openFor(hold.access);
        if (hold.descriptor < 0 || !isPlainFile(hold.descriptor)) {
            return hold.take(false);  // missing, a folder, a pipe or a device: nothing to use
        }
        switch (tryLock(hold.descriptor, type)) {
        case Lock::busy:
            // The next try opens the file by its name again: by then the name may lead to
            // another file, which that copy does not hold.
            hold.closeDescriptor();
            return false;
        case Lock::unsupported:
            return hold.take(true);  // used without the lock
        case Lock::taken:
            if (stillNamed(hold.descriptor) || tries == kTries) {
                return hold.take(true);
            }
            break;
        }
        hold.closeDescriptor();
    }
}

const std::string& ScoreFileUse::streamName() const
{
    return hold_->streamName;
}

void ScoreFileUse::beginChange()
{
    if (!hold_->endingSignalsHeld) {
        hold_->endingSignalsHeld.emplace();
    }
}

void ScoreFileUse::cutTo(std::uint64_t length)
{
    if (hold_->descriptor >= 0) {
        while (::ftruncate(hold_->descriptor, static_cast<off_t>(length)) == -1 && errno == EINTR) {
        }
    }
}

}  // namespace kestro::score_file

#include "score_file_use.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/descriptor_files.h"
#include "platform/posix/terminal_mode.h"

// A use of the file holds a descriptor of it with an fcntl lock on the whole file: a read lock
// for reading, a write lock for changing, shared by every copy of the program on the file.
// Where the system has them, the locks belong to that descriptor's open file (Linux's "open file
// description" locks); elsewhere they are the classic process-wide ones. Both kinds keep each
// other off, so copies of either kind take turns.
namespace kestro::score_file {

namespace {

int openFor(const std::string& name, ScoreFileUse::Access access)
{
    // Never blocking: a pipe of that name must not hold the program up here. Appending reads
    // too: the last byte, and a torn record to compare with its journal.
    const int flags = O_CLOEXEC | O_NONBLOCK;
    switch (access) {
    case ScoreFileUse::Access::read:
        return ::open(name.c_str(), flags | O_RDONLY);
    case ScoreFileUse::Access::append:
        return ::open(name.c_str(), flags | O_RDWR | O_CREAT, 0666);
    case ScoreFileUse::Access::change:
        break;
    }
    return ::open(name.c_str(), flags | O_RDWR);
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
bool stillNamed(const std::string& name, int descriptor)
{
    struct stat locked{};
    struct stat named{};
    return ::fstat(descriptor, &locked) == 0 && ::stat(name.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
           locked.st_ino == named.st_ino;
}

}  // namespace

struct ScoreFileUse::Hold {
    std::string name;
    Access access;
    int descriptor = -1;
    bool turnTaken = false;
    Failure openFailure = Failure::none;
    // A change is made whole: from its start, the signals that would end the program wait for
    // the end of the use.
    std::optional<io::terminal_mode::EndingSignalsHeldOff> endingSignalsHeld;

    Hold(std::string nameUsed, Access accessWanted) : name(std::move(nameUsed)), access(accessWanted) {}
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

    bool take(Failure failure)
    {
        turnTaken = true;
        openFailure = failure;
        if (failure != Failure::none) {
            closeDescriptor();
        }
        return true;
    }
};

ScoreFileUse::ScoreFileUse(std::string name, Access access) : hold_(std::make_unique<Hold>(std::move(name), access)) {}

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
        hold.descriptor = openFor(hold.name, hold.access);
        if (hold.descriptor < 0) {
            return hold.take(descriptors::failureOf(errno));  // missing, or not to be opened
        }
        if (!descriptors::isPlainFile(hold.descriptor)) {
            return hold.take(Failure::notAFile);  // a folder, a pipe or a device: nothing to use
        }
        switch (tryLock(hold.descriptor, type)) {
        case Lock::busy:
            // The next try opens the file by its name again: by then the name may lead to
            // another file, which that copy does not hold.
            hold.closeDescriptor();
            return false;
        case Lock::unsupported:
            return hold.take(Failure::none);  // used without the lock
        case Lock::taken:
            if (stillNamed(hold.name, hold.descriptor) || tries == kTries) {
                return hold.take(Failure::none);
            }
            break;
        }
        hold.closeDescriptor();
    }
}

bool ScoreFileUse::holdsFile() const
{
    return hold_->descriptor >= 0;
}

Failure ScoreFileUse::openFailure() const
{
    return hold_->openFailure;
}

std::optional<Stamp> ScoreFileUse::stamp() const
{
    return descriptors::stampOfDescriptor(hold_->descriptor);
}

std::optional<std::size_t> ScoreFileUse::readAt(std::uint64_t offset, char* bytes, std::size_t size)
{
    return descriptors::readAt(hold_->descriptor, offset, bytes, size);
}

Failure ScoreFileUse::append(std::string_view bytes, std::string_view more)
{
    return descriptors::append(hold_->descriptor, {bytes, more});
}

bool ScoreFileUse::cutTo(std::uint64_t length)
{
    return descriptors::cutTo(hold_->descriptor, length);
}

void ScoreFileUse::flushToDisk()
{
    if (hold_->descriptor >= 0) {
        ::fsync(hold_->descriptor);
    }
}

Failure ScoreFileUse::removeFile()
{
    // The name is removed only while it still leads to the file held.
    if (hold_->descriptor < 0 || !stillNamed(hold_->name, hold_->descriptor)) {
        return Failure::other;
    }
    return ::unlink(hold_->name.c_str()) == 0 ? Failure::none : descriptors::failed();
}

void ScoreFileUse::beginChange()
{
    if (!hold_->endingSignalsHeld) {
        hold_->endingSignalsHeld.emplace();
    }
}

}  // namespace kestro::score_file

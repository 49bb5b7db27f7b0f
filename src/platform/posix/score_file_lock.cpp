#include "score_file_use.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "score_file.h"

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

bool lock(int descriptor, short type)
{
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    int result = 0;
    do {
        result = ::fcntl(descriptor, F_SETLKW, &whole);
    } while (result == -1 && errno == EINTR);
    return result == 0;
}

// Whether the name still leads to the locked file: another copy may have removed or replaced it
// while this one waited for the lock, and then the lock guards nothing.
bool stillNamed(int descriptor)
{
    struct stat locked {};
    struct stat named {};
    return ::fstat(descriptor, &locked) == 0 && ::stat(kName, &named) == 0 && locked.st_dev == named.st_dev &&
           locked.st_ino == named.st_ino;
}

bool isPlainFile(int descriptor)
{
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

// A descriptor of the file with an fcntl lock on it: a read lock for reading, a write lock for
// changing, shared by every copy of the program on the file. Closing it lets the lock go.
struct ScoreFileUse::Hold {
    int descriptor = -1;

    Hold() = default;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold()
    {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
};

ScoreFileUse::ScoreFileUse(Access access) : hold_(std::make_unique<Hold>())
{
    int& descriptor = hold_->descriptor;
    const short type = access == Access::read ? F_RDLCK : F_WRLCK;
    // A few tries are enough: each one that fails means another copy just changed the file.
    for (int tries = 0; tries < 8; ++tries) {
        descriptor = openFor(access);
        if (descriptor < 0) {
            return;
        }
        if (!isPlainFile(descriptor)) {
            break;  // a device or a pipe: nothing to lock
        }
        if (!lock(descriptor, type) || stillNamed(descriptor)) {
            return;
        }
        ::close(descriptor);
        descriptor = -1;
    }
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

ScoreFileUse::~ScoreFileUse() = default;

void ScoreFileUse::cutTo(std::uint64_t length)
{
    if (hold_->descriptor >= 0) {
        while (::ftruncate(hold_->descriptor, static_cast<off_t>(length)) == -1 && errno == EINTR) {
        }
    }
}

}  // namespace kestro::score_file

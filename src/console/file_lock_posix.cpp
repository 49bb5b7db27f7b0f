/*
 * Waits in the constructor for an fcntl write lock, which lasts until the destructor closes the
 * descriptor.
 */
#include "console/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kestro::io {

FileLock::FileLock(const char* path) : descriptor_(::open(path, O_WRONLY | O_APPEND | O_CLOEXEC))
{
    // A zero l_len reaches to the end of file, however far it grows.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    while (descriptor_ >= 0 && ::fcntl(descriptor_, F_SETLKW, &lock) == -1 && errno == EINTR) {
    }
}

FileLock::~FileLock()
{
    if (descriptor_ >= 0) {
        ::close(descriptor_);  // which lets the lock go
    }
}

}  // namespace kestro::io

/*
 * Reads, appends to, cuts and creates files with POSIX calls, and turns errno into a Failure.
 * Functions given a descriptor leave it open for the caller, while the two that open a file by
 * name close it before they return. append and writeNewFile share one write loop, and
 * readSmallFile is built on readAt. Nothing is kept between calls but errno, so failed must run
 * before another call can change it.
 */
#include "platform/posix/descriptor_files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

// A file of any size on every architecture: the build asks for 64-bit offsets.
static_assert(sizeof(off_t) >= 8, "score.txt needs 64-bit file offsets");

namespace kestro::score_file {

const std::string_view kLineEnd = "\n";

namespace descriptors {

namespace {

Stamp stampFrom(const struct stat& status)
{
    // The seconds are widened to 64 bits before they are multiplied, so a narrower time_t cannot
    // overflow: 2 s and 5 ns give 2000000005.
    constexpr std::int64_t kNanoseconds = 1'000'000'000;
    return Stamp{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                 static_cast<std::uint64_t>(status.st_size),
                 static_cast<std::int64_t>(status.st_mtim.tv_sec) * kNanoseconds + status.st_mtim.tv_nsec};
}

// Writes all of the pieces' bytes where the descriptor stands.
Failure writeAll(int descriptor, std::initializer_list<std::string_view> pieces)
{
    // The parts point into the caller's bytes, which must stay alive until the return. Empty
    // pieces are left out, so that a write of 0 bytes below can only mean that nothing moves on.
    std::vector<struct iovec> parts;
    for (const std::string_view piece : pieces) {
        if (!piece.empty()) {
            parts.push_back({const_cast<char*>(piece.data()), piece.size()});
        }
    }
    for (std::size_t first = 0; first < parts.size();) {
        const ssize_t written = ::writev(descriptor, &parts[first], static_cast<int>(parts.size() - first));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return failed();
        }
        // Trying again after no progress could loop for ever.
        if (written == 0) {
            return Failure::other;
        }
        // A short write goes on from where it stopped.
        for (auto left = static_cast<std::size_t>(written); left > 0;) {
            // With parts of 5 and 4 bytes and 7 written, the first is used up and the second goes
            // on from its byte 2 with 2 left.
            const std::size_t taken = std::min(left, parts[first].iov_len);
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + taken;
            parts[first].iov_len -= taken;
            left -= taken;
            if (parts[first].iov_len == 0) {
                ++first;
            }
        }
    }
    return Failure::none;
}

}  // namespace

Failure failureOf(int error)
{
    switch (error) {
    case 0:
    case ENOENT:
        return Failure::none;
    case EACCES:
    case EPERM:
        return Failure::permission;
    case EROFS:
        return Failure::readOnly;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return Failure::full;
    case EFBIG:
        return Failure::tooLarge;
    // A folder opened for writing gives EISDIR; a pipe without a reader, opened for writing
    // without blocking, gives ENXIO.
    case EISDIR:
    case ENXIO:
        return Failure::notAFile;
    default:
        return Failure::other;
    }
}

Failure failed()
{
    // A missing folder in the path gives ENOENT, which failureOf maps to none; callers would take
    // that for success, so it becomes other.
    const Failure failure = failureOf(errno);
    return failure == Failure::none ? Failure::other : failure;
}

bool isPlainFile(int descriptor)
{
    struct stat status{};
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

std::optional<Stamp> stampOfDescriptor(int descriptor)
{
    struct stat status{};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0) {
        return std::nullopt;
    }
    return stampFrom(status);
}

// Leaves the descriptor's position alone. One call may give fewer bytes than asked for; 0 means
// the end of the file, and nullopt an error.
std::optional<std::size_t> readAt(int descriptor, std::uint64_t offset, char* bytes, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::pread(descriptor, bytes, size, static_cast<off_t>(offset));
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
}

// The end is looked up once, before the writing, so other writers must be kept off until the
// return. A failure can leave part of the bytes in the file.
Failure append(int descriptor, std::initializer_list<std::string_view> pieces)
{
    if (descriptor < 0) {
        return Failure::other;
    }
    if (::lseek(descriptor, 0, SEEK_END) < 0) {
        return failed();
    }
    return writeAll(descriptor, pieces);
}

// A length beyond the present end makes the file longer, filled with zero bytes.
bool cutTo(int descriptor, std::uint64_t length)
{
    if (descriptor < 0) {
        return false;
    }
    for (;;) {
        if (::ftruncate(descriptor, static_cast<off_t>(length)) == 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

}  // namespace descriptors

using namespace descriptors;

// Follows the name as it stands now, links included, so comparing with stampOfDescriptor can tell
// whether the name still leads to an open file.
std::optional<Stamp> stampOf(const std::string& name)
{
    struct stat status{};
    if (::stat(name.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return stampFrom(status);
}

Failure writeNewFile(const std::string& name, std::initializer_list<std::string_view> pieces)
{
    // O_EXCL refuses a name that exists already, so no file is overwritten, and the unlink below
    // can only follow a creation by this call.
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (descriptor < 0) {
        return failed();
    }
    Failure failure = writeAll(descriptor, pieces);
    // Success is reported only once the system has been asked to put the data on storage and has
    // agreed. The reason is kept in failure before close and unlink can change errno.
    if (failure == Failure::none && ::fdatasync(descriptor) != 0) {
        failure = failed();
    }
    ::close(descriptor);
    if (failure != Failure::none) {
        ::unlink(name.c_str());
    }
    return failure;
}

std::optional<std::string> readSmallFile(const std::string& name)
{
    // O_NONBLOCK keeps a pipe of that name from holding up the open, and O_NOFOLLOW refuses a link
    // as the last part of the name.
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (descriptor < 0) {
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    if (isPlainFile(descriptor)) {
        bytes.emplace();
        std::string chunk(4096, '\0');
        for (;;) {
            // The bytes gathered so far are the next offset: a 5000-byte file comes as 4096, then
            // 904, then 0, which ends the loop. An empty file gives an empty string, not nullopt.
            const std::optional<std::size_t> got = readAt(descriptor, bytes->size(), chunk.data(), chunk.size());
            if (!got) {
                // A read error drops what was gathered, so the caller gets the whole content or
                // none.
                bytes.reset();
                break;
            }
            if (*got == 0) {
                break;
            }
            bytes->append(chunk, 0, *got);
        }
    }
    ::close(descriptor);
    return bytes;
}

// The result is not passed on, so a name that is not there counts as no error.
void removeSmallFile(const std::string& name)
{
    ::unlink(name.c_str());
}

}  // namespace kestro::score_file

#include "console/file_lock.h"

#include <windows.h>

namespace kestro::io {

namespace {

// Windows locks keep other handles from writing the bytes they cover, the program's own file
// stream included, so the lock is taken on one byte far past any real end of file.
constexpr DWORD kLockedByteHigh = 0x7fffffff;
constexpr DWORD kLockedByteLow = 0xffffffff;

OVERLAPPED lockedByte()
{
    OVERLAPPED where{};
    where.Offset = kLockedByteLow;
    where.OffsetHigh = kLockedByteHigh;
    return where;
}

}  // namespace

FileLock::FileLock(const char* path)
    : handle_(CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
{
    if (handle_ == INVALID_HANDLE_VALUE) {
        return;
    }
    OVERLAPPED where = lockedByte();
    LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &where);
}

FileLock::~FileLock()
{
    if (handle_ == INVALID_HANDLE_VALUE) {
        return;
    }
    OVERLAPPED where = lockedByte();
    UnlockFileEx(handle_, 0, 1, 0, &where);
    CloseHandle(handle_);
}

}  // namespace kestro::io

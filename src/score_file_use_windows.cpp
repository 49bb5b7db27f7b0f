#include "score_file_use.h"

#include <windows.h>

#include "score_file.h"

namespace kestro::score_file {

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

ScoreFileUse::ScoreFileUse(Access access)
    : handle_(CreateFileA(kName, access == Access::read ? GENERIC_READ : GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          access == Access::append ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
{
    if (handle_ == INVALID_HANDLE_VALUE) {
        return;
    }
    OVERLAPPED where = lockedByte();
    LockFileEx(handle_, access == Access::read ? 0 : LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &where);
}

ScoreFileUse::~ScoreFileUse()
{
    if (handle_ == INVALID_HANDLE_VALUE) {
        return;
    }
    OVERLAPPED where = lockedByte();
    UnlockFileEx(handle_, 0, 1, 0, &where);
    CloseHandle(handle_);
}

void ScoreFileUse::cutTo(std::uint64_t length)
{
    if (handle_ == INVALID_HANDLE_VALUE) {
        return;
    }
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(length);
    if (SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN)) {
        SetEndOfFile(handle_);
    }
}

}  // namespace kestro::score_file

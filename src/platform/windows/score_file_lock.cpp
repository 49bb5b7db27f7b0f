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

// A handle of the file with a lock on one byte of it, shared by every copy of the program.
struct ScoreFileUse::Hold {
    HANDLE handle = INVALID_HANDLE_VALUE;

    explicit Hold(Access access)
        : handle(CreateFileA(kName, access == Access::read ? GENERIC_READ : GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             access == Access::append ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
        if (handle == INVALID_HANDLE_VALUE) {
            return;
        }
        OVERLAPPED where = lockedByte();
        LockFileEx(handle, access == Access::read ? 0 : LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &where);
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold()
    {
        if (handle == INVALID_HANDLE_VALUE) {
            return;
        }
        OVERLAPPED where = lockedByte();
        UnlockFileEx(handle, 0, 1, 0, &where);
        CloseHandle(handle);
    }
};

ScoreFileUse::ScoreFileUse(Access access) : hold_(std::make_unique<Hold>(access)) {}

ScoreFileUse::~ScoreFileUse() = default;

void ScoreFileUse::cutTo(std::uint64_t length)
{
    if (hold_->handle == INVALID_HANDLE_VALUE) {
        return;
    }
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(length);
    if (SetFilePointerEx(hold_->handle, end, nullptr, FILE_BEGIN)) {
        SetEndOfFile(hold_->handle);
    }
}

}  // namespace kestro::score_file

#include "console/backend.h"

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
    Access access;
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool locked = false;
    bool turnTaken = false;
    std::string streamName;

    explicit Hold(Access accessWanted)
        : access(accessWanted),
          handle(CreateFileA(kName, access == Access::read ? GENERIC_READ : GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             access == Access::append ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold()
    {
        if (handle == INVALID_HANDLE_VALUE) {
            return;
        }
        if (locked) {
            OVERLAPPED where = lockedByte();
            UnlockFileEx(handle, 0, 1, 0, &where);
        }
        CloseHandle(handle);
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
    if (hold.handle != INVALID_HANDLE_VALUE) {
        OVERLAPPED where = lockedByte();
        const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (hold.access == Access::read ? 0 : LOCKFILE_EXCLUSIVE_LOCK);
        hold.locked = LockFileEx(hold.handle, flags, 0, 1, 0, &where) != 0;
        if (!hold.locked && GetLastError() == ERROR_LOCK_VIOLATION) {
            return false;  // another copy has it
        }
    }
    // The stream opens the file by its name; a file the handle could not open is not there.
    hold.turnTaken = true;
    if (hold.handle != INVALID_HANDLE_VALUE) {
        hold.streamName = kName;
    }
    return true;
}

const std::string& ScoreFileUse::streamName() const
{
    return hold_->streamName;
}

// Nothing is held off on the console: a record that Ctrl-C cuts short is cut back by the next win.
void ScoreFileUse::beginChange() {}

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

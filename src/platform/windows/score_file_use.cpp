#include "score_file_use.h"

#include <windows.h>

#include <algorithm>

// A use of the file holds a handle of it with a lock on one byte of it, shared by every copy of
// the program: shared for reading, exclusive for changing. Every read and write goes through
// that handle.
namespace kestro::score_file {

const std::string_view kLineEnd = "\r\n";

namespace {

// Windows locks keep other handles from writing the bytes they cover, so the lock is taken on
// one byte far past any real end of file.
constexpr DWORD kLockedByteHigh = 0x7fffffff;
constexpr DWORD kLockedByteLow = 0xffffffff;

OVERLAPPED at(std::uint64_t offset)
{
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset & 0xffffffffU);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32U);
    return where;
}

OVERLAPPED lockedByte()
{
    return at((std::uint64_t{kLockedByteHigh} << 32U) | kLockedByteLow);
}

Failure failureOf(DWORD error)
{
    switch (error) {
    case ERROR_SUCCESS:
    case ERROR_FILE_NOT_FOUND:
        return Failure::none;
    case ERROR_ACCESS_DENIED:
        return Failure::permission;
    case ERROR_WRITE_PROTECT:
        return Failure::readOnly;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return Failure::full;
    case ERROR_FILE_TOO_LARGE:
        return Failure::tooLarge;
    default:
        return Failure::other;
    }
}

// Why the call that just failed did, never none.
Failure failed()
{
    const Failure failure = failureOf(GetLastError());
    return failure == Failure::none ? Failure::other : failure;
}

bool isFolder(const std::string& name)
{
    const DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

HANDLE openFor(const std::string& name, ScoreFileUse::Access access)
{
    // Appending reads too: the last byte, and a torn record to compare with its journal.
    DWORD wanted = GENERIC_READ;
    if (access != ScoreFileUse::Access::read) {
        wanted |= GENERIC_WRITE;
    }
    return CreateFileA(name.c_str(), wanted, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       access == ScoreFileUse::Access::append ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// Writes all of the bytes where the handle stands.
Failure writeAll(HANDLE handle, std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30U));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), size, &written, nullptr)) {
            return failed();
        }
        if (written == 0) {
            return Failure::other;
        }
        bytes.remove_prefix(written);
    }
    return Failure::none;
}

Stamp stampFrom(const BY_HANDLE_FILE_INFORMATION& information)
{
    return Stamp{information.dwVolumeSerialNumber,
                 (std::uint64_t{information.nFileIndexHigh} << 32U) | information.nFileIndexLow,
                 (std::uint64_t{information.nFileSizeHigh} << 32U) | information.nFileSizeLow,
                 static_cast<std::int64_t>((std::uint64_t{information.ftLastWriteTime.dwHighDateTime} << 32U) |
                                           information.ftLastWriteTime.dwLowDateTime)};
}

}  // namespace

struct ScoreFileUse::Hold {
    std::string name;
    Access access;
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool locked = false;
    bool turnTaken = false;
    Failure openFailure = Failure::none;

    Hold(std::string nameUsed, Access accessWanted) : name(std::move(nameUsed)), access(accessWanted) {}
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold() { closeHandle(); }

    void closeHandle()
    {
        if (handle == INVALID_HANDLE_VALUE) {
            return;
        }
        if (locked) {
            OVERLAPPED where = lockedByte();
            UnlockFileEx(handle, 0, 1, 0, &where);
            locked = false;
        }
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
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
    // Each try opens the file by its name again: by then the name may lead to another file.
    hold.handle = openFor(hold.name, hold.access);
    if (hold.handle == INVALID_HANDLE_VALUE) {
        hold.openFailure = isFolder(hold.name) ? Failure::notAFile : failureOf(GetLastError());
        hold.turnTaken = true;
        return true;
    }
    if (GetFileType(hold.handle) != FILE_TYPE_DISK) {
        hold.closeHandle();
        hold.openFailure = Failure::notAFile;
        hold.turnTaken = true;
        return true;
    }
    OVERLAPPED where = lockedByte();
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (hold.access == Access::read ? 0 : LOCKFILE_EXCLUSIVE_LOCK);
    hold.locked = LockFileEx(hold.handle, flags, 0, 1, 0, &where) != 0;
    if (!hold.locked && GetLastError() == ERROR_LOCK_VIOLATION) {
        hold.closeHandle();
        return false;  // another copy has it
    }
    hold.turnTaken = true;
    return true;
}

bool ScoreFileUse::holdsFile() const
{
    return hold_->handle != INVALID_HANDLE_VALUE;
}

Failure ScoreFileUse::openFailure() const
{
    return hold_->openFailure;
}

std::optional<Stamp> ScoreFileUse::stamp() const
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (hold_->handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(hold_->handle, &information)) {
        return std::nullopt;
    }
    return stampFrom(information);
}

std::optional<std::size_t> ScoreFileUse::readAt(std::uint64_t offset, char* bytes, std::size_t size)
{
    OVERLAPPED where = at(offset);
    DWORD got = 0;
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30U));
    if (!ReadFile(hold_->handle, bytes, wanted, &got, &where)) {
        if (GetLastError() == ERROR_HANDLE_EOF) {
            return 0;
        }
        return std::nullopt;
    }
    return got;
}

Failure ScoreFileUse::append(std::string_view bytes, std::string_view more)
{
    LARGE_INTEGER none{};
    if (hold_->handle == INVALID_HANDLE_VALUE || !SetFilePointerEx(hold_->handle, none, nullptr, FILE_END)) {
        return failed();
    }
    const Failure failure = writeAll(hold_->handle, bytes);
    return failure != Failure::none ? failure : writeAll(hold_->handle, more);
}

bool ScoreFileUse::cutTo(std::uint64_t length)
{
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(length);
    return hold_->handle != INVALID_HANDLE_VALUE && SetFilePointerEx(hold_->handle, end, nullptr, FILE_BEGIN) &&
           SetEndOfFile(hold_->handle);
}

void ScoreFileUse::flushToDisk()
{
    if (hold_->handle != INVALID_HANDLE_VALUE) {
        FlushFileBuffers(hold_->handle);
    }
}

// The name still leads to the file held, as no copy replaces it while this use has it; the file
// goes once the handle closes.
Failure ScoreFileUse::removeFile()
{
    if (hold_->handle == INVALID_HANDLE_VALUE || !DeleteFileA(hold_->name.c_str())) {
        return failed();
    }
    return Failure::none;
}

// Nothing is held off on the console: a record that Ctrl-C cuts short is rolled back by the next
// use, from its journal.
void ScoreFileUse::beginChange() {}

std::optional<Stamp> stampOf(const std::string& name)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data)) {
        return std::nullopt;
    }
    return Stamp{0, 0, (std::uint64_t{data.nFileSizeHigh} << 32U) | data.nFileSizeLow,
                 static_cast<std::int64_t>((std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32U) |
                                           data.ftLastWriteTime.dwLowDateTime)};
}

Failure writeNewFile(const std::string& name, std::initializer_list<std::string_view> pieces)
{
    const HANDLE handle =
        CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return failed();
    }
    Failure failure = Failure::none;
    for (const std::string_view piece : pieces) {
        if (failure == Failure::none) {
            failure = writeAll(handle, piece);
        }
    }
    if (failure == Failure::none && !FlushFileBuffers(handle)) {
        failure = failed();
    }
    CloseHandle(handle);
    if (failure != Failure::none) {
        DeleteFileA(name.c_str());
    }
    return failure;
}

std::optional<std::string> readSmallFile(const std::string& name)
{
    const HANDLE handle =
        CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    if (GetFileType(handle) == FILE_TYPE_DISK) {
        bytes.emplace();
        char chunk[4096];
        DWORD got = 0;
        while (ReadFile(handle, chunk, sizeof chunk, &got, nullptr) && got > 0) {
            bytes->append(chunk, got);
        }
    }
    CloseHandle(handle);
    return bytes;
}

void removeSmallFile(const std::string& name)
{
    DeleteFileA(name.c_str());
}

}  // namespace kestro::score_file

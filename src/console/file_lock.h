#pragma once

namespace kestro::io {

// Holds an exclusive lock shared by every copy of this program on one file while it lives, so
// that copies take turns at the file. The file is not created; if it cannot be opened or
// locked, the holder just goes on without the lock.
class FileLock {
public:
    explicit FileLock(const char* path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
#ifdef _WIN32
    void* handle_;
#elif !defined(__EMSCRIPTEN__)
    int descriptor_;
#endif
};

}  // namespace kestro::io

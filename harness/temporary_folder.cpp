#include "temporary_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace kestro::testing {

// As mkdtemp would, with the standard library only (mingw has no mkdtemp): a new name until one
// is free, the folder the owner's only.
TemporaryFolder::TemporaryFolder()
{
    std::random_device entropy;
    std::mt19937_64 names(entropy());
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = base / ("kestro-test-" + std::to_string(names() % 1'000'000'000'000ULL));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all, error);
            path_ = candidate.string();
            return;
        }
    }
    std::fputs("TemporaryFolder: no free name for a fresh folder\n", stderr);
    std::abort();
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // A test may have taken the permissions away from the folder or a file in it: given back, so
    // that the folder can be removed all the same.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    for (const auto& entry : std::filesystem::directory_iterator(path_, ignored)) {
        // Setting permissions follows a symlink, so it would change the target, which may lie
        // outside the folder.
        if (!entry.is_symlink(ignored)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ignored);
        }
    }
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, just as an empty one does.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

std::string asTextStreamReads(const std::string& bytes)
{
#ifdef _WIN32
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (!(bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')) {
            text += bytes[at];
        }
    }
    return text;
#else
    return bytes;
#endif
}

std::string readTextFile(const std::string& path)
{
    return asTextStreamReads(readFile(path));
}

void writeFile(const std::string& path, const std::string& contents)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << contents;
}

}  // namespace kestro::testing

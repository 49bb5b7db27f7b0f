#pragma once

#include <string>

namespace kestro::testing {

// A fresh empty folder for one test, removed with everything in it at the end.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);
// Bytes as this platform's text streams read them (the score file's lines end as the platform's
// text files do): on Windows a CR LF is "\n"; elsewhere they are the same.
std::string asTextStreamReads(const std::string& bytes);
std::string readTextFile(const std::string& path);

}  // namespace kestro::testing

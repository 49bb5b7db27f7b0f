#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>
#include <vector>

namespace kestro::testing {

// A program running on a pseudo-terminal of its own, driven as a user at a terminal would.
class PtyProcess {
public:
    // Starts program (no arguments) with the working directory given, on a fresh terminal in
    // its default (line editing, echo) mode. Aborts the test binary if that cannot be done.
    PtyProcess(const std::string& program, const std::string& workingDirectory);
    // The same for a command with arguments; command[0] is looked up on PATH.
    PtyProcess(const std::vector<std::string>& command, const std::string& workingDirectory);
    ~PtyProcess();
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    // Types bytes at the terminal.
    void send(std::string_view bytes);
    // Collects output until it holds needle after position from, or the time is up.
    // Gives the position just past the needle, or nullopt if it did not arrive.
    std::optional<std::size_t> waitFor(std::string_view needle, std::chrono::milliseconds timeout,
                                       std::size_t from = 0);
    // Collects whatever output arrives during the given time.
    void collectFor(std::chrono::milliseconds duration);
    // Everything the program has written so far (as far as collected).
    const std::string& output() const { return output_; }

    // The terminal's current settings, as the program left them.
    struct termios settings() const;
    pid_t pid() const { return pid_; }
    void signal(int signalNumber);

    // Waits for the program to end, collecting its output; gives the wait status, or nullopt
    // if it is still running when the time is up.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // What the ended program used (peak memory, CPU time), once waitForExit has seen it end.
    const struct rusage& usage() const { return usage_; }

private:
    // Reads what is there within timeout; false once the terminal is closed.
    bool readSome(std::chrono::milliseconds timeout);

    int master_ = -1;
    pid_t pid_ = -1;
    std::optional<int> status_;
    struct rusage usage_ {};
    std::string output_;
};

// True if two sets of terminal settings are the same in everything a program may change.
bool sameSettings(const struct termios& a, const struct termios& b);

// The settings a fresh pseudo-terminal starts with.
struct termios freshTerminalSettings();

struct PipedRun {
    std::string output;
    int status;  // the wait status
};
// Runs program with the given bytes as its whole standard input (a pipe that then ends) and
// standard output to a pipe; gives up and kills it after timeout.
PipedRun runPiped(const std::string& program, const std::string& workingDirectory, const std::string& input,
                  std::chrono::milliseconds timeout);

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

}  // namespace kestro::testing

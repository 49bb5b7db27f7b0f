#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>
#include <vector>

#include "temporary_folder.h"

namespace kestro::testing {

// A copy of a program running in real time, fed bytes on its standard input and read back from
// its output, as a user or a script would drive it.
class DrivenProgram {
public:
    DrivenProgram(const DrivenProgram&) = delete;
    DrivenProgram& operator=(const DrivenProgram&) = delete;
    // Kills the program if it still runs.
    virtual ~DrivenProgram();

    // Types bytes; while the program's input is full, collects its output meanwhile so that
    // neither side blocks the other. False if not all of them could be written in time (the
    // program stopped reading or ended).
    bool send(std::string_view bytes, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Collects output until it holds needle after position from, or the time is up.
    // Gives the position just past the needle, or nullopt if it did not arrive.
    std::optional<std::size_t> waitFor(std::string_view needle, std::chrono::milliseconds timeout,
                                       std::size_t from = 0);
    // Collects output until one of the needles is there after position from: gives which one
    // came first and the position just past it.
    struct Arrival {
        std::size_t which;
        std::size_t end;
    };
    std::optional<Arrival> waitForAny(const std::vector<std::string>& needles, std::chrono::milliseconds timeout,
                                      std::size_t from = 0);
    // Collects whatever output arrives during the given time.
    void collectFor(std::chrono::milliseconds duration);
    // Everything the program has written so far (as far as collected).
    const std::string& output() const { return output_; }

    // The program itself (not any helper process around it).
    pid_t pid() const { return pid_; }
    void signal(int signalNumber);
    // The program's run state as the kernel shows it ('S' sleeping, 'T' stopped, ...), or 0 once
    // it is gone.
    char runState() const;
    // True while the program waits for input (blocked in poll or read, as it waits for a key or
    // a line); false while it pauses, works or is gone.
    bool waitingForInput() const;
    // Waits until the program waits for input, collecting output meanwhile.
    bool waitUntilReading(std::chrono::milliseconds timeout);
    // Waits until condition holds, collecting output meanwhile; false if the time ran out first.
    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

    // Waits for the program to end, collecting its output; gives the wait status, or nullopt
    // if it is still running when the time is up.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // What the ended program used (peak memory, CPU time), once waitForExit has seen it end.
    const struct rusage& usage() const { return usage_; }

protected:
    DrivenProgram();
    // inputFd and outputFd may be the same descriptor (a terminal). waited is the child whose
    // wait status is the program's.
    void started(int inputFd, int outputFd, pid_t program, pid_t waited);
    void closeInputDescriptor();
    // From now on the output is read as a slow reader reads it: at most chunk bytes at a time,
    // with a rest after each.
    void readSlowly(std::size_t chunk, std::chrono::milliseconds rest);

private:
    // Reads what arrives within timeout: the number of bytes taken, 0 if none came, -1 once the
    // output is closed.
    long readSome(std::chrono::milliseconds timeout);

    int input_ = -1;
    int outputFd_ = -1;
    bool outputOpen_ = true;
    std::size_t readChunk_ = 65536;
    std::chrono::milliseconds restAfterRead_{0};
    pid_t pid_ = -1;
    pid_t waited_ = -1;
    std::optional<int> status_;
    struct rusage usage_{};
    std::string output_;
};

// A program running on a pseudo-terminal of its own, in the foreground of that terminal as a
// shell with job control would start it: the terminal's Ctrl-C, Ctrl-\ and Ctrl-Z reach it, and
// a stop really stops it.
class PtyProcess : public DrivenProgram {
public:
    // Starts program (no arguments) with the working directory given, on a fresh terminal in
    // its default (line editing, echo) mode. Aborts the test binary if that cannot be done.
    PtyProcess(const std::string& program, const std::string& workingDirectory);
    // The same for a command with arguments; command[0] is looked up on PATH.
    PtyProcess(const std::vector<std::string>& command, const std::string& workingDirectory);
    ~PtyProcess() override;

    // The terminal's current settings, as the program left them.
    struct termios settings() const;
    // True while the terminal is set to hand over single keys without echo.
    bool inKeyMode() const;
    // Gives the terminal a new size, as a window resized does (the program gets SIGWINCH).
    void resize(int columns, int rows);

private:
    int master_ = -1;
};

// A program whose standard input and output are pipes.
class PipeProcess : public DrivenProgram {
public:
    enum class Input { pipe, closed, nonBlockingPipe };
    // With Input::closed the program starts with no standard input at all; with
    // Input::nonBlockingPipe its standard input has O_NONBLOCK set, as when a program that shares
    // it set that.
    enum class Output { pipe, slowNonBlockingPipe };
    // With Output::slowNonBlockingPipe its standard output is a pipe of one page with O_NONBLOCK
    // set on its side, read by a slow reader (512 bytes, then a millisecond's rest): it is full
    // for a moment again and again, and a write says EAGAIN or goes in part.
    PipeProcess(const std::string& program, const std::string& workingDirectory, Input input = Input::pipe,
                Output output = Output::pipe);
    // The same for a command with arguments; command[0] is looked up on PATH.
    PipeProcess(const std::vector<std::string>& command, const std::string& workingDirectory, Input input = Input::pipe,
                Output output = Output::pipe);
    // Ends the input: the program reads end of input once it has taken what was sent.
    void closeInput() { closeInputDescriptor(); }
};

// True if two sets of terminal settings are the same in everything a program may change.
bool sameSettings(const struct termios& a, const struct termios& b);

// The settings a fresh pseudo-terminal starts with.
struct termios freshTerminalSettings();

// True for a wait status of a normal end with status 0.
bool exitedWithZero(std::optional<int> status);

}  // namespace kestro::testing

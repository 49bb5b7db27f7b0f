/*
 * Runs a program as a child process, either on a pseudo-terminal or between two pipes, and gathers
 * what it writes. On the terminal, output reaches output_ only while a caller waits or collects,
 * since readSome does the reading for waitFor, collectFor and waitForExit. The exit status is kept
 * once the child is reaped, and both waitForExit and the destructor go by it. The piped run is one
 * call that feeds, reads and reaps in a single loop. Failed set-up in the parent aborts; in the
 * child it ends with status 127.
 */
#include "pty_process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestro::testing {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const char* what)
{
    std::perror(what);
    std::abort();
}

// Never negative, because poll takes a negative timeout as no limit: a deadline 5 ms past gives 0.
int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

PtyProcess::PtyProcess(const std::string& program, const std::string& workingDirectory)
    : PtyProcess(std::vector<std::string>{program}, workingDirectory)
{
}

PtyProcess::PtyProcess(const std::vector<std::string>& command, const std::string& workingDirectory)
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        fail("posix_openpt");
    }
    const std::string slaveName = ptsname(master_);
    // Borrowed pointers into command, closed by the null that execvp needs: two words make three
    // entries.
    std::vector<char*> arguments;
    arguments.reserve(command.size() + 1);
    for (const std::string& argument : command) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) {
        fail("fork");
    }
    if (pid_ == 0) {
        // A new session has no controlling terminal, which TIOCSCTTY requires; with the slave as
        // its terminal, the program gets signals from typed keys such as Ctrl-Z.
        setsid();
        const int slave = open(slaveName.c_str(), O_RDWR);
        if (slave < 0) {
            // _exit, not exit: the child must not run the test binary's exit handlers or flush its
            // copied stdio buffers.
            _exit(127);
        }
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        // A slave numbered 0 to 2 is itself one of the standard streams and must stay open.
        if (slave > STDERR_FILENO) {
            close(slave);
        }
        close(master_);
        if (chdir(workingDirectory.c_str()) != 0) {
            _exit(127);
        }
        // The test runner may have changed these; the program must start as from a shell.
        for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGPIPE}) {
            std::signal(signalNumber, SIG_DFL);
        }
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
}

PtyProcess::~PtyProcess()
{
    // Without a status the child is not yet reaped, so pid_ is still its own; after reaping, the
    // number may belong to another process. SIGKILL also ends a stopped program.
    if (!status_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    close(master_);
}

void PtyProcess::send(std::string_view bytes)
{
    // One write may take only part of the bytes, so the rest is offered again; an error other than
    // EINTR ends the sending.
    while (!bytes.empty()) {
        const ssize_t written = write(master_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool PtyProcess::readSome(std::chrono::milliseconds timeout)
{
    struct pollfd terminal {};
    terminal.fd = master_;
    terminal.events = POLLIN;
    const int ready = poll(&terminal, 1, static_cast<int>(timeout.count()));
    if (ready <= 0) {
        // A timeout or an interruption also counts as true, so callers must check the clock
        // themselves.
        return ready == 0 || errno == EINTR;
    }
    char buffer[65536];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) {
        return got < 0 && errno == EINTR;  // EIO: every slave side is closed
    }
    output_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

std::optional<std::size_t> PtyProcess::waitFor(std::string_view needle, std::chrono::milliseconds timeout,
                                               std::size_t from)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Searched before any reading, so text already collected counts. Each search starts at
        // from again, which finds a needle split between two reads: "> " at offset 2 gives 4.
        const std::size_t found = output_.find(needle, from);
        if (found != std::string::npos) {
            return found + needle.size();
        }
        if (Clock::now() >= deadline || !readSome(std::chrono::milliseconds(remainingMs(deadline)))) {
            return std::nullopt;
        }
    }
}

void PtyProcess::collectFor(std::chrono::milliseconds duration)
{
    const auto deadline = Clock::now() + duration;
    while (Clock::now() < deadline && readSome(std::chrono::milliseconds(remainingMs(deadline)))) {
    }
}

struct termios PtyProcess::settings() const
{
    // On a pseudo-terminal's master side these are the settings of the program's side.
    struct termios current {};
    tcgetattr(master_, &current);
    return current;
}

void PtyProcess::signal(int signalNumber)
{
    kill(pid_, signalNumber);
}

std::optional<int> PtyProcess::waitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!status_) {
        int status = 0;
        // wait4 fills usage_ as it reaps. A child can be reaped only once, so later calls return
        // the kept status_ without coming here.
        const pid_t ended = wait4(pid_, &status, WNOHANG, &usage_);
        if (ended == pid_) {
            status_ = status;
            break;
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        // Keep draining the terminal so the program is never blocked on its output.
        if (!readSome(std::chrono::milliseconds(std::min(20, remainingMs(deadline))))) {
            usleep(10000);
        }
    }
    collectFor(std::chrono::milliseconds(0));
    return status_;
}

bool sameSettings(const struct termios& a, const struct termios& b)
{
    // Compared by field, since padding bytes in the structures could differ between equal
    // settings.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct termios freshTerminalSettings()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        fail("posix_openpt");
    }
    struct termios settings {};
    tcgetattr(master, &settings);
    close(master);
    return settings;
}

PipedRun runPiped(const std::string& program, const std::string& workingDirectory, const std::string& input,
                  std::chrono::milliseconds timeout)
{
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
        fail("pipe");
    }
    const pid_t pid = fork();
    if (pid < 0) {
        fail("fork");
    }
    if (pid == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        // The child must drop its copy of the input's write end, or it would never see its own
        // input end.
        close(toChild[0]);
        close(toChild[1]);
        close(fromChild[0]);
        close(fromChild[1]);
        if (chdir(workingDirectory.c_str()) != 0) {
            _exit(127);
        }
        for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGPIPE}) {
            std::signal(signalNumber, SIG_DFL);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    // With this copy left open, the read below would never report the end of the output.
    close(fromChild[1]);
    // A blocking write of input larger than the pipe could hang while the program itself waits for
    // its output to be read.
    fcntl(toChild[1], F_SETFL, O_NONBLOCK);
    // A program that ends before reading all its input then makes write fail with EPIPE instead of
    // killing the test binary. This holds for the whole process from here on.
    std::signal(SIGPIPE, SIG_IGN);

    PipedRun run{"", -1};
    std::size_t sent = 0;
    int writeEnd = toChild[1];
    if (input.empty()) {
        close(writeEnd);
        writeEnd = -1;
    }
    const auto deadline = Clock::now() + timeout;
    bool outputOpen = true;
    while (outputOpen && Clock::now() < deadline) {
        struct pollfd fds[2] = {{fromChild[0], POLLIN, 0}, {writeEnd, POLLOUT, 0}};
        poll(fds, writeEnd >= 0 ? 2 : 1, std::min(100, remainingMs(deadline)));
        // A closed pipe may report POLLHUP alone; the read then gives 0, which ends the loop.
        if ((fds[0].revents & (POLLIN | POLLHUP)) != 0) {
            char buffer[65536];
            const ssize_t got = read(fromChild[0], buffer, sizeof buffer);
            if (got > 0) {
                run.output.append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0) {
                outputOpen = false;
            }
        }
        if (writeEnd >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t written = write(writeEnd, input.data() + sent, input.size() - sent);
            if (written > 0) {
                sent += static_cast<std::size_t>(written);
            }
            // EAGAIN means the pipe is full for now, so the rest waits for a later turn. Closing
            // the end is what tells the program its input is over.
            if (sent == input.size() || (written < 0 && errno != EAGAIN)) {
                close(writeEnd);
                writeEnd = -1;
            }
        }
    }
    if (writeEnd >= 0) {
        close(writeEnd);
    }
    close(fromChild[0]);
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) {
        // Output still open here means the time ran out, so the status normally shows SIGKILL.
        if (outputOpen) {
            kill(pid, SIGKILL);
        }
        waitpid(pid, &status, 0);
    }
    run.status = status;
    return run;
}

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kestro-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (mkdtemp(pattern.data()) == nullptr) {
        fail("mkdtemp");
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // The overloads taking an error code report failure through it, so a failed removal does not
    // throw from the destructor.
    std::error_code ignored;
    // A test may have made the folder read-only; it must still go.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    // A file that cannot be opened gives an empty string, the same as an empty file.
    contents << file.rdbuf();
    return contents.str();
}

void writeFile(const std::string& path, const std::string& contents)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << contents;
}

}  // namespace kestro::testing

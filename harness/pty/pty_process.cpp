#include "pty_process.h"

#include "process_state.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kestro::testing {

namespace {

// The terminals these tests make are modelled on xterm: the programs started on them are told
// so, whatever terminal, or none, runs the tests. A test that wants another says so through env.
[[maybe_unused]] const bool kTerminalNamed = setenv("TERM", "xterm-256color", 1) == 0;

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

[[noreturn]] void fail(const char* what)
{
    std::perror(what);
    std::abort();
}

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

void makePipe(int ends[2])
{
    // Close-on-exec, so that copies started by other threads of a test never hold them open.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        fail("pipe2");
    }
}

// The argument vector execvp takes, pointing into command.
std::vector<char*> argumentsOf(const std::vector<std::string>& command)
{
    std::vector<char*> arguments;
    arguments.reserve(command.size() + 1);
    for (const std::string& argument : command) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    return arguments;
}

// In a freshly forked child: the state a program started from a shell has, then the program
// (arguments[0], looked up on PATH when it has no '/'). Only calls that are safe between fork
// and exec.
[[noreturn]] void execProgram(char* const* arguments, const char* workingDirectory)
{
    if (chdir(workingDirectory) != 0) {
        _exit(127);
    }
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTOU, SIGTTIN, SIGPIPE, SIGCONT}) {
        std::signal(signalNumber, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A test that ends the program by SIGQUIT wants its status, not a core file.
    const struct rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    execvp(arguments[0], arguments);
    _exit(127);
}

// Ends the calling process the way status says another one ended.
[[noreturn]] void endAs(int status)
{
    if (WIFSIGNALED(status)) {
        const int signalNumber = WTERMSIG(status);
        std::signal(signalNumber, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signalNumber);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        kill(getpid(), signalNumber);
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

}  // namespace

DrivenProgram::DrivenProgram()
{
    // A program that ends while it is being fed must not end the test with it.
    std::signal(SIGPIPE, SIG_IGN);
}

DrivenProgram::~DrivenProgram()
{
    if (!status_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(waited_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (input_ >= 0 && input_ != outputFd_) {
        close(input_);
    }
    if (outputFd_ >= 0) {
        close(outputFd_);
    }
}

void DrivenProgram::started(int inputFd, int outputFd, pid_t program, pid_t waited)
{
    input_ = inputFd;
    outputFd_ = outputFd;
    pid_ = program;
    waited_ = waited;
    fcntl(input_, F_SETFL, fcntl(input_, F_GETFL) | O_NONBLOCK);
    fcntl(outputFd_, F_SETFL, fcntl(outputFd_, F_GETFL) | O_NONBLOCK);
}

void DrivenProgram::readSlowly(std::size_t chunk, milliseconds rest)
{
    readChunk_ = chunk;
    restAfterRead_ = rest;
}

void DrivenProgram::closeInputDescriptor()
{
    if (input_ >= 0 && input_ != outputFd_) {
        close(input_);
        input_ = -1;
    }
}

long DrivenProgram::readSome(milliseconds timeout)
{
    if (!outputOpen_) {
        return -1;
    }
    struct pollfd output{};
    output.fd = outputFd_;
    output.events = POLLIN;
    if (poll(&output, 1, static_cast<int>(timeout.count())) <= 0) {
        return 0;
    }
    char buffer[65536];
    const ssize_t got = read(outputFd_, buffer, std::min(sizeof buffer, readChunk_));
    if (got > 0) {
        output_.append(buffer, static_cast<std::size_t>(got));
        if (restAfterRead_.count() > 0) {
            std::this_thread::sleep_for(restAfterRead_);
        }
        return static_cast<long>(got);
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        return 0;
    }
    // End of file on a pipe, EIO on a terminal whose every program side is closed.
    outputOpen_ = false;
    return -1;
}

bool DrivenProgram::send(std::string_view bytes, milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!bytes.empty()) {
        if (input_ < 0 || Clock::now() >= deadline) {
            return false;
        }
        struct pollfd input{};
        input.fd = input_;
        input.events = POLLOUT;
        if (poll(&input, 1, 0) > 0 && (input.revents & POLLOUT) != 0) {
            const ssize_t written = write(input_, bytes.data(), bytes.size());
            if (written > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(written));
            } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
                return false;
            }
            continue;
        }
        if ((input.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            return false;
        }
        // Its input is full: take its output meanwhile, so that it is never blocked writing while
        // we wait for it to read. Only then, so that a program meant to be held up in a write
        // (a terminal that is not read) stays so after a key is typed.
        if (readSome(milliseconds(std::min(20, remainingMs(deadline)))) < 0) {
            usleep(10000);
        }
    }
    return true;
}

std::optional<std::size_t> DrivenProgram::waitFor(std::string_view needle, milliseconds timeout, std::size_t from)
{
    const auto arrival = waitForAny({std::string(needle)}, timeout, from);
    if (!arrival) {
        return std::nullopt;
    }
    return arrival->end;
}

std::optional<DrivenProgram::Arrival> DrivenProgram::waitForAny(const std::vector<std::string>& needles,
                                                                milliseconds timeout, std::size_t from)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        std::optional<Arrival> first;
        std::size_t firstAt = std::string::npos;
        for (std::size_t which = 0; which < needles.size(); ++which) {
            const std::size_t found = output_.find(needles[which], from);
            if (found < firstAt) {
                firstAt = found;
                first = Arrival{which, found + needles[which].size()};
            }
        }
        if (first) {
            return first;
        }
        if (Clock::now() >= deadline || readSome(milliseconds(remainingMs(deadline))) < 0) {
            return std::nullopt;
        }
    }
}

void DrivenProgram::collectFor(milliseconds duration)
{
    const auto deadline = Clock::now() + duration;
    while (Clock::now() < deadline && readSome(milliseconds(remainingMs(deadline))) >= 0) {
    }
}

void DrivenProgram::signal(int signalNumber)
{
    kill(pid_, signalNumber);
}

char DrivenProgram::runState() const
{
    return runStateOf(pid_);
}

bool DrivenProgram::waitingForInput() const
{
    return waitsForInput(pid_);
}

bool DrivenProgram::waitUntilReading(milliseconds timeout)
{
    return waitUntil([this] { return waitingForInput(); }, timeout);
}

bool DrivenProgram::waitUntil(const std::function<bool()>& condition, milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        if (readSome(milliseconds(std::min(10, remainingMs(deadline)))) < 0) {
            usleep(10000);
        }
    }
    return true;
}

std::optional<int> DrivenProgram::waitForExit(milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!status_) {
        int status = 0;
        if (wait4(waited_, &status, WNOHANG, &usage_) == waited_) {
            status_ = status;
            break;
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        // Keep draining the output so the program is never blocked on it.
        if (readSome(milliseconds(std::min(20, remainingMs(deadline)))) < 0) {
            usleep(10000);
        }
    }
    // What it wrote last may still be on its way.
    while (readSome(milliseconds(50)) > 0) {
    }
    return status_;
}

PtyProcess::PtyProcess(const std::string& program, const std::string& workingDirectory)
    : PtyProcess(std::vector<std::string>{program}, workingDirectory)
{
}

PtyProcess::PtyProcess(const std::vector<std::string>& command, const std::string& workingDirectory)
{
    std::vector<char*> arguments = argumentsOf(command);
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        fail("posix_openpt");
    }
    const std::string slaveName = ptsname(master_);
    int report[2];
    makePipe(report);
    // A keeper process leads the terminal's session and waits for the program, which runs in a
    // process group of its own in the terminal's foreground. So, as under a shell, the program's
    // group is not orphaned and Ctrl-Z stops it; the keeper passes its end on as its own.
    const pid_t keeper = fork();
    if (keeper < 0) {
        fail("fork");
    }
    if (keeper == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setsid();
        const int slave = open(slaveName.c_str(), O_RDWR);
        if (slave < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) {
            _exit(127);
        }
        const pid_t child = fork();
        if (child == 0) {
            setpgid(0, 0);
            std::signal(SIGTTOU, SIG_IGN);
            tcsetpgrp(slave, getpid());
            dup2(slave, STDIN_FILENO);
            dup2(slave, STDOUT_FILENO);
            dup2(slave, STDERR_FILENO);
            if (slave > STDERR_FILENO) {
                close(slave);
            }
            execProgram(arguments.data(), workingDirectory.c_str());
        }
        if (child < 0) {
            _exit(127);
        }
        setpgid(child, child);
        tcsetpgrp(slave, child);
        close(slave);
        if (write(report[1], &child, sizeof child) != static_cast<ssize_t>(sizeof child)) {
            _exit(127);
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0) {
            if (errno != EINTR) {
                _exit(127);
            }
        }
        endAs(status);
    }
    close(report[1]);
    pid_t child = -1;
    ssize_t got = 0;
    do {
        got = read(report[0], &child, sizeof child);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got != static_cast<ssize_t>(sizeof child)) {
        fail("starting the program on its terminal");
    }
    started(master_, master_, child, keeper);
}

PtyProcess::~PtyProcess() = default;

struct termios PtyProcess::settings() const
{
    // On a pseudo-terminal's master side these are the settings of the program's side.
    struct termios current{};
    tcgetattr(master_, &current);
    return current;
}

bool PtyProcess::inKeyMode() const
{
    const struct termios current = settings();
    return (current.c_lflag & (ECHO | ICANON)) == 0;
}

void PtyProcess::resize(int columns, int rows)
{
    struct winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
}

PipeProcess::PipeProcess(const std::string& program, const std::string& workingDirectory, Input input, Output output)
    : PipeProcess(std::vector<std::string>{program}, workingDirectory, input, output)
{
}

PipeProcess::PipeProcess(const std::vector<std::string>& command, const std::string& workingDirectory, Input input,
                         Output output)
{
    int toChild[2];
    int fromChild[2];
    makePipe(toChild);
    makePipe(fromChild);
    const bool slowOutput = output == Output::slowNonBlockingPipe;
    if (slowOutput) {
        fcntl(fromChild[1], F_SETPIPE_SZ, 4096);
    }
    std::vector<char*> arguments = argumentsOf(command);
    const pid_t pid = fork();
    if (pid < 0) {
        fail("fork");
    }
    if (pid == 0) {
        if (input == Input::closed) {
            close(STDIN_FILENO);
        } else {
            dup2(toChild[0], STDIN_FILENO);
        }
        if (input == Input::nonBlockingPipe) {
            fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
        }
        dup2(fromChild[1], STDOUT_FILENO);
        if (slowOutput) {
            fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
        }
        execProgram(arguments.data(), workingDirectory.c_str());
    }
    close(toChild[0]);
    close(fromChild[1]);
    started(toChild[1], fromChild[0], pid, pid);
    if (slowOutput) {
        readSlowly(512, milliseconds(1));
    }
}

bool sameSettings(const struct termios& a, const struct termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct termios freshTerminalSettings()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        fail("posix_openpt");
    }
    struct termios settings{};
    tcgetattr(master, &settings);
    close(master);
    return settings;
}

bool exitedWithZero(std::optional<int> status)
{
    return status && *status >= 0 && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

}  // namespace kestro::testing

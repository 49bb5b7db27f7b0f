#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "expected_screens.h"
#include "temporary_folder.h"

// Standard output that says "not now" (a non-blocking pipe that is full, EAGAIN) or takes only
// part of a write: the game waits and finishes each write, never taking it for output gone.
namespace kestro::testing {

using namespace text;
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string oddNumbers()
{
    std::string numbers;
    for (int odd = 1; odd <= 29999; odd += 2) {
        numbers += std::to_string(odd) + "\n";
    }
    return numbers;
}

// Runs the game with the script as its standard input and its standard output a small pipe set
// non-blocking from the game's side, read by a slow reader; gives all it wrote and its status.
struct SlowRun {
    std::string output;
    int status = -1;
};

SlowRun runIntoASlowPipe(const std::string& workingDirectory, const std::string& script)
{
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
        return {};
    }
    fcntl(output[1], F_SETPIPE_SZ, 4096);
    const pid_t game = fork();
    if (game == 0) {
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
        signal(SIGPIPE, SIG_DFL);
        if (chdir(workingDirectory.c_str()) == 0) {
            execl(KESTRO_BINARY, KESTRO_BINARY, static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    close(input[0]);
    close(output[1]);
    SlowRun run;
    const bool sent = write(input[1], script.data(), script.size()) == static_cast<ssize_t>(script.size());
    close(input[1]);
    // A little at a time, with a rest between, until the game's end closes the pipe.
    const auto deadline = Clock::now() + 60s;
    char chunk[512];
    for (;;) {
        struct pollfd ready {};
        ready.fd = output[0];
        ready.events = POLLIN;
        if (Clock::now() > deadline || poll(&ready, 1, 1000) < 0) {
            break;
        }
        const ssize_t got = read(output[0], chunk, sizeof chunk);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
            break;
        }
        if (got > 0) {
            run.output.append(chunk, static_cast<std::size_t>(got));
        }
        std::this_thread::sleep_for(1ms);
    }
    close(output[0]);
    if (Clock::now() > deadline) {
        kill(game, SIGKILL);
    }
    int status = 0;
    while (waitpid(game, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = sent ? status : -1;
    return run;
}

TEST(NonBlockingOutput, FullForAMomentGetsEveryNumberOfInfOnceAndInOrder)
{
    TemporaryFolder folder;
    const SlowRun run = runIntoASlowPipe(folder.path(), "#7\ninf\n3");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status;
    const std::string expected =
        piped(kSplash + kMainMenu + "\a\aEnter command" + oddNumbers() + kMainMenu + kFarewell);
    EXPECT_EQ(run.output.size(), expected.size());
    EXPECT_TRUE(run.output == expected) << "the first difference at byte "
                                        << std::mismatch(run.output.begin(), run.output.end(), expected.begin(),
                                                         expected.end())
                                                   .first -
                                               run.output.begin();
}

}  // namespace
}  // namespace kestro::testing

// Runs every case of a GoogleTest binary, each in a process of its own as CTest would, several
// at once: the pty tests spend nearly all their time waiting through the program's real pauses,
// so a CTest slot can hold a few of them. Prints one line per case that passes or is skipped,
// and the whole output of a case that fails or outlasts its time; ends with status 1 if any did.
//
//   kestro_cases_at_once JOBS SECONDS_PER_CASE TEST_BINARY

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "kestro_cases_at_once: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(2);
}

// Starts binary with one argument, its standard output and error going to outputPath, in a
// process group of its own (so that a case that outlasts its time goes with all it started).
pid_t start(const std::string& binary, const std::string& argument, const std::string& outputPath)
{
    const pid_t pid = fork();
    if (pid < 0) {
        fail("fork");
    }
    if (pid == 0) {
        setpgid(0, 0);
        const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (output < 0 || dup2(output, STDOUT_FILENO) < 0 || dup2(output, STDERR_FILENO) < 0) {
            _exit(127);
        }
        execl(binary.c_str(), binary.c_str(), argument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(pid, pid);
    return pid;
}

std::string readWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

int waitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            fail("waitpid");
        }
    }
    return status;
}

// The full names of the binary's cases, as --gtest_list_tests gives them ("Suite." lines, then
// the indented names of its tests; a "  # ..." after either is a comment).
std::vector<std::string> listCases(const std::string& binary, const std::string& folder)
{
    const std::string listPath = folder + "/list";
    const int status = waitFor(start(binary, "--gtest_list_tests", listPath));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "kestro_cases_at_once: %s --gtest_list_tests failed:\n%s\n", binary.c_str(),
                     readWhole(listPath).c_str());
        std::exit(2);
    }
    std::vector<std::string> cases;
    std::istringstream lines(readWhole(listPath));
    std::string suite;
    for (std::string line; std::getline(lines, line);) {
        line = line.substr(0, line.find("  #"));
        if (line.rfind("  ", 0) == 0 && !suite.empty()) {
            cases.push_back(suite + line.substr(line.find_first_not_of(' ')));
        } else if (!line.empty() && line[0] != ' ' && line.back() == '.') {
            suite = line;
        }
    }
    return cases;
}

struct Running {
    std::string name;
    std::string outputPath;
    pid_t pid;
    Clock::time_point started;
    bool killed = false;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s JOBS SECONDS_PER_CASE TEST_BINARY\n", argv[0]);
        return 2;
    }
    const auto jobs = static_cast<std::size_t>(std::max(1, std::atoi(argv[1])));
    const auto timeLimit = std::chrono::seconds(std::max(1, std::atoi(argv[2])));
    const std::string binary = argv[3];

    std::string folderPattern = (std::filesystem::temp_directory_path() / "kestro-cases-XXXXXX").string();
    if (mkdtemp(folderPattern.data()) == nullptr) {
        fail("mkdtemp");
    }
    const std::string folder = folderPattern;
    const std::vector<std::string> cases = listCases(binary, folder);

    std::vector<Running> running;
    std::vector<std::string> failed;
    std::size_t next = 0;
    std::size_t skipped = 0;
    while (next < cases.size() || !running.empty()) {
        while (next < cases.size() && running.size() < jobs) {
            const std::string outputPath = folder + "/case" + std::to_string(next);
            running.push_back(
                {cases[next], outputPath, start(binary, "--gtest_filter=" + cases[next], outputPath), Clock::now()});
            ++next;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            const pid_t ended = waitpid(it->pid, &status, WNOHANG);
            if (ended == 0) {
                if (!it->killed && Clock::now() - it->started > timeLimit) {
                    kill(-it->pid, SIGKILL);
                    it->killed = true;
                }
                ++it;
                continue;
            }
            if (ended < 0 && errno == EINTR) {
                continue;
            }
            const auto lasted =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - it->started).count();
            const std::string output = readWhole(it->outputPath);
            std::filesystem::remove(it->outputPath);
            const bool endedWell = ended == it->pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (endedWell && output.find("[  SKIPPED ] 1 test") != std::string::npos) {
                ++skipped;
                std::printf("[  SKIPPED ] %s (%lld ms)\n", it->name.c_str(), static_cast<long long>(lasted));
            } else if (endedWell && output.find("[  PASSED  ] 1 test") != std::string::npos) {
                std::printf("[       OK ] %s (%lld ms)\n", it->name.c_str(), static_cast<long long>(lasted));
            } else {
                failed.push_back(it->name);
                std::printf("[  FAILED  ] %s (%lld ms)%s\n%s\n", it->name.c_str(), static_cast<long long>(lasted),
                            it->killed ? ", killed after its time was up" : "", output.c_str());
            }
            std::fflush(stdout);
            it = running.erase(it);
        }
    }
    std::filesystem::remove_all(folder);

    std::printf("%zu cases, %zu at once: %zu passed, %zu skipped, %zu failed\n", cases.size(), jobs,
                cases.size() - skipped - failed.size(), skipped, failed.size());
    for (const std::string& name : failed) {
        std::printf("[  FAILED  ] %s\n", name.c_str());
    }
    return failed.empty() && !cases.empty() ? 0 : 1;
}

// Plays one game on a copy of the game started by COMMAND, on pipes, in a fresh folder: wins
// the English easy game by halving the range on the hints with the nick "ci player", opens the
// score board and keeps the file, and quits. Every screen from the first menu on is checked
// exactly, then the exit status and the score file. The shipping checks (.ci/ship/) play so on
// the packaged binary and on the Windows build.
//
//   kestro_play [--crlf] COMMAND...    --crlf: the game ends its lines with CR LF, as on Windows

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "expected_screens.h"
#include "player.h"
#include "pty_process.h"
#include "temporary_folder.h"

namespace {

using namespace kestro::testing;
using namespace kestro::testing::text;
using namespace std::chrono_literals;

// Halving 1..100 pins the number within this many guesses.
constexpr int kMostAttempts = 7;

int failed(const DrivenProgram& game, const std::string& what)
{
    const std::string& output = game.output();
    const std::size_t tail = output.size() > 600 ? output.size() - 600 : 0;
    std::fprintf(stderr, "kestro_play: %s; the last output:\n%s\n", what.c_str(), output.substr(tail).c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    int first = 1;
    const bool crLf = argc > 1 && std::string(argv[1]) == "--crlf";
    if (crLf) {
        ++first;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--crlf] COMMAND...\n", argv[0]);
        return 2;
    }
    const Connection& via = crLf ? kPipeWithCrLf : kPipe;
    const std::string lineEnd = crLf ? "\r\n" : "\n";
    std::vector<std::string> command(argv + first, argv + argc);
    // It runs in the fresh folder: a path to the program is taken from here.
    if (command[0].find('/') != std::string::npos) {
        command[0] = std::filesystem::absolute(command[0]).string();
    }
    TemporaryFolder folder;
    PipeProcess game(command, folder.path());

    // The first start of a Windows program under wine may take a while.
    const auto menuEnd = game.waitFor(via.shown(kSplash + kMainMenu), 60s);
    if (!menuEnd || game.output().size() != *menuEnd) {
        return failed(game, "the splash and the first main menu did not come as they are");
    }
    std::size_t from = *menuEnd;
    const std::string nick = "ci player";
    const auto attempts = winAGame(game, via, nick, from);
    if (!attempts) {
        return failed(game, "the game did not answer as its hints and rules say");
    }
    if (*attempts > kMostAttempts) {
        return failed(game, "halving 1..100 took more than " + std::to_string(kMostAttempts) + " guesses");
    }

    const std::string record = nick + ": " + std::to_string(*attempts);
    const std::string board = kClearMark + "\a" + kClearMark + record + "\n" + std::string(9, '\n') + kQuestion;
    game.send("5");
    if (!waitForScreen(game, via, board, from)) {
        return failed(game, "the score board did not show the record alone");
    }
    game.send("2" + std::string(via.enter));  // keeps the file
    if (!waitForScreen(game, via, board + kClearMark + kMainMenu, from)) {
        return failed(game, "the main menu did not come back after the board");
    }
    game.send("3");
    if (!exitedWithZero(game.waitForExit(30s))) {
        return failed(game, "the game did not end with status 0 after the exit key");
    }
    if (game.output().compare(from, std::string::npos,
                              via.shown(board + kClearMark + kMainMenu + kClearMark + kFarewell)) != 0) {
        return failed(game, "the exit routine did not end the output");
    }
    const std::string scores = readFile(folder.file("score.txt"));
    if (scores != record + lineEnd) {
        return failed(game, "score.txt holds \"" + scores + "\"");
    }
    std::printf("won in %d attempts; the board showed the record; score.txt holds it; status 0\n", *attempts);
    return 0;
}

#include "score_file.h"

#include <array>
#include <cstdio>
#include <filesystem>

#include "console/backend.h"
#include "console/console.h"

namespace kestro::score_file {

namespace {

using Access = ScoreFileUse::Access;

// Reads one line into line, dropping its line end, and keeps at most kKeptLineBytes of it: the
// rest of a longer line is skipped a chunk at a time, never held. False when no byte at all is
// left.
bool readKeptLine(std::istream& in, std::string& line)
{
    std::array<char, kKeptLineBytes + 1> kept{};
    in.getline(kept.data(), static_cast<std::streamsize>(kept.size()));
    const auto extracted = static_cast<std::size_t>(in.gcount());
    if (in.eof() || !in.fail()) {
        if (extracted == 0) {
            return false;
        }
        // Without the line end, if there was one, and without the CR of a CR LF line end, as
        // files written on Windows have.
        line.assign(kept.data(), in.eof() ? extracted : extracted - 1);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        return true;
    }
    // Longer than what is kept: the getline stopped with its buffer full.
    line.assign(kept.data(), extracted);
    std::array<char, std::size_t{64} * 1024> skipped{};
    do {
        in.clear();
        in.getline(skipped.data(), static_cast<std::streamsize>(skipped.size()));
    } while (in.fail() && !in.eof());
    return true;
}

// Waits for the use's turn, trying again every kTryEveryMs. Each wait is a pause of the console,
// so that Ctrl-Z stops the program meanwhile as anywhere else; the time stopped is not counted.
// False if the turn did not come within kBusyAfterMs.
bool waitForTurn(ScoreFileUse& use)
{
    constexpr int kTryEveryMs = 100;
    for (int waited = 0; !use.takeTurn(); waited += kTryEveryMs) {
        if (waited >= kBusyAfterMs) {
            return false;
        }
        console().pause(kTryEveryMs);
    }
    return true;
}

}  // namespace

Outcome appendRecord(std::fstream& file, const std::string& nick, int attempt)
{
    // Another copy of the program may be halfway through its own record, whose last byte is then
    // not yet a line end: the last byte is looked at and the record written in this use's turn.
    ScoreFileUse use(Access::append);
    if (!waitForTurn(use)) {
        return Outcome::busy;
    }
    if (use.streamName().empty()) {
        return Outcome::done;
    }
    file.open(use.streamName(), std::ios::in | std::ios::out | std::ios::app);
    if (!file.is_open()) {
        return Outcome::done;
    }
    std::error_code unknown;
    const std::uintmax_t oldSize = std::filesystem::file_size(use.streamName(), unknown);
    file.clear();
    const bool lastLineOpen = file.seekg(-1, std::ios::end) && file.peek() != '\n';
    file.clear();
    if (lastLineOpen) {
        file.put('\n');
    }
    // Written in pieces, so the nick is never copied; the turn keeps them together, and no
    // signal ends the program between them.
    file.write(nick.data(), static_cast<std::streamsize>(nick.size()));
    const std::string count = ": " + std::to_string(attempt) + '\n';
    file.write(count.data(), static_cast<std::streamsize>(count.size()));
    file.close();
    if (file.fail() && !unknown) {
        use.cutTo(oldSize);
    }
    return Outcome::done;
}

FirstLines readFirstLines(std::fstream& file)
{
    ScoreFileUse use(Access::read);
    if (!waitForTurn(use)) {
        return {Outcome::busy, std::nullopt};
    }
    // Only a plain file is read: a device or a pipe of that name (a link to /dev/full, say) could
    // feed the board one endless line or never answer, and a folder holds no records.
    if (use.streamName().empty()) {
        return {};
    }
    file.open(use.streamName(), std::ios::in);
    if (!file.good()) {
        return {};
    }
    // Only the lines shown are read, however long the file has grown.
    Lines lines;
    for (std::string& line : lines) {
        if (!readKeptLine(file, line)) {
            break;
        }
    }
    file.close();
    return {Outcome::done, lines};
}

Outcome remove()
{
    ScoreFileUse use(Access::remove);
    if (!waitForTurn(use)) {
        return Outcome::busy;
    }
    std::remove(kName);
    return Outcome::done;
}

}  // namespace kestro::score_file

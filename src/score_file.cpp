#include "score_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "console/backend.h"
#include "console/console.h"

namespace kestro::score_file {

namespace {

using Access = ScoreFileUse::Access;

// What one step of a long read takes at once: a long line skipped, the file's end searched for
// its last line end. Between steps the user's Ctrl-Z is seen to.
using Chunk = std::array<char, std::size_t{64} * 1024>;

// Reads one line into line, dropping its line end, and keeps at most kKeptLineBytes of it: the
// rest of a longer line is skipped a chunk at a time, never held. False when no whole line is
// left: a last line without its line end is what a copy that died halfway through its record
// left, and no record.
bool readKeptLine(std::istream& in, std::string& line)
{
    std::array<char, kKeptLineBytes + 1> kept{};
    in.getline(kept.data(), static_cast<std::streamsize>(kept.size()));
    if (in.eof()) {
        return false;
    }
    const auto extracted = static_cast<std::size_t>(in.gcount());
    if (!in.fail()) {
        // Without the line end, and without the CR of a CR LF line end, as files written on
        // Windows have.
        line.assign(kept.data(), extracted - 1);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        return true;
    }
    // Longer than what is kept: the getline stopped with its buffer full.
    Chunk skipped{};
    do {
        console().seeToInterruptions();
        in.clear();
        in.getline(skipped.data(), static_cast<std::streamsize>(skipped.size()));
    } while (in.fail() && !in.eof());
    if (in.eof()) {
        return false;
    }
    line.assign(kept.data(), extracted);
    return true;
}

// The length of the file's whole lines: up to and with its last line end, 0 if it has none.
// None if the file cannot be read.
std::optional<std::uint64_t> lengthOfWholeLines(std::istream& in)
{
    if (!in.seekg(0, std::ios::end)) {
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return std::nullopt;
    }
    Chunk chunk{};
    for (std::streamoff end = size; end > 0;) {
        const std::streamoff start = std::max<std::streamoff>(0, end - static_cast<std::streamoff>(chunk.size()));
        const auto length = static_cast<std::size_t>(end - start);
        console().seeToInterruptions();
        if (!in.seekg(start) || !in.read(chunk.data(), static_cast<std::streamsize>(length))) {
            return std::nullopt;
        }
        for (std::size_t i = length; i > 0; --i) {
            if (chunk[i - 1] == '\n') {
                return static_cast<std::uint64_t>(start) + i;
            }
        }
        end = start;
    }
    return 0;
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
    ScoreFileUse use(Access::append);
    if (!waitForTurn(use)) {
        return Outcome::busy;
    }
    if (use.streamName().empty()) {
        return Outcome::done;
    }
    // A last line without its line end is a record torn by a copy that died while writing it
    // (killed, or the machine gone): cut back to the whole records before this one is added.
    file.open(use.streamName(), std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        return Outcome::done;
    }
    const std::optional<std::uint64_t> wholeLines = lengthOfWholeLines(file);
    file.close();
    if (!wholeLines) {
        return Outcome::done;
    }
    use.beginChange();
    use.cutTo(*wholeLines);
    // Opened for appending alone, the stream gathers a record up to 1 KiB and writes it in one
    // call, and a longer nick goes out in one call from where it is, never copied, then the rest.
    file.open(use.streamName(), std::ios::out | std::ios::app);
    if (!file.is_open()) {
        return Outcome::done;
    }
    file.write(nick.data(), static_cast<std::streamsize>(nick.size()));
    const std::string count = ": " + std::to_string(attempt) + '\n';
    file.write(count.data(), static_cast<std::streamsize>(count.size()));
    file.close();
    if (file.fail()) {
        use.cutTo(*wholeLines);  // a full disk, a file size limit: no part of it is kept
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
    use.beginChange();
    std::remove(kName);
    return Outcome::done;
}

}  // namespace kestro::score_file

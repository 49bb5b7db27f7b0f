#include "score_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string_view>

#include "console/console.h"
#include "console/text.h"

namespace kestro::score_file {

namespace {

using Access = ScoreFileUse::Access;

// Waits for the use's turn, trying again every kTryEveryMs. Each wait is a pause of the console,
// so that Ctrl-Z stops the program meanwhile as anywhere else; the time stopped is not counted,
// nor is the time while the file changes (many copies at work on it, taking turns). False if the
// file stood unchanged in another copy's hold for kBusyAfterMs.
bool waitForTurn(ScoreFileUse& use)
{
    constexpr int kTryEveryMs = 100;
    std::optional<Stamp> last = stampOf(kName);
    for (int waited = 0; !use.takeTurn(); waited += kTryEveryMs) {
        const std::optional<Stamp> now = stampOf(kName);
        if (now != last) {
            last = now;
            waited = 0;
        }
        if (waited >= kBusyAfterMs) {
            return false;
        }
        console().pause(kTryEveryMs);
    }
    return true;
}

// The journal: its first line says what it is, the next two which file it is of and where the
// record starts in it; the record's bytes follow.
constexpr std::string_view kJournalTitle = "KESTRO score journal";

struct Journal {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint64_t start = 0;
    std::string record;
};

// The journal's head, which its record follows.
std::string journalHead(const Stamp& stamp)
{
    std::ostringstream head;
    head << kJournalTitle << "\nfile " << stamp.device << ' ' << stamp.file << "\nstart " << stamp.size << '\n';
    return head.str();
}

// None if the bytes are not a whole journal's head: then its append never began, as the journal
// is on the disk before the record's first byte is written.
std::optional<Journal> parseJournal(const std::string& bytes)
{
    std::istringstream in(bytes);
    std::string title;
    std::string fileWord;
    std::string startWord;
    Journal journal;
    if (!std::getline(in, title) || title != kJournalTitle || !(in >> fileWord >> journal.device >> journal.file) ||
        fileWord != "file" || !(in >> startWord >> journal.start) || startWord != "start" || in.get() != '\n') {
        return std::nullopt;
    }
    journal.record = bytes.substr(static_cast<std::size_t>(in.tellg()));
    return journal;
}

// Where the torn record the journal names starts, if the file's tail is that: a strict, not
// empty, part of the journal's record, from where the journal says it starts, in the very file
// it was written to. None for anything else: no append begun, a record written whole, a file
// replaced or changed since; then the file is left as it is.
std::optional<std::uint64_t> tornRecordStart(ScoreFileUse& use, const Journal& journal)
{
    const std::optional<Stamp> stamp = use.stamp();
    if (!stamp || !stamp->sameFile(Stamp{journal.device, journal.file, 0, 0}) || stamp->size <= journal.start ||
        stamp->size - journal.start >= journal.record.size()) {
        return std::nullopt;
    }
    const auto tornLength = static_cast<std::size_t>(stamp->size - journal.start);
    std::string tail(tornLength, '\0');
    for (std::size_t got = 0; got < tornLength;) {
        const std::optional<std::size_t> read = use.readAt(journal.start + got, tail.data() + got, tornLength - got);
        if (!read || *read == 0) {
            return std::nullopt;
        }
        got += *read;
    }
    if (journal.record.compare(0, tornLength, tail) != 0) {
        return std::nullopt;
    }
    return journal.start;
}

// A journal a copy left behind, if there is one, and where the torn record it names starts, if
// the file ends in one (see tornRecordStart).
struct LeftJournal {
    bool found = false;
    std::optional<std::uint64_t> tornFrom;
};

LeftJournal leftJournal(ScoreFileUse& use)
{
    const std::optional<std::string> bytes = readSmallFile(kJournalName);
    if (!bytes) {
        return {};
    }
    const std::optional<Journal> journal = parseJournal(*bytes);
    return {true, journal ? tornRecordStart(use, *journal) : std::nullopt};
}

// With the file to itself: a journal left behind is acted on and removed. False if its torn
// record is still there (the cut failed), and the journal kept for the next use.
bool rollBack(ScoreFileUse& use)
{
    const LeftJournal left = leftJournal(use);
    if (!left.found) {
        return true;
    }
    if (left.tornFrom) {
        if (!use.cutTo(*left.tornFrom)) {
            return false;
        }
        use.flushToDisk();
    }
    removeSmallFile(kJournalName);
    return true;
}

// What a last line without its line end lacks, so that the next record starts a line of its own.
std::string missingLineEnd(ScoreFileUse& use, std::uint64_t size)
{
    char last = '\n';
    if (size == 0 || use.readAt(size - 1, &last, 1).value_or(0) != 1 || last == '\n') {
        return {};
    }
    // A lone CR ends that line once its LF follows.
    return last == '\r' ? std::string("\n") : std::string(kLineEnd);
}

// Reads one line into line, dropping its line end, and keeps at most kKeptLineBytes of it: the
// rest of a longer line is skipped a chunk at a time, never held. False when no character is
// left.
bool readKeptLine(std::istream& in, std::string& line)
{
    std::array<char, kKeptLineBytes + 1> kept{};
    in.getline(kept.data(), static_cast<std::streamsize>(kept.size()));
    const auto extracted = static_cast<std::size_t>(in.gcount());
    if (extracted == 0 && in.eof()) {
        return false;
    }
    if (!in.fail()) {
        // Without its line end if it had one (not the file's last line), and without the CR of a
        // CR LF line end, as files written on Windows have.
        line.assign(kept.data(), in.eof() ? extracted : extracted - 1);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        return true;
    }
    // Longer than what is kept: the getline stopped with its buffer full. The kept part ends
    // where a character starts, so that no character is shown cut.
    std::array<char, std::size_t{64} * 1024> skipped{};
    do {
        console().seeToInterruptions();
        in.clear();
        in.getline(skipped.data(), static_cast<std::streamsize>(skipped.size()));
    } while (in.fail() && !in.eof());
    line.assign(kept.data(), extracted);
    std::size_t lead = line.size();
    while (lead > 0 && line.size() - lead < io::text::kLongestCharacter &&
           io::text::isContinuation(static_cast<unsigned char>(line[lead - 1]))) {
        --lead;
    }
    if (lead > 0 && io::text::sequenceLength(static_cast<unsigned char>(line[lead - 1])) > line.size() - lead + 1) {
        line.resize(lead - 1);
    }
    return true;
}

// One read of the board's lines. Nullopt if the file ends in a torn record and mayRollBack: a
// use that has the file to itself cuts it away first (rollBackAlone), and the board reads again.
// Where that could not be done (a file this user may only read), the board shows the file
// without it.
std::optional<Board> readOnce(Stream& file, bool mayRollBack)
{
    ScoreFileUse use(kName, Access::read);
    if (!waitForTurn(use)) {
        return Board{Outcome::busy, std::nullopt, {}};
    }
    // Only a plain file is read: a device or a pipe of that name (a link to /dev/full, say) could
    // feed the board one endless line or never answer, and a folder holds no records.
    const std::optional<Stamp> stamp = use.stamp();
    if (!use.holdsFile() || !stamp) {
        return Board{Outcome::done, std::nullopt, {}};
    }
    std::uint64_t end = stamp->size;
    // While this use reads, no copy appends: a journal is one that a copy left behind.
    if (const LeftJournal left = leftJournal(use); left.found) {
        if (!left.tornFrom) {
            removeSmallFile(kJournalName);
        } else if (mayRollBack) {
            return std::nullopt;
        } else {
            end = *left.tornFrom;
        }
    }
    file.open(use, end);
    // Only the lines shown are read, however long the file has grown.
    Lines lines;
    for (std::string& line : lines) {
        if (!readKeptLine(file, line)) {
            break;
        }
    }
    file.close();
    return Board{Outcome::done, lines, *stamp};
}

void rollBackAlone()
{
    ScoreFileUse use(kName, Access::change);
    if (waitForTurn(use) && use.holdsFile()) {
        use.beginChange();
        rollBack(use);
    }
}

}  // namespace

Stream::Stream() : std::iostream(nullptr)
{
    rdbuf(&buffer_);
}

void Stream::open(ScoreFileUse& use, std::uint64_t readEnd)
{
    buffer_.bind(&use, readEnd);
    clear();
}

void Stream::close()
{
    flush();
    buffer_.unbind();
}

void Stream::Buffer::bind(ScoreFileUse* use, std::uint64_t end)
{
    use_ = use;
    end_ = end;
    position_ = 0;
    setg(nullptr, nullptr, nullptr);
    setp(gathered_.data(), gathered_.data() + gathered_.size());
    writeFailure_ = Failure::none;
}

void Stream::Buffer::unbind()
{
    use_ = nullptr;
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
}

Stream::Buffer::int_type Stream::Buffer::underflow()
{
    if (use_ == nullptr || position_ >= end_) {
        return traits_type::eof();
    }
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(read_.size(), end_ - position_));
    const std::optional<std::size_t> got = use_->readAt(position_, read_.data(), wanted);
    if (!got || *got == 0) {
        return traits_type::eof();
    }
    position_ += *got;
    setg(read_.data(), read_.data(), read_.data() + *got);
    return traits_type::to_int_type(read_[0]);
}

std::streamsize Stream::Buffer::xsputn(const char* bytes, std::streamsize size)
{
    if (size <= epptr() - pptr()) {
        std::copy(bytes, bytes + size, pptr());
        pbump(static_cast<int>(size));
        return size;
    }
    return writeGathered({bytes, static_cast<std::size_t>(size)}) ? size : 0;
}

Stream::Buffer::int_type Stream::Buffer::overflow(int_type byte)
{
    if (!writeGathered()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(byte, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(byte);
        pbump(1);
    }
    return traits_type::not_eof(byte);
}

int Stream::Buffer::sync()
{
    return writeGathered() ? 0 : -1;
}

bool Stream::Buffer::writeGathered(std::string_view more)
{
    const std::string_view gathered(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(gathered_.data(), gathered_.data() + gathered_.size());
    if (gathered.empty() && more.empty()) {
        return true;
    }
    writeFailure_ = use_ != nullptr ? use_->append(gathered, more) : Failure::other;
    return writeFailure_ == Failure::none;
}

Result appendRecord(Stream& file, const std::string& nick, int attempt)
{
    ScoreFileUse use(kName, Access::append);
    if (!waitForTurn(use)) {
        return {Outcome::busy};
    }
    if (!use.holdsFile()) {
        const Failure failure = use.openFailure();
        return {Outcome::failed, failure == Failure::none ? Failure::other : failure};
    }
    use.beginChange();
    if (!rollBack(use)) {
        return {Outcome::failed, Failure::other};  // a torn record stays: nothing goes after it
    }
    const std::optional<Stamp> stamp = use.stamp();
    if (!stamp) {
        return {Outcome::failed, Failure::other};
    }
    const std::uint64_t start = stamp->size;
    // The record in three parts, so that a long nick is never copied.
    const std::string lineEnd = missingLineEnd(use, start);
    const std::string count = ": " + std::to_string(attempt) + std::string(kLineEnd);
    // Where no journal can be made (a folder that takes no new file) the record goes without.
    const bool journaled = writeNewFile(kJournalName, {journalHead(*stamp), lineEnd, nick, count}) == Failure::none;
    file.open(use, 0);
    for (const std::string_view part : {std::string_view(lineEnd), std::string_view(nick), std::string_view(count)}) {
        file.write(part.data(), static_cast<std::streamsize>(part.size()));
    }
    file.close();
    const Failure failure = file.writeFailure();
    if (failure != Failure::none) {
        // A full disk, a file size limit: no part of the record is kept. If even the cut fails,
        // the journal stays for the next use to finish it.
        if (use.cutTo(start) && journaled) {
            removeSmallFile(kJournalName);
        }
        return {Outcome::failed, failure};
    }
    if (journaled) {
        removeSmallFile(kJournalName);
    }
    return {};
}

Board readFirstLines(Stream& file)
{
    if (std::optional<Board> board = readOnce(file, true)) {
        return *board;
    }
    rollBackAlone();
    return readOnce(file, false).value_or(Board{Outcome::done, std::nullopt, {}});
}

Result remove(const Stamp& shown)
{
    ScoreFileUse use(kName, Access::change);
    if (!waitForTurn(use)) {
        return {Outcome::busy};
    }
    if (!use.holdsFile() || use.stamp() != shown) {
        return {Outcome::changed};
    }
    use.beginChange();
    const Failure failure = use.removeFile();
    if (failure != Failure::none) {
        return {Outcome::failed, failure};
    }
    return {};
}

Reason reasonFor(Failure failure)
{
    switch (failure) {
    case Failure::permission:
        return {"brak uprawnien", "permission denied"};
    case Failure::readOnly:
        return {"tylko do odczytu", "read-only"};
    case Failure::full:
        return {"brak miejsca na dysku", "disk full"};
    case Failure::tooLarge:
        return {"plik za duzy", "file too large"};
    case Failure::notAFile:
        return {"to nie jest plik", "not a plain file"};
    case Failure::none:
    case Failure::other:
        break;
    }
    return {"blad zapisu", "write error"};
}

}  // namespace kestro::score_file

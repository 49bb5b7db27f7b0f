#include "score_file_use.h"

#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/posix/descriptor_files.h"

// In the browser the score file is kept in the page's storage (IndexedDB, through Emscripten's
// IDBFS mounted as the working directory), and every tab of the page works on its own copy of it
// in memory. Holding the use makes one use of the file in one tab a whole step over the stored
// file:
//   1. the tab takes its turn on the file, which at most one tab of the page's site has at a time
//      (others wait for it; web/kestro-storage.js says how the page keeps to that on any origin);
//   2. it loads the stored file over its own copy (FS.syncfs(true));
//   3. the program reads, appends to or deletes the file in memory (every use of the file opens
//      it only after step 2 and closes it before step 4);
//   4. it stores its copy whole (FS.syncfs(false)) and only then ends its turn.
// So no two tabs are ever between 2 and 4 at once, and each use starts from the file exactly as
// the last use in any tab left it. A record is appended to the latest stored file and that whole
// file is stored before any other tab can load it: no tab stores a copy that lacks a record
// another tab added (none lost), and the append sees the stored file's real last byte, so the
// record begins on a line of its own (none joined). A tab closed mid-step stores nothing, and
// its turn ends with it.
//
// Where the browser lets the page store nothing, the working directory is a folder in memory
// that no file can be created in: the game plays, the board finds no records, and the page says
// that records will not be kept. If loading or storing fails later (a full quota), the page says
// so too.

// The score file's folder: browser storage mounted as the working directory, or the folder
// nothing can be created in. Resolves to whether storage can be used. Sets up
// Module.kestroSyncScoreFolder(loading), one FS.syncfs resolving to whether it worked: IDBFS never
// answers when the browser aborts its transaction (as a full quota may), so an answer later than
// any real load or store takes counts as a failure.
// clang-format off: the bodies below are JavaScript
EM_ASYNC_JS(int, kestro_mount_score_folder, (), {
    FS.mkdir('/kestro');
    const usable = await Module.kestroPage.storage.usable;
    if (usable) {
        FS.mount(IDBFS, {}, '/kestro');
    } else {
        FS.chmod('/kestro', 0o555);
    }
    FS.chdir('/kestro');
    Module.kestroSyncScoreFolder = loading => new Promise(done => {
        const timer = setTimeout(() => done(false), 10000);
        FS.syncfs(loading, error => {
            clearTimeout(timer);
            if (error) {
                console.warn(loading ? 'score file not loaded:' : 'score file not stored:', error);
            }
            done(!error);
        });
    });
    return usable ? 1 : 0;
});

// Waits for the turn, then loads the stored file and notes the time it was last changed at.
EM_ASYNC_JS(void, kestro_take_score_turn, (const char* name), {
    await Module.kestroPage.storage.takeTurn();
    if (!await Module.kestroSyncScoreFolder(true)) {
        Module.kestroPage.storage.notKept();
    }
    const file = FS.analyzePath(UTF8ToString(name));
    Module.kestroScoreFileLoadedTime = file.exists ? file.object.timestamp : 0;
});

// The file was written to: its time made later than the loaded file's. IDBFS stores a file, and
// loads one, only where the times of the two copies differ, and a clock gives the same millisecond
// to a write that comes soon enough after another tab's.
EM_JS(void, kestro_mark_score_file_written, (const char* name), {
    const path = UTF8ToString(name);
    const time = Math.max(Date.now(), Module.kestroScoreFileLoadedTime + 1);
    FS.utime(path, time, time);
});

// Stores the file, then ends the turn.
EM_ASYNC_JS(void, kestro_end_score_turn, (), {
    if (!await Module.kestroSyncScoreFolder(false)) {
        Module.kestroPage.storage.notKept();
    }
    await Module.kestroPage.storage.endTurn();
});
// clang-format on

namespace kestro::score_file {

namespace {

// Mounts the score file's folder as the working directory, once, before the first use of the
// file; true if it is the browser's storage.
bool storageUsable()
{
    static const bool usable = kestro_mount_score_folder() != 0;
    return usable;
}

}  // namespace

// The turn taken and the file loaded, and a descriptor of the file, which appending creates as
// elsewhere. Ending it stores the file, if it was written, and ends the turn.
struct ScoreFileUse::Hold {
    bool inStorage = storageUsable();
    std::string name;
    int descriptor = -1;
    bool written = false;
    Failure openFailure = Failure::none;

    Hold(std::string nameUsed, Access access) : name(std::move(nameUsed))
    {
        if (inStorage) {
            kestro_take_score_turn(name.c_str());
        }
        const int flags = O_CLOEXEC | (access == Access::read ? O_RDONLY : O_RDWR);
        descriptor = ::open(name.c_str(), access == Access::append ? flags | O_CREAT : flags, 0666);
        if (descriptor < 0) {
            openFailure = descriptors::failureOf(errno);
        } else if (!descriptors::isPlainFile(descriptor)) {
            openFailure = Failure::notAFile;
            ::close(descriptor);
            descriptor = -1;
        }
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold()
    {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        if (inStorage) {
            if (written) {
                kestro_mark_score_file_written(name.c_str());
            }
            kestro_end_score_turn();
        }
    }
};

ScoreFileUse::ScoreFileUse(std::string name, Access access) : hold_(std::make_unique<Hold>(std::move(name), access)) {}

ScoreFileUse::~ScoreFileUse() = default;

// The turn is waited for when the use is made, as the page stays responsive meanwhile and every
// tab that has the turn ends it within a step.
bool ScoreFileUse::takeTurn()
{
    return true;
}

bool ScoreFileUse::holdsFile() const
{
    return hold_->descriptor >= 0;
}

Failure ScoreFileUse::openFailure() const
{
    return hold_->openFailure;
}

std::optional<Stamp> ScoreFileUse::stamp() const
{
    return descriptors::stampOfDescriptor(hold_->descriptor);
}

std::optional<std::size_t> ScoreFileUse::readAt(std::uint64_t offset, char* bytes, std::size_t size)
{
    return descriptors::readAt(hold_->descriptor, offset, bytes, size);
}

Failure ScoreFileUse::append(std::string_view bytes, std::string_view more)
{
    hold_->written = true;
    return descriptors::append(hold_->descriptor, {bytes, more});
}

bool ScoreFileUse::cutTo(std::uint64_t length)
{
    hold_->written = true;
    return descriptors::cutTo(hold_->descriptor, length);
}

// The page's storage is written whole when the turn ends.
void ScoreFileUse::flushToDisk() {}

// Storing the folder at the end of the turn removes the stored file too.
Failure ScoreFileUse::removeFile()
{
    return ::unlink(hold_->name.c_str()) == 0 ? Failure::none : descriptors::failed();
}

// Nothing ends the page's program from outside in the middle of a change.
void ScoreFileUse::beginChange() {}

}  // namespace kestro::score_file

#include "console/backend.h"

#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include "score_file.h"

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

// The turn taken and the file loaded; appending then creates the file, as elsewhere, and keeps a
// descriptor for cutTo. Ending it stores the file and ends the turn.
struct ScoreFileUse::Hold {
    bool inStorage = storageUsable();
    int descriptor = -1;
    std::string streamName = kName;

    explicit Hold(Access access)
    {
        if (inStorage) {
            kestro_take_score_turn(kName);
        }
        if (access == Access::append) {
            descriptor = ::open(kName, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        }
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold()
    {
        if (descriptor >= 0) {
            ::close(descriptor);
            if (inStorage) {
                kestro_mark_score_file_written(kName);
            }
        }
        if (inStorage) {
            kestro_end_score_turn();
        }
    }
};

ScoreFileUse::ScoreFileUse(Access access) : hold_(std::make_unique<Hold>(access)) {}

ScoreFileUse::~ScoreFileUse() = default;

// The turn is waited for when the use is made, as the page stays responsive meanwhile and every
// tab that has the turn ends it within a step.
bool ScoreFileUse::takeTurn()
{
    return true;
}

const std::string& ScoreFileUse::streamName() const
{
    return hold_->streamName;
}

// Nothing ends the page's program from outside in the middle of a change.
void ScoreFileUse::beginChange() {}

void ScoreFileUse::cutTo(std::uint64_t length)
{
    if (hold_->descriptor >= 0) {
        ::ftruncate(hold_->descriptor, static_cast<off_t>(length));
    }
}

}  // namespace kestro::score_file

#include "score_file_use.h"

#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include "score_file.h"

// In the browser the score file is kept in the page's storage (IndexedDB, through Emscripten's
// IDBFS mounted as the working directory), and every tab of the page works on its own copy of it
// in memory. Holding the lock makes one use of the file in one tab a whole step over the stored
// file:
//   1. the tab takes the Web Lock "kestro-score", which all tabs of the page's site share and at
//      most one holds at a time (others wait for it);
//   2. it loads the stored file over its own copy (FS.syncfs(true));
//   3. the program reads, appends to or deletes the file in memory (every use of the file opens
//      it only after step 2 and closes it before step 4);
//   4. it stores its copy whole (FS.syncfs(false)) and only then lets the lock go.
// So no two tabs are ever between 2 and 4 at once, and each use starts from the file exactly as
// the last use in any tab left it. A record is appended to the latest stored file and that whole
// file is stored before any other tab can load it: no tab stores a copy that lacks a record
// another tab added (none lost), and the append sees the stored file's real last byte, so the
// record begins on a line of its own (none joined). A tab closed mid-step stores nothing, and the
// browser lets its lock go. Without Web Locks (a page served over plain http from another host
// than this one), the tab goes on without the lock, as the program elsewhere does when it
// cannot lock.

// The score file's folder: browser storage (IndexedDB) mounted as the working directory.
EM_JS(void, kestro_mount_score_folder, (), {
    FS.mkdir('/kestro');
    FS.mount(IDBFS, {}, '/kestro');
    FS.chdir('/kestro');
});

// Waits for the lock, then loads the stored file.
EM_ASYNC_JS(void, kestro_take_score_lock, (), {
    if (navigator.locks) {
        await new Promise(held => {
            navigator.locks.request('kestro-score', () => new Promise(letGo => {
                Module.kestroLetScoreLockGo = letGo;
                held();
            }));
        });
    }
    await new Promise(done => FS.syncfs(true, error => {
        if (error) console.warn('score file not loaded:', error);
        done();
    }));
});

// Stores the file, then lets the lock go.
EM_ASYNC_JS(void, kestro_give_score_lock_back, (), {
    await new Promise(done => FS.syncfs(false, error => {
        if (error) console.warn('score file not stored:', error);
        done();
    }));
    if (Module.kestroLetScoreLockGo) {
        Module.kestroLetScoreLockGo();
        Module.kestroLetScoreLockGo = null;
    }
});

namespace kestro::score_file {

namespace {

// Mounts the storage as the working directory, once, before the first use of the file.
void mountScoreFolder()
{
    static const bool mounted = (kestro_mount_score_folder(), true);
    (void)mounted;
}

}  // namespace

// The lock held and the file loaded; appending then creates the file, as elsewhere, and keeps a
// descriptor for cutTo. Ending it stores the file and lets the lock go.
struct ScoreFileUse::Hold {
    int descriptor = -1;
    std::string streamName = kName;

    explicit Hold(Access access)
    {
        mountScoreFolder();
        kestro_take_score_lock();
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
        }
        kestro_give_score_lock_back();
    }
};

ScoreFileUse::ScoreFileUse(Access access) : hold_(std::make_unique<Hold>(access)) {}

ScoreFileUse::~ScoreFileUse() = default;

// The lock is waited for while the use is made, as the page stays responsive meanwhile and every
// tab holding it lets it go within a step.
bool ScoreFileUse::takeTurn()
{
    return true;
}

const std::string& ScoreFileUse::streamName() const
{
    return hold_->streamName;
}

void ScoreFileUse::cutTo(std::uint64_t length)
{
    if (hold_->descriptor >= 0) {
        ::ftruncate(hold_->descriptor, static_cast<off_t>(length));
    }
}

}  // namespace kestro::score_file

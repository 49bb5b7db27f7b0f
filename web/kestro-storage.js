// The score file's storage, for every tab of the page. The program keeps score.txt in the
// browser's IndexedDB (through Emscripten's IDBFS; src/platform/web/score_file_use.cpp says how
// one use of the file goes) and asks the page for three things: whether the browser lets the page
// store anything at all, a turn on the file that no other tab of the page's site has at the same
// time, and to say, once, that records will not be kept.
export const scoreStorage = recordsNotKept => {
    // The page's own small database: opening it tells whether storage works at all (it is
    // refused in some private windows, on some origins, or missing), and it holds the lease below.
    const kDatabase = 'kestro-score-turns';
    const kStore = 'turn';
    const kOpenTimeoutMs = 5000;
    const opened = new Promise(resolve => {
        const timer = setTimeout(() => resolve(null), kOpenTimeoutMs);
        const done = database => {
            clearTimeout(timer);
            resolve(database);
        };
        let request;
        try {
            request = indexedDB.open(kDatabase, 1);
        } catch {
            done(null);  // no IndexedDB, or the browser refuses it to this page
            return;
        }
        request.onupgradeneeded = () => request.result.createObjectStore(kStore);
        request.onsuccess = () => done(request.result);
        request.onerror = event => {
            event.preventDefault();
            done(null);
        };
    });
    const usable = opened.then(database => {
        if (!database) {
            recordsNotKept();
        }
        return database !== null;
    });

    // A turn on the file.
    //
    // With the Web Locks API (pages served over https or from this machine): the lock
    // "kestro-score", which the browser gives to one tab of the site at a time and takes back
    // from a tab that closes.
    //
    // Without it (a page served over plain http from another host): a lease in the database
    // above. A read-write transaction on one store runs, by IndexedDB's rules, strictly before or
    // after every other one on that store, in any tab of the site; so "the lease is free or has
    // run out" and "it is mine until then" are one step that no other tab can come between, and
    // no two tabs hold the lease at once. The holder renews it while its turn lasts (a use of the
    // file takes milliseconds; the lease lasts seconds); a tab closed in its turn stops renewing,
    // and its lease runs out. Waiting tabs hear of a release on a BroadcastChannel, and look again
    // every kLookAgainMs besides. If the database fails, the file is used without a turn, as the
    // program does elsewhere when it cannot lock.
    const kLeaseMs = 5000;
    const kRenewMs = 1000;
    const kLookAgainMs = 100;
    const me = Array.from(crypto.getRandomValues(new Uint32Array(4)), part => part.toString(36)).join('-');
    const released = typeof BroadcastChannel === 'function' ? new BroadcastChannel(kDatabase) : null;

    // One transaction on the lease: change(lease, now) gives the lease to store, null to delete
    // it, or undefined to leave it. Resolves to 'changed', 'left' or 'failed'.
    const onLease = (database, change) => new Promise(resolve => {
        let outcome = 'left';
        let transaction;
        try {
            transaction = database.transaction(kStore, 'readwrite');
        } catch {
            resolve('failed');
            return;
        }
        const store = transaction.objectStore(kStore);
        const read = store.get('lease');
        read.onsuccess = () => {
            const next = change(read.result, Date.now());
            if (next === null) {
                store.delete('lease');
                outcome = 'changed';
            } else if (next !== undefined) {
                store.put(next, 'lease');
                outcome = 'changed';
            }
        };
        transaction.oncomplete = () => resolve(outcome);
        transaction.onerror = event => event.preventDefault();
        transaction.onabort = () => resolve('failed');
    });
    const mine = now => ({ owner: me, until: now + kLeaseMs });

    const lookAgainSoon = () => new Promise(resolve => {
        const timer = setTimeout(done, kLookAgainMs);
        function done() {
            clearTimeout(timer);
            released?.removeEventListener('message', done);
            resolve();
        }
        released?.addEventListener('message', done);
    });

    let letLockGo = null;
    let leaseHeld = null;  // { database, renewer } while this tab holds the lease

    const takeTurn = async () => {
        if (navigator.locks) {
            await new Promise(held => {
                navigator.locks.request('kestro-score', () => new Promise(letGo => {
                    letLockGo = letGo;
                    held();
                }));
            });
            return;
        }
        const database = await opened;
        if (!database) {
            return;
        }
        for (;;) {
            const outcome = await onLease(database, (lease, now) =>
                (!lease || lease.until < now || lease.owner === me) ? mine(now) : undefined);
            if (outcome === 'failed') {
                return;
            }
            if (outcome === 'changed') {
                break;
            }
            await lookAgainSoon();
        }
        const renewer = setInterval(() => {
            onLease(database, (lease, now) => (lease?.owner === me ? mine(now) : undefined));
        }, kRenewMs);
        leaseHeld = { database, renewer };
    };

    const endTurn = async () => {
        if (letLockGo) {
            letLockGo();
            letLockGo = null;
        }
        if (leaseHeld) {
            const { database, renewer } = leaseHeld;
            leaseHeld = null;
            clearInterval(renewer);
            await onLease(database, lease => (lease?.owner === me ? null : undefined));
            released?.postMessage('released');
        }
    };

    return { usable, takeTurn, endTurn, notKept: recordsNotKept };
};

// The score file in the browser's storage on any origin: tabs of a page that is not a secure
// context (no Web Locks there) take turns on it and lose no record; a browser that lets the page
// store nothing still plays, and the page says so once.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import {
    enterNick, openGame, pressEnter, pressEnterTogether, slowScoreSyncs, waitForMainMenu, waitForText, winEnglishEasyGame,
} from './browser.mjs';
import { servedPageAndBrowser } from './harness.mjs';

// The page under a name that this chromium maps to 127.0.0.1: served over plain http from a host
// other than this one, it is not a secure context.
const kHost = 'kestro.test';
// The page serves its modules bundled into one: the storage module is served from the source.
const { server, url, newContext } = servedPageAndBrowser({
    replaced: {
        'blank.html': '<!DOCTYPE html><title>blank</title>',
        'kestro-storage.js': readFileSync(fileURLToPath(new URL('../kestro-storage.js', import.meta.url))),
    },
    chromiumArgs: () => [`--host-resolver-rules=MAP ${kHost} 127.0.0.1`],
});
const insecureUrl = (file = '') => `http://${kHost}:${server().port}/${file}`;
// The page's storage module in a tab, as window.kestroScoreStorage.
const loadStorageModule = (tab, url) => tab.evaluate(async from => {
    window.kestroScoreStorage = (await import(from)).scoreStorage;
}, url);

const kBoardQuestion = 'REMOVE SAVE?';
const kNotFound = 'Program nie odnalazl pliku lub brak wynikow';
const kNotKept = 'Przeglądarka nie pozwala tej stronie zapisywać danych: wyniki nie zostaną zachowane. | ' +
    'The browser does not let this page store data: records will not be kept.';

const notice = page => page.$eval('#notice', element => element.textContent);

async function board(page) {
    await page.keyboard.type('5');
    return waitForText(page, kBoardQuestion);
}

describe('the score file', { concurrency: true }, () => {
    test('two tabs of a page that is not a secure context, winning 4 games each at once, keep all 8 records whole', async () => {
        const context = await newContext();
        const kSyncPauseMs = 300;
        const open = () => openGame(context, insecureUrl(), { beforeLoad: slowScoreSyncs, beforeLoadArgs: [kSyncPauseMs] });
        const tabs = await Promise.all([open(), open()]);
        assert.deepEqual(await tabs[0].evaluate(() => [isSecureContext, Boolean(navigator.locks)]), [false, false]);
        // Each game won in both tabs, both nicks typed, then both Enters pressed together: both
        // records are written at the same moment, each use of the file lasting a sync pause and
        // more, so that only the turns keep the two apart.
        const records = [];
        for (let game = 1; game <= 4; ++game) {
            records.push(...await Promise.all(tabs.map(async (tab, i) => {
                const nick = `${'LR'[i]}${game}-${'ż'.repeat(game)}`;
                const { attempts } = await winEnglishEasyGame(tab);
                await pressEnter(tab);
                await waitForText(tab, 'Your nick is:');
                await tab.keyboard.type(nick);
                return `${nick}: ${attempts}`;
            })));
            await pressEnterTogether(tabs);
            await Promise.all(tabs.map(async tab => {
                await pressEnter(tab);
                await waitForMainMenu(tab);
            }));
        }
        const expected = records.sort();
        for (const tab of tabs) {
            const shown = await board(tab);
            assert.deepEqual(shown.rows.slice(0, 8).sort(), expected);
            assert.equal(shown.rows[8], '');
            assert.equal(await notice(tab), '');
            // The tab's 4 records each loaded and stored the file: the pauses did slow its syncs.
            assert.ok(await tab.evaluate(() => window.scoreSyncPauses) >= 8);
        }
        await context.close();
    });

    test('records written within one millisecond of each other are all kept', async () => {
        const context = await newContext();
        const page = await context.newPage();
        await page.evaluateOnNewDocument(() => {
            const now = Date.now();
            Date.now = () => now;  // every write at the same moment
        });
        await page.goto(url());
        await waitForMainMenu(page);
        const expected = [];
        for (const nick of ['Ada', 'Bo', 'Cy']) {
            const { attempts } = await winEnglishEasyGame(page);
            await enterNick(page, nick);
            expected.push(`${nick}: ${attempts}`);
        }
        await page.reload();
        await waitForMainMenu(page);
        const shown = await board(page);
        assert.deepEqual(shown.rows.slice(0, 4), [...expected, '']);
        await context.close();
    });

    // The turn itself, without the game: tabs taking turns on a count in a database of their
    // own, each reading it in one transaction and writing it in another a few milliseconds later
    // (nothing but the turn keeps others off it). Any two turns at once lose a count.
    test('turns among tabs without Web Locks never overlap', async () => {
        const context = await newContext();
        const tabs = await Promise.all([0, 1, 2].map(async () => {
            const tab = await context.newPage();
            await tab.goto(insecureUrl('blank.html'));
            await loadStorageModule(tab, insecureUrl('kestro-storage.js'));
            return tab;
        }));
        const kTurns = 25;
        const count = async tab => tab.evaluate(async turns => {
            const database = await new Promise(resolve => {
                const request = indexedDB.open('count', 1);
                request.onupgradeneeded = () => request.result.createObjectStore('count');
                request.onsuccess = () => resolve(request.result);
            });
            const step = (mode, act) => new Promise(resolve => {
                const transaction = database.transaction('count', mode);
                const request = act(transaction.objectStore('count'));
                transaction.oncomplete = () => resolve(request.result);
            });
            const storage = window.kestroScoreStorage(() => {});
            for (let turn = 0; turn < turns; ++turn) {
                await storage.takeTurn();
                const counted = (await step('readonly', store => store.get('count'))) ?? 0;
                await new Promise(resolve => setTimeout(resolve, Math.random() * 4));
                await step('readwrite', store => store.put(counted + 1, 'count'));
                await storage.endTurn();
            }
            return step('readonly', store => store.get('count'));
        }, kTurns);
        const counted = await Promise.all(tabs.map(count));
        assert.equal(Math.max(...counted), 3 * kTurns);
        await context.close();
    });

    test('a tab closed in its turn lets the others have theirs once its lease runs out', async () => {
        const context = await newContext();
        const [closing, waiting] = await Promise.all([0, 1].map(async () => {
            const tab = await context.newPage();
            await tab.goto(insecureUrl('blank.html'));
            await loadStorageModule(tab, insecureUrl('kestro-storage.js'));
            return tab;
        }));
        await closing.evaluate(() => window.kestroScoreStorage(() => {}).takeTurn());
        const waited = waiting.evaluate(async () => {
            const storage = window.kestroScoreStorage(() => {});
            const asked = performance.now();
            await storage.takeTurn();
            return performance.now() - asked;
        });
        await new Promise(resolve => setTimeout(resolve, 300));
        await closing.close();
        const took = await waited;
        // The lease lasts 5 s from its last renewal (every second).
        assert.ok(took > 3000 && took < 6500, `the turn came after ${took} ms`);
        await context.close();
    });

    // Storage the browser refuses, in its ways: the game plays, a won game's record is not kept
    // (the board finds none) and the page says so, once.
    const kRefusals = [
        {
            name: 'no IndexedDB at all',
            saysAtOnce: true,
            before: () => Object.defineProperty(window, 'indexedDB', { get: () => undefined, configurable: true }),
        },
        {
            name: 'IndexedDB refused to the page',
            saysAtOnce: true,
            before: () => {
                IDBFactory.prototype.open = () => {
                    throw new DOMException('The user denied permission to access the database.', 'SecurityError');
                };
            },
        },
        {
            name: 'IndexedDB failing to open',
            saysAtOnce: true,
            // The page's database made at a later version first: the page's open fails.
            async prepare(context) {
                const tab = await context.newPage();
                await tab.goto(url() + 'blank.html');
                await tab.evaluate(() => new Promise(done => {
                    const request = indexedDB.open('kestro-score-turns', 99);
                    request.onsuccess = () => {
                        request.result.close();
                        done();
                    };
                }));
                await tab.close();
            },
        },
        {
            name: 'storing refused (a full quota)',
            saysAtOnce: false,
            before: () => {
                const put = IDBObjectStore.prototype.put;
                IDBObjectStore.prototype.put = function (...args) {
                    if (this.name === 'FILE_DATA') {
                        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
                    }
                    return put.apply(this, args);
                };
            },
        },
        {
            name: 'storing aborted by the browser (a full quota, found on commit)',
            saysAtOnce: false,
            before: () => {
                const put = IDBObjectStore.prototype.put;
                IDBObjectStore.prototype.put = function (...args) {
                    const request = put.apply(this, args);
                    if (this.name === 'FILE_DATA') {
                        this.transaction.abort();
                    }
                    return request;
                };
            },
        },
    ];
    for (const refusal of kRefusals) {
        test(`with ${refusal.name} the game plays, the board finds no records and the page says once they are not kept`, async () => {
            const context = await newContext();
            await refusal.prepare?.(context);
            const page = await context.newPage();
            page.on('pageerror', error => console.error('page error:', error.message));
            if (refusal.before) {
                await page.evaluateOnNewDocument(refusal.before);
            }
            await page.goto(url());
            await waitForMainMenu(page);
            if (refusal.saysAtOnce) {
                await page.waitForFunction(() => document.getElementById('notice').textContent !== '');
                assert.equal(await notice(page), kNotKept);
            }
            await winEnglishEasyGame(page);
            await enterNick(page, 'Ada');
            assert.equal(await notice(page), kNotKept);
            await page.keyboard.type('5');
            await waitForText(page, kNotFound);
            await waitForMainMenu(page);
            await winEnglishEasyGame(page);
            await enterNick(page, 'Bo');
            assert.equal(await notice(page), kNotKept, 'said once');
            await context.close();
        });
    }
});

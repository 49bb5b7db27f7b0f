// Two tabs of the page share one score file in the browser's storage.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
    openGame, pressEnter, pressEnterTogether, slowScoreSyncs, waitForMainMenu, waitForText, winEnglishEasyGame,
} from './browser.mjs';
import { servedPageAndBrowser } from './harness.mjs';

const { url, newContext } = servedPageAndBrowser();

test('two tabs winning at once keep both records, each on its own line', async () => {
    const context = await newContext();
    // Each use of the file spans a slowed sync with the storage, so that the two tabs' uses
    // would overlap but for their turns (a Web Lock here, on this machine).
    const kSyncPauseMs = 300;
    const open = () => openGame(context, url(), { beforeLoad: slowScoreSyncs, beforeLoadArgs: [kSyncPauseMs] });
    const tabs = await Promise.all([open(), open()]);
    assert.equal(await tabs[0].evaluate(() => Boolean(navigator.locks)), true);
    const nicks = ['Left', 'Żaneta'];  // a nick in UTF-8 as well
    const wins = await Promise.all(tabs.map(async (tab, i) => {
        const { attempts } = await winEnglishEasyGame(tab);
        await pressEnter(tab);
        await waitForText(tab, 'Your nick is:');
        await tab.keyboard.type(nicks[i]);
        return attempts;
    }));
    // Both nicks are typed; both Enters go in at one moment, so both records are written at once.
    await pressEnterTogether(tabs);
    await Promise.all(tabs.map(async tab => {
        await pressEnter(tab);
        await waitForMainMenu(tab);
    }));

    const expected = nicks.map((nick, i) => `${nick}: ${wins[i]}`).sort();
    for (const tab of tabs) {
        await tab.keyboard.type('5');
        const board = await waitForText(tab, 'REMOVE SAVE?');
        assert.deepEqual(board.rows.slice(0, 2).sort(), expected);
        assert.equal(board.rows[2], '');
        // The record loaded and stored the file: the pauses did slow this tab's syncs.
        assert.ok(await tab.evaluate(() => window.scoreSyncPauses) >= 2);
    }
    await context.close();
});

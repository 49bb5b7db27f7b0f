// Two tabs of the page share one score file in the browser's storage.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openGame, pressEnter, waitForMainMenu, waitForText, winEnglishEasyGame } from './browser.mjs';
import { servedPageAndBrowser } from './harness.mjs';

const { url, newContext } = servedPageAndBrowser();

test('two tabs winning at once keep both records, each on its own line', async () => {
    const context = await newContext();
    const tabs = await Promise.all([openGame(context, url()), openGame(context, url())]);
    const nicks = ['Left', 'Żaneta'];  // a nick in UTF-8 as well
    const wins = await Promise.all(tabs.map(async (tab, i) => {
        const { attempts } = await winEnglishEasyGame(tab);
        await pressEnter(tab);
        await waitForText(tab, 'Your nick is:');
        await tab.keyboard.type(nicks[i]);
        return attempts;
    }));
    // Both nicks are typed; both Enters go in together, so both records are written at once.
    await Promise.all(tabs.map(tab => pressEnter(tab)));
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
    }
    await context.close();
});

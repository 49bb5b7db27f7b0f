// The page for everyone: a meaningful title and languages, no faults axe-core finds, and the
// game's text in the accessibility tree once the screen reader switch, reached by keyboard, is on.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';
import { openGame, requirePackage, waitForMainMenu, waitForText } from './browser.mjs';
import { servedPageAndBrowser } from './harness.mjs';

const { url, newContext } = servedPageAndBrowser();

const kMenuLines = ['||1. POLSKI        ||', '||2. ENGLISH       ||', '||5. SCORES        ||'];

// Every name in the page's accessibility tree, as assistive technology gets it.
async function accessibleText(page) {
    const names = [];
    const walk = node => {
        if (node.name) {
            names.push(node.name);
        }
        node.children?.forEach(walk);
    };
    walk(await page.accessibility.snapshot({ interestingOnly: false }));
    return names;
}

const switchState = page => page.evaluate(() => ({
    pressed: document.getElementById('screen-reader').getAttribute('aria-pressed'),
    mode: window.kestroTerminal.options.screenReaderMode,
}));

describe('the page for assistive technology', { concurrency: true }, () => {
    test('is titled and has its languages marked', async () => {
        const context = await newContext();
        const page = await openGame(context, url());
        assert.equal(await page.title(), 'KESTRO – zgadnij liczbę | guess the number');
        const languages = await page.evaluate(() => ({
            page: document.documentElement.lang,
            polish: [...document.querySelectorAll('[lang="pl"]')].map(element => element.textContent),
        }));
        assert.equal(languages.page, 'en');
        assert.ok(languages.polish.includes('Kliknij, aby grać'), languages.polish.join(', '));
        await context.close();
    });

    test('the screen reader switch is reached by keyboard, puts the game\'s text in the accessibility tree, and is remembered', async () => {
        const context = await newContext();
        const page = await openGame(context, url());
        assert.deepEqual(await switchState(page), { pressed: 'false', mode: false });
        assert.ok(!(await accessibleText(page)).some(name => kMenuLines.some(line => name.includes(line))),
            'the menu is not read out while the switch is off');

        // From the terminal, Shift+Tab reaches the switch (Tab itself goes to the game).
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'screen-reader');
        const visible = await page.$eval('#screen-reader', button => {
            const box = button.getBoundingClientRect();
            return box.width > 0 && box.height > 0 && getComputedStyle(button).visibility === 'visible';
        });
        assert.equal(visible, true);
        await page.keyboard.press('Space');
        assert.deepEqual(await switchState(page), { pressed: 'true', mode: true });
        await page.waitForFunction(() => document.querySelector('.xterm-accessibility-tree')?.textContent.includes('POLSKI'));
        const names = await accessibleText(page);
        for (const line of kMenuLines) {
            assert.ok(names.some(name => name.includes(line)), `${line} is in the tree`);
        }

        await page.reload();
        await waitForMainMenu(page);
        assert.deepEqual(await switchState(page), { pressed: 'true', mode: true });
        // The game still takes keys with the reader on.
        await page.click('#terminal');
        await page.keyboard.type('4');
        await waitForText(page, 'KESTRO 2016-12-18 by the KESTRO team');
        await page.click('#screen-reader');
        assert.deepEqual(await switchState(page), { pressed: 'false', mode: false });
        await page.reload();
        await waitForMainMenu(page);
        assert.deepEqual(await switchState(page), { pressed: 'false', mode: false });
        await context.close();
    });

    test('with the reader on, a line typed is taken once and what the game writes is announced', async () => {
        const context = await newContext();
        const page = await openGame(context, url());
        await page.click('#screen-reader');
        await page.click('#terminal');
        await page.keyboard.type('2');
        await waitForText(page, '||1. EASY                    ||');
        await page.keyboard.type('1');
        await waitForText(page, 'guess what');
        await page.keyboard.type('0');
        await page.keyboard.press('Enter');
        const screen = await waitForText(page, 'Wrong scope!');
        assert.deepEqual(screen.rows.slice(1, 3), ['0', 'Wrong scope!']);
        await page.waitForFunction(() =>
            document.querySelector('.xterm-accessibility .live-region').textContent.includes('Wrong scope!'),
        { timeout: 3000 });
        await context.close();
    });

    for (const reader of ['off', 'on']) {
        test(`axe-core finds no faults with the reader ${reader}`, async () => {
            const context = await newContext();
            const page = await openGame(context, url());
            if (reader === 'on') {
                await page.click('#screen-reader');
            }
            await page.addScriptTag({ content: readFileSync(requirePackage.resolve('axe-core/axe.min.js'), 'utf8') });
            const { violations } = await page.evaluate(() => window.axe.run());
            assert.deepEqual(violations.map(violation => `${violation.id}: ${violation.help}`), []);
            await context.close();
        });
    }
});

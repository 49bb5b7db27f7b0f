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
    heard: !document.getElementById('reader').hidden,
}));

// From now on, every entry the reader's log gets: when (performance.now()), its language, its
// lines.
function recordTold() {
    window.told = [];
    new MutationObserver(records => {
        for (const record of records) {
            for (const node of record.addedNodes) {
                if (node.parentElement?.id === 'reader') {
                    window.told.push({ at: performance.now(), lang: node.lang, lines: [...node.children].map(line => line.textContent) });
                }
            }
        }
    }).observe(document, { subtree: true, childList: true });
}

const kMainMenuTold = ['MENU', 'SELECT | WYBIERZ', '1. POLSKI', '2. ENGLISH', '3. EXIT', '4. ABOUT', '5. SCORES'];
const kEnglishMenuTold = ['1/5/7', 'MENU', 'CHOICE OF DIFFICULTY LEVEL:', '1. EASY', '2. HARD', '3. EXIT', '4. POWROT | RETURN'];
const kPolishMenuTold = ['MENU', 'WYBIERZ POZIOM TRUDNOSCI', '1. LATWY', '2. TRUDNY', '3. EXIT', '4. POWROT | RETURN'];
const kPrompt = attempt => `I thought a number between 1 to 100, guess what: (It's your ${attempt} attempt)`;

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

    test('the reader switch comes first, says what it is for, and is remembered; the game still plays', async () => {
        const context = await newContext();
        const page = await openGame(context, url());
        assert.deepEqual(await switchState(page), { pressed: 'false', heard: false });
        assert.ok(!(await accessibleText(page)).some(name => name.includes('1. POLSKI')),
            'the menu is not read out while the switch is off');

        // The first control in the tab order, from the page's start; from the terminal,
        // Shift+Tab reaches it (Tab itself goes to the game).
        const tabOrder = await page.evaluate(() => [...document.querySelectorAll('button, textarea, input, a[href], [tabindex]')]
            .filter(element => element.tabIndex >= 0 && element.checkVisibility())
            .map(element => ({ id: element.id, tabIndex: element.tabIndex })));
        assert.deepEqual(tabOrder[0], { id: 'screen-reader', tabIndex: 0 });
        assert.ok(tabOrder.every(({ tabIndex }) => tabIndex === 0), 'no control put before it');
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'screen-reader');
        const label = await page.$eval('#screen-reader', button => button.checkVisibility() && button.innerText);
        assert.equal(label, 'Czytnik ekranu: ogłaszaj grę | Screen reader: announce the game');
        await page.keyboard.press('Space');
        assert.deepEqual(await switchState(page), { pressed: 'true', heard: true });

        await page.reload();
        await waitForMainMenu(page);
        assert.deepEqual(await switchState(page), { pressed: 'true', heard: true });
        const names = await accessibleText(page);
        for (const line of kMainMenuTold) {
            assert.ok(names.some(name => name === line), `${line} is in the tree`);
        }
        await page.click('#terminal');
        await page.keyboard.type('4');
        await waitForText(page, 'KESTRO 2016-12-18 by the KESTRO team');
        await page.click('#screen-reader');
        assert.deepEqual(await switchState(page), { pressed: 'false', heard: false });
        await page.reload();
        await waitForMainMenu(page);
        assert.deepEqual(await switchState(page), { pressed: 'false', heard: false });
        await context.close();
    });

    // Keys 300 ms apart, each answered by a screen told within half a second, in order, none lost,
    // without box art, the Polish ones marked Polish; the prompt told before the guess is typed;
    // keys typed for the reader's echo not told again, nor kept in the terminal's input.
    test('with the reader on, every screen is told at once, in order, without box art', async () => {
        const context = await newContext();
        const page = await context.newPage();
        await page.evaluateOnNewDocument(() => localStorage.setItem('kestro-screen-reader', 'on'));
        await page.evaluateOnNewDocument(recordTold);
        await page.goto(url());
        await waitForMainMenu(page);
        const kKeys = [
            { key: '1', told: [{ lang: 'pl', lines: kPolishMenuTold }] },
            { key: '4', told: [{ lang: 'en', lines: kMainMenuTold }] },
            { key: '2', told: [{ lang: 'en', lines: kEnglishMenuTold }] },
            { key: '1', told: [{ lang: 'en', lines: [kPrompt(1)] }] },
            { key: '0', told: [] },
            { key: 'Enter', told: [{ lang: 'en', lines: ['Wrong scope!', kPrompt(2)] }] },
        ];
        const splash = await page.evaluate(() => window.told.map(({ lang, lines }) => ({ lang, lines })));
        assert.deepEqual(splash, [
            { lang: 'en', lines: ['KESTRO'] },
            { lang: 'en', lines: ['- zgadnij liczbe | guess the number'] },
            { lang: 'en', lines: kMainMenuTold },
        ]);
        for (const { key, told } of kKeys) {
            const { pressed, entries } = await page.evaluate(async typed => {
                const before = window.told.length;
                const at = performance.now();
                window.kestroTerminal.input(typed === 'Enter' ? '\r' : typed);
                await new Promise(resolve => setTimeout(resolve, 300));
                return { pressed: at, entries: window.told.slice(before) };
            }, key);
            assert.deepEqual(entries.map(({ lang, lines }) => ({ lang, lines })), told, `after ${key}`);
            for (const entry of entries) {
                assert.ok(entry.at - pressed < 500, `told ${entry.at - pressed} ms after ${key}`);
            }
        }
        await context.close();
    });

    test('with the reader on, the keys typed are not kept in the terminal\'s input', async () => {
        const context = await newContext();
        const page = await context.newPage();
        await page.evaluateOnNewDocument(() => localStorage.setItem('kestro-screen-reader', 'on'));
        await page.goto(url());
        await waitForMainMenu(page);
        await page.keyboard.type('2');
        await waitForText(page, '||1. EASY');
        await page.keyboard.type('1');
        await waitForText(page, kPrompt(1));
        await page.keyboard.type('50');
        await page.keyboard.press('Enter');
        await waitForText(page, kPrompt(2));
        assert.equal(await page.evaluate(() => window.kestroTerminal.textarea.value), '');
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

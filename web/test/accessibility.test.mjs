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
// lines (an entry is one element, its lines apart by line breaks), the parts in a language
// other than the entry's.
function recordTold() {
    window.told = [];
    new MutationObserver(records => {
        for (const record of records) {
            for (const node of record.addedNodes) {
                if (node.parentElement?.id === 'reader') {
                    const lines = [''];
                    for (const child of node.childNodes) {
                        if (child.nodeName === 'BR') {
                            lines.push('');
                        } else {
                            lines[lines.length - 1] += child.textContent;
                        }
                    }
                    const otherLanguage = [...node.querySelectorAll('[lang]')].filter(part => part.lang !== node.lang)
                        .map(part => `${part.lang}: ${part.textContent}`);
                    window.told.push({ at: performance.now(), lang: node.lang, lines, otherLanguage, elements: node.querySelectorAll('p, div').length });
                }
            }
        }
    }).observe(document, { subtree: true, childList: true });
}

// The game with the reader support on from the start, what it tells recorded.
async function openWithReaderOn(context) {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => localStorage.setItem('kestro-screen-reader', 'on'));
    await page.evaluateOnNewDocument(recordTold);
    await page.goto(url());
    await waitForMainMenu(page);
    return page;
}

const kMainMenuTold = ['MENU', 'SELECT, WYBIERZ', '1 POLSKI', '2 ENGLISH', '3 EXIT', '4 ABOUT', '5 SCORES'];
const kEnglishMenuTold = ['MENU', 'CHOICE OF DIFFICULTY LEVEL:', '1 EASY', '2 HARD', '3 EXIT', '4 POWROT, RETURN'];
const kPolishMenuTold = ['MENU', 'WYBIERZ POZIOM TRUDNOSCI', '1 LATWY', '2 TRUDNY', '3 EXIT', '4 POWROT, RETURN'];
const kMainMenuParts = ['MENU', 'SELECT', 'WYBIERZ', '1 POLSKI', '2 ENGLISH', '3 EXIT', '4 ABOUT', '5 SCORES'];
// The game's screens, their art and clues taken away: nothing of these is ever told.
const kArt = /==|--|\|\||~~|\d\/\d|eggs!|good!|\|/;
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
        assert.ok(!(await accessibleText(page)).some(name => /1\.? POLSKI/.test(name)),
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
        for (const part of kMainMenuParts) {
            assert.ok(names.some(name => name === part), `${part} is in the tree`);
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
        const page = await openWithReaderOn(context);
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
            { lang: 'en', lines: ['- zgadnij liczbe, guess the number'] },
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

    // Each announcement one element; the halves of a bilingual line each in its language; the
    // waits for Enter and the board's question told to the reader alone, not shown; a repeated
    // hint told again.
    test('with the reader on, a played game is told in words only, its waits for Enter too', async () => {
        const context = await newContext();
        const page = await openWithReaderOn(context);
        const told = () => page.evaluate(() => window.told);
        const toldSince = async (before, text) => {
            for (let tries = 0; tries < 100; tries++) {
                const entries = (await told()).slice(before);
                if (entries.some(entry => entry.lines.includes(text))) {
                    return entries;
                }
                await new Promise(resolve => setTimeout(resolve, 100));
            }
            assert.fail(`${text} never told: ${JSON.stringify((await told()).slice(before))}`);
        };
        // A line's characters, then its Enter: the echo of typed keys is not told.
        const input = text => page.evaluate(async typed => {
            for (const part of typed.split(/(?=\r)/)) {
                window.kestroTerminal.input(part);
                await new Promise(resolve => setTimeout(resolve, 100));
            }
        }, text);
        const type = async (text, until) => {
            const before = (await told()).length;
            await input(text);
            return toldSince(before, until);
        };
        const menu = (await told()).at(-1);
        assert.deepEqual(menu.otherLanguage, ['pl: WYBIERZ']);
        await type('2', '1 EASY');
        await type('1', kPrompt(1));
        assert.deepEqual((await type('0\r', kPrompt(2))).at(-1).lines, ['Wrong scope!', kPrompt(2)]);
        assert.deepEqual((await type('0\r', kPrompt(3))).at(-1).lines, ['Wrong scope!', kPrompt(3)]);
        let won;
        for (let low = 1, high = 100, attempt = 3; !won; attempt++) {
            const guess = Math.floor((low + high) / 2);
            const before = (await told()).length;
            await input(`${guess}\r`);
            const entries = await toldSince(before, kPrompt(attempt + 1)).catch(() => toldSince(before, 'Press Enter'));
            const said = entries.flatMap(entry => entry.lines).join(' ');
            if (/SUPER/.test(said)) {
                won = entries;
            } else if (/too much/.test(said)) {
                high = guess - 1;
            } else {
                low = guess + 1;
            }
            assert.ok(attempt < 15, said);
        }
        // The words for the reader alone in the same announcement as the screen, after it.
        assert.deepEqual(won.at(-1), { ...won.at(-1), lang: 'en', lines: [won.at(-1).lines[0], 'Press Enter'] });
        assert.match(won.at(-1).lines[0], /^SUPER!!! You win in \d+ attempt!!!$/);
        await type('\r', 'Your nick is:');
        const nick = await type('Bob\r', 'Press Enter');
        assert.deepEqual(nick.at(-1).lines, ['Press Enter']);
        await type('\r', '5 SCORES');
        const about = await type('4', 'Press Enter');
        assert.deepEqual(about.flatMap(entry => entry.lines),
            ['KESTRO 2016-12-18 by the KESTRO team', 'KESTRO team - creator of the program KESTRO', 'Press Enter']);
        // The words for the reader are not on the screen.
        const screen = await page.evaluate(() => [...document.querySelectorAll('.xterm-rows > div')].map(row => row.textContent).join('\n'));
        assert.ok(!screen.includes('Press Enter') && screen.includes('KESTRO team'), screen);
        await type('\r', '5 SCORES');
        // Last: the board's answer leaves its line end for the next pause.
        const board = await type('5', 'Wpisz numer i nacisnij Enter, Type the number and press Enter');
        assert.deepEqual(board.at(-1).lines.slice(-5), ['MENU', 'CZY USUNAC ZASPIS?, REMOVE SAVE?', '1 YES, TAK', '2 NO, NIE',
            'Wpisz numer i nacisnij Enter, Type the number and press Enter']);
        assert.deepEqual(board.at(-1).otherLanguage, ['pl: CZY USUNAC ZASPIS?', 'pl: TAK', 'pl: NIE', 'pl: Wpisz numer i nacisnij Enter']);
        assert.ok(board.some(entry => entry.lines.includes('CZY USUNAC ZASPIS?, REMOVE SAVE?')), JSON.stringify(board));
        await type('2\r', '5 SCORES');
        const entries = await told();
        for (const entry of entries) {
            assert.equal(entry.elements, 0, 'one element for each announcement');
            for (const line of entry.lines) {
                assert.ok(!kArt.test(line), `no art told: ${line}`);
            }
        }
        await context.close();
    });

    test('switched on, the reader support tells the screen showing', async () => {
        const context = await newContext();
        const page = await openGame(context, url(), { beforeLoad: recordTold });
        await page.click('#screen-reader');
        await page.waitForFunction(() => window.told.length > 0);
        assert.deepEqual((await page.evaluate(() => window.told)).map(({ lang, lines }) => ({ lang, lines })),
            [{ lang: 'en', lines: kMainMenuTold }]);
        await context.close();
    });

    // The browser's own keys are not the game's: no "no such option", the menu left as it is.
    test('the browser\'s own keys are left to the browser, the game\'s keys still reach it', async () => {
        const context = await newContext();
        const page = await openGame(context, url());
        await page.click('#terminal');
        const typed = [];
        await page.exposeFunction('kestroTyped', data => typed.push(data));
        await page.evaluate(() => window.kestroTerminal.onData(data => window.kestroTyped(data)));
        for (const key of ['F5', 'F11', 'F12', 'Control+r', 'Control+w', 'Control+t', 'Control+Shift+I', 'F1', 'F4', 'F10']) {
            await page.keyboard.down(key.split('+').at(-1) === key ? key : key.split('+')[0]);
            if (key.includes('+')) {
                for (const held of key.split('+').slice(1, -1)) {
                    await page.keyboard.down(held);
                }
                await page.keyboard.press(key.split('+').at(-1));
                for (const held of key.split('+').slice(0, -1).reverse()) {
                    await page.keyboard.up(held);
                }
            } else {
                await page.keyboard.up(key);
            }
        }
        await new Promise(resolve => setTimeout(resolve, 300));
        // F1, F4 and F10 are the game's (as the escape sequences a terminal sends for them).
        assert.deepEqual(typed, ['\x1bOP', '\x1bOS', '\x1b[21~']);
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

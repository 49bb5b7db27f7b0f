// The game on the page in a real browser: splash, menu, a game won on the hints, the score file
// kept by the browser, the hidden console and the end of a run.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
    coloursOf, englishEasyPrompt, kMainMenuLines, openHiddenConsole, enterNick, halveToWin, kBrightBlue, kBrightRed, kMagenta,
    openGame, pressEnter, readScreen, recordScreensBeforeClears, screensBeforeClears, startEnglishEasyGame, typeLine, waitForMainMenu,
    waitForScreen, waitForText, winEnglishEasyGame,
} from './browser.mjs';
import { servedPageAndBrowser } from './harness.mjs';

const { url, newContext } = servedPageAndBrowser();

const kBoardQuestion = '||CZY USUNAC ZASPIS?|REMOVE SAVE?||';
const kNotFound = ' Program nie odnalazl pliku lub brak wynikow|Program doesn\'t find file or no results';

describe('the page', { concurrency: true }, () => {
    test('opens the terminal with the splash, then shows the main menu in bright blue', async () => {
        const context = await newContext();
        const page = await context.newPage();
        // What the terminal holds as it opens: never a frame of it empty.
        await page.evaluateOnNewDocument(() => {
            new MutationObserver((records, observer) => {
                if (document.querySelector('#terminal .xterm')) {
                    observer.disconnect();
                    window.openedWith = window.kestroTerminal.buffer.active.getLine(0).translateToString(true);
                }
            }).observe(document, { childList: true, subtree: true });
        });
        await page.goto(url());
        const splash = await waitForText(page, 'KESTRO');
        assert.equal(splash.rows[0], 'KESTRO');
        assert.equal(await page.evaluate(() => window.openedWith), 'KESTRO');
        const whole = await waitForText(page, 'guess the number');
        assert.equal(whole.rows[0], 'KESTRO - zgadnij liczbe | guess the number');
        const menu = await waitForMainMenu(page);
        assert.deepEqual(menu.rows.slice(0, 13), ['', ...kMainMenuLines, '              ']);
        for (let row = 1; row <= 11; ++row) {
            assert.deepEqual(coloursOf(menu, menu.rows[row].trim()), [kBrightBlue], `row ${row}`);
        }
        assert.deepEqual(menu.cursor, { x: 14, y: 12 });
        await context.close();
    });

    test('plays an English easy game by halving; the record survives a reload and a closed tab, and is deleted', async () => {
        const context = await newContext();
        let page = await openGame(context, url());
        const { attempts, hints } = await winEnglishEasyGame(page);
        const screen = await readScreen(page);
        assert.deepEqual(coloursOf(screen, "guess what: (It's your"), [kBrightRed]);
        for (const hint of new Set(hints)) {
            assert.deepEqual(coloursOf(screen, hint), [kMagenta], hint);
        }
        assert.ok(screen.rows.includes(`SUPER!!! You win in ${attempts} attempt!!!`));
        assert.ok(attempts <= 7, `halving takes at most 7 guesses, took ${attempts}`);

        await pressEnter(page);
        const nickScreen = await waitForText(page, 'Your nick is:');
        assert.deepEqual(nickScreen.rows.slice(0, 2), [`SCORE:${attempts}`, 'Your nick is:']);
        await typeLine(page, 'Ada');
        await pressEnter(page);
        await waitForMainMenu(page);

        const record = `Ada: ${attempts}`;
        const showBoard = async shownOn => {
            await shownOn.keyboard.type('5');
            return waitForText(shownOn, kBoardQuestion);
        };
        const board = await showBoard(page);
        assert.deepEqual(board.rows.slice(0, 2), [record, '']);

        await page.reload();
        await waitForMainMenu(page);
        const boardAfterReload = await showBoard(page);
        assert.deepEqual(boardAfterReload.rows.slice(0, 2), [record, '']);
        await typeLine(page, '2');
        await page.close();

        page = await openGame(context, url());  // the tab closed, the page opened again
        const boardInNewTab = await showBoard(page);
        assert.deepEqual(boardInNewTab.rows.slice(0, 2), [record, '']);

        await typeLine(page, '1');  // delete
        await waitForMainMenu(page);
        await page.keyboard.type('5');
        const notFound = await waitForText(page, 'Program nie odnalazl');
        // The game's widest line, whole where the window has room for it (windows.test.mjs has
        // it wrapped in narrower ones).
        assert.deepEqual(notFound.rows.slice(0, 2), [kNotFound, '']);
        await waitForMainMenu(page);

        await page.reload();
        await waitForMainMenu(page);
        await page.keyboard.type('5');
        await waitForText(page, 'Program nie odnalazl');
        await context.close();
    });

    test('the bell beeps through Web Audio, once the page has been typed into', async () => {
        const context = await newContext();
        const page = await context.newPage();
        // Every tone started, counted.
        await page.evaluateOnNewDocument(() => {
            window.tonesStarted = 0;
            const start = OscillatorNode.prototype.start;
            OscillatorNode.prototype.start = function (...args) {
                window.tonesStarted += 1;
                return start.apply(this, args);
            };
        });
        await page.goto(url());
        await waitForMainMenu(page);
        await page.evaluate(() => new Promise(drawn => window.kestroPage.show(new Uint8Array(0), true, drawn)));
        await new Promise(resolve => setTimeout(resolve, 100));
        assert.equal(await page.evaluate(() => window.tonesStarted), 0, 'silent before any key');
        await page.keyboard.type('4');  // About rings the bell
        await waitForText(page, 'KESTRO 2016-12-18 by the KESTRO team');
        await page.waitForFunction(() => window.tonesStarted === 1, { timeout: 2000 });
        await context.close();
    });

    test('an arrow at the main menu is two keys: the invalid-key message twice', async () => {
        const context = await newContext();
        const page = await openGame(context, url());
        await recordScreensBeforeClears(page);
        await page.keyboard.press('ArrowUp');
        await page.waitForFunction(() => window.screensBeforeClear.length === 4, { timeout: 10000 });
        const screens = await screensBeforeClears(page);
        const menu = screens[0];
        const rows = await page.evaluate(() => window.kestroTerminal.rows);
        const message = ['Nie ma takiej opcji w menu | There is no such option in the menu',
                         ...Array(rows - 1).fill('')];
        // The menu cleared for the key, the message cleared, the menu again, the message again.
        assert.equal(menu[10], '                ||5. SCORES        ||');
        assert.deepEqual(screens, [menu, message, menu, message]);
        await waitForMainMenu(page);
        await page.keyboard.type('4');
        await waitForText(page, 'KESTRO 2016-12-18 by the KESTRO team');
        await context.close();
    });

    test('a key typed while the screen is being drawn is taken with no other key', async () => {
        const context = await newContext();
        const page = await openGame(context, url());
        // Every drawing of the terminal takes 300 ms from now on.
        await page.evaluate(() => {
            const write = window.kestroTerminal.write.bind(window.kestroTerminal);
            window.kestroTerminal.write = (data, drawn) => write(data, drawn && (() => setTimeout(drawn, 300)));
        });
        await recordScreensBeforeClears(page);
        await page.keyboard.type('2');
        await new Promise(resolve => setTimeout(resolve, 100));
        await page.keyboard.type('4');  // while the English menu is still being drawn: back
        // The main menu cleared for '2' (the English menu's own clear of the screen just
        // cleared is not sent), and the English menu cleared for the '4'.
        await page.waitForFunction(() => window.screensBeforeClear.length === 2, { timeout: 10000 });
        await waitForMainMenu(page);
        const screens = await screensBeforeClears(page);
        assert.equal(screens.length, 2);
        assert.equal(screens[0][10], '                ||5. SCORES        ||');
        assert.equal(screens[1][9], '                ||4. POWROT | RETURN         ||');
        await context.close();
    });

    test('lines are edited with Left and Backspace, and recalled with Up', async () => {
        const context = await newContext();
        const page = await openGame(context, url());
        await startEnglishEasyGame(page);
        await typeLine(page, '0');
        await waitForText(page, englishEasyPrompt(2));
        await page.keyboard.press('ArrowUp');
        let screen = await waitForScreen(page, text => text.endsWith(`${englishEasyPrompt(2)}\n0`),
            { what: 'the guess recalled' });
        await pressEnter(page);
        screen = await waitForText(page, englishEasyPrompt(3));
        assert.deepEqual(screen.rows.slice(0, 9), [
            englishEasyPrompt(1), '0', 'Wrong scope!',
            englishEasyPrompt(2), '0', 'Wrong scope!',
            englishEasyPrompt(3), '', '',
        ]);
        const { attempts } = await halveToWin(page, 3);

        await pressEnter(page);
        await waitForText(page, 'Your nick is:');
        await page.keyboard.type('Jonh');
        await page.keyboard.press('ArrowLeft');
        await page.keyboard.press('Backspace');
        await page.keyboard.press('ArrowRight');
        await page.keyboard.type('n');
        screen = await waitForText(page, 'Your nick is:John');
        assert.deepEqual(screen.rows.slice(0, 3), [`SCORE:${attempts}`, 'Your nick is:John', '']);
        assert.deepEqual(screen.cursor, { x: 17, y: 1 });
        await pressEnter(page);
        await pressEnter(page);
        await waitForMainMenu(page);
        await page.keyboard.type('5');
        const board = await waitForText(page, 'REMOVE SAVE?');
        assert.deepEqual(board.rows.slice(0, 2), [`John: ${attempts}`, '']);
        await context.close();
    });

    test("the hidden console's inf writes the odd numbers up to 29999, then clears", async () => {
        const context = await newContext();
        const page = await openGame(context, url());
        await openHiddenConsole(page);
        await recordScreensBeforeClears(page);
        await typeLine(page, 'inf');
        await waitForMainMenu(page);
        const [beforeClear] = await screensBeforeClears(page);
        const rows = await page.evaluate(() => window.kestroTerminal.rows);
        const numbers = [];
        for (let odd = 29999 - 2 * (rows - 2); odd <= 29999; odd += 2) {
            numbers.push(String(odd));
        }
        // The last numbers fill the screen, the cursor on the empty line under the last one.
        assert.deepEqual(beforeClear, [...numbers, '']);
        const screen = await readScreen(page);
        assert.ok(screen.rows.every(line => !/^\d+$/.test(line)), 'no number left on the screen');
        await context.close();
    });

    test('the exit routine ends the run; Enter and a click start new ones with the records kept', async () => {
        const context = await newContext();
        const page = await openGame(context, url());
        const { attempts } = await winEnglishEasyGame(page);
        await enterNick(page, 'Bo');

        await page.keyboard.type('3');
        await waitForText(page, 'Wylaczanie programu...');
        const shutdownShown = Date.now();
        const ended = await waitForText(page, 'The game has ended');
        const waited = Date.now() - shutdownShown;
        assert.ok(waited > 2000 - 150 && waited < 2000 + 400, `ended after ${waited} ms`);
        assert.deepEqual(ended.rows.slice(0, 5), [
            'Wylaczanie programu...', '', '',
            'Koniec gry | The game has ended.',
            'Enter lub klik: nowa gra | Enter or a click: a new game',
        ]);

        await page.keyboard.type('x');  // keys other than Enter do nothing once the game has ended
        await new Promise(resolve => setTimeout(resolve, 300));
        assert.ok((await readScreen(page)).rows.join('\n').includes('The game has ended'));

        await pressEnter(page);
        await waitForText(page, 'KESTRO');
        await waitForMainMenu(page);
        await page.keyboard.type('5');
        const board = await waitForText(page, kBoardQuestion);
        assert.equal(board.rows[0], `Bo: ${attempts}`);
        await typeLine(page, '2');
        await waitForMainMenu(page);

        await page.keyboard.type('3');
        await waitForText(page, 'The game has ended');
        await page.click('#terminal');
        const again = await waitForText(page, 'KESTRO');
        assert.equal(again.rows[0].startsWith('KESTRO'), true);
        await waitForMainMenu(page);
        await context.close();
    });
});

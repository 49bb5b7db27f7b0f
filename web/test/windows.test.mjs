// The page in windows from a phone's to a desktop's, upright and on their side: the terminal as
// large as its frame, every control inside the window, the text legible, every character of the
// game's screens in view or reached by scrolling back, a line typed kept through a rotation, and
// nothing moving while it loads.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
    englishEasyPrompt, halveToWin, kInvalidKey, kMainMenuLines, readScreen, waitForMainMenu, waitForScreen, waitForText,
} from './browser.mjs';
import { servedPageAndBrowser } from './harness.mjs';

const { url, newContext } = servedPageAndBrowser();

// Until the screen in the terminal's buffer has been drawn, as a player sees it: the next frame.
const drawn = page => page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve, 0))));

// The terminal's boxes and the page's scroll size, in CSS pixels.
const measure = page => page.evaluate(() => {
    const box = element => {
        const { left, right, top, bottom, width, height } = element.getBoundingClientRect();
        return { left: left + scrollX, right: right + scrollX, top: top + scrollY, bottom: bottom + scrollY, width, height };
    };
    const root = document.documentElement;
    return {
        screen: box(document.querySelector('.xterm-screen')),
        frame: box(document.getElementById('terminal')),
        fontSize: window.kestroTerminal.options.fontSize,
        viewport: { width: root.clientWidth, height: innerHeight },
        scroll: { width: root.scrollWidth, height: root.scrollHeight },
    };
});

// The page's controls lying (partly) outside the window: their labels.
const controlsOutside = page => page.evaluate(() => [...document.querySelectorAll('button')]
    .filter(button => button.checkVisibility())
    .filter(button => {
        const { left, right, top, bottom } = button.getBoundingClientRect();
        return left < 0 || top < 0 || right > innerWidth || bottom > innerHeight;
    })
    .map(button => button.textContent));

// The rows of text on the terminal's screen that lie (partly) outside what its frame shows, or
// outside the window.
const rowsOutside = page => page.evaluate(() => {
    const terminal = window.kestroTerminal;
    const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
    const frame = document.getElementById('terminal');
    const { left, top } = frame.getBoundingClientRect();
    const view = {
        left: Math.max(0, left + frame.clientLeft), top: Math.max(0, top + frame.clientTop),
        right: Math.min(innerWidth, left + frame.clientLeft + frame.clientWidth),
        bottom: Math.min(innerHeight, top + frame.clientTop + frame.clientHeight),
    };
    const cell = { width: screen.width / terminal.cols, height: screen.height / terminal.rows };
    const outside = [];
    const buffer = terminal.buffer.active;
    for (let y = 0; y < terminal.rows; ++y) {
        const line = buffer.getLine(buffer.viewportY + y).translateToString(true);
        const start = line.search(/\S/);
        if (start < 0) {
            continue;
        }
        const row = {
            left: screen.left + start * cell.width, right: screen.left + line.length * cell.width,
            top: screen.top + y * cell.height, bottom: screen.top + (y + 1) * cell.height,
        };
        const kRounding = 0.5;
        if (row.left < view.left - kRounding || row.right > view.right + kRounding ||
            row.top < view.top - kRounding || row.bottom > view.bottom + kRounding) {
            outside.push(line);
        }
    }
    return outside;
});

// The game's screens as it writes them (harness/expected_screens.h has them too), each line
// with its blanks; a terminal narrower than a line wraps it over rows.
const kEnglishMenu = [
    '                --------------------------1/5/7',
    '                             MENU              ',
    '                ===============================',
    '                ||CHOICE OF DIFFICULTY LEVEL:||',
    '                ||---------------------------||',
    '                ||1. EASY                    ||',
    '                ||2. HARD                    ||',
    '                ||3. EXIT                    ||',
    '                ||4. POWROT | RETURN         ||',
    '                ===============================',
];
const kPolishMenu = [
    '                -----------------------------',
    '                            MENU             ',
    '                =============================',
    '                ||WYBIERZ POZIOM TRUDNOSCI ||',
    '                ||-------------------------||',
    '                ||1. LATWY                 ||',
    '                ||2. TRUDNY                ||',
    '                ||3. EXIT                  ||',
    '                ||4. POWROT | RETURN       ||',
    '                =============================',
];
const kNotFound = ' Program nie odnalazl pliku lub brak wynikow|Program doesn\'t find file or no results';
const kBoardQuestion = [
    '7---------------------------------.',
    '                MENU               ',
    '===================================',
    '||CZY USUNAC ZASPIS?|REMOVE SAVE?||',
    '-----------------------------------',
    '||1. YES|TAK                     ||',
    '||2. NO|NIE                      ||',
    '||                               ||',
    '===== ==================eggs!======',
];
const kEndText = ['Koniec gry | The game has ended.', 'Enter lub klik: nowa gra | Enter or a click: a new game'];

// From now on, the terminal notes the first row of the screen at each clear, so that the lines
// of the screen shown now are told from those of the screens scrolled back above it.
const noteClears = page => page.evaluate(() => {
    window.screenStart = 0;
    window.kestroTerminal.parser.registerCsiHandler({ final: 'J' }, params => {
        if (params[0] === 2) {
            window.screenStart = window.kestroTerminal.buffer.active.baseY;
        }
        return false;
    });
});

// Where each of the lines stands in the terminal since the last clear, scrollback included: the
// first and last row it takes, the rows a line wraps over counted as one line; null for a line
// not shown whole. And the rows in view.
const findLines = (page, lines) => page.evaluate(lines => {
    const buffer = window.kestroTerminal.buffer.active;
    const shown = [];
    for (let y = window.screenStart ?? 0; y < buffer.length; ++y) {
        const line = buffer.getLine(y);
        if (line.isWrapped && shown.length > 0) {
            shown.at(-1).text += line.translateToString();
            shown.at(-1).last = y;
        } else {
            shown.push({ text: line.translateToString(), first: y, last: y });
        }
    }
    return {
        found: lines.map(wanted => shown.find(line => line.text.trimEnd() === wanted.trimEnd()) ?? null),
        view: { first: buffer.viewportY, last: buffer.viewportY + window.kestroTerminal.rows - 1 },
    };
}, lines);

// The rows of the terminal in view: scrolled back (by a swipe on a touch screen, else the wheel)
// until they show the given one.
async function scrollBackTo(page, touch, row) {
    const box = await page.evaluate(() => {
        const { left, top, width, height } = document.querySelector('.xterm-screen').getBoundingClientRect();
        return { x: left + width / 2, top, height };
    });
    const client = touch ? await page.createCDPSession() : null;
    for (let tries = 0; tries < 20; ++tries) {
        const top = await page.evaluate(() => window.kestroTerminal.buffer.active.viewportY);
        if (top <= row) {
            return;
        }
        if (touch) {
            const at = y => [{ x: box.x, y: box.top + y }];
            await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(box.height * 0.2) });
            for (let step = 1; step <= 6; ++step) {
                await client.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(box.height * (0.2 + 0.1 * step)) });
            }
            await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        } else {
            await page.mouse.move(box.x, box.top + box.height / 2);
            await page.mouse.wheel({ deltaY: -100 });
        }
        await page.waitForFunction(before => window.kestroTerminal.buffer.active.viewportY < before, { timeout: 2000 }, top)
            .catch(() => {});
    }
    throw new Error(`row ${row} not reached by scrolling back`);
}

// Every character of the lines can be seen: each line is on the screen whole (wrapped, maybe),
// its rows in view inside the terminal's frame and the window, or above it, reached by scrolling
// back. Leaves the terminal scrolled back, if it had to be.
async function assertSeen(page, touch, lines, what) {
    const { found, view } = await findLines(page, lines);
    const missing = lines.filter((line, index) => found[index] === null);
    assert.deepEqual(missing, [], `${what}: lines not shown whole\n${(await readScreen(page)).rows.join('\n')}`);
    assert.deepEqual(await rowsOutside(page), [], `${what}: rows in view outside the frame or the window`);
    const first = Math.min(...found.map(line => line.first));
    assert.ok(Math.max(...found.map(line => line.last)) <= view.last, `${what}: below the view`);
    if (first < view.first) {
        await scrollBackTo(page, touch, first);
        assert.deepEqual(await rowsOutside(page), [], `${what}: rows scrolled back to outside the frame or the window`);
    }
}

// Installed before the page's scripts: notes the font, columns and rows the page's terminal is
// made with (window.openingSize).
function noteOpeningSize() {
    let made;
    Object.defineProperty(window, 'Terminal', {
        configurable: true,
        get: () => made,
        set(Terminal) {
            made = class extends Terminal {
                constructor(options) {
                    super(options);
                    window.openingSize = { fontSize: options.fontSize, columns: options.cols, rows: options.rows };
                }
            };
        },
    });
}

const inView = page => page.evaluate(() => {
    const buffer = window.kestroTerminal.buffer.active;
    return buffer.viewportY === buffer.baseY;
});

describe('the page in every window', { concurrency: true }, () => {
    // In every window the page fits without scrolling, every control inside it, the font 12 px or
    // more, and the terminal as large as its frame; the game is played through its screens, each
    // seen whole: the menus, the widest messages, the guess prompt with its attempt number, the
    // win, the board's records and question, the end text. A phone in portrait gives the
    // terminal the full width; a phone on its side puts the keys beside it; a phone upright but
    // shrunk by its own keyboard (360x330) keeps them below. On a touch screen the game is played
    // on the on-screen keys and the phone's keyboard, and it scrolls back by a swipe.
    const kWindows = [
        { name: 'a small phone', width: 320, height: 568, touch: true, portrait: true },
        { name: 'a small phone on its side', width: 568, height: 320, touch: true },
        { name: 'a phone', width: 360, height: 640, touch: true, portrait: true },
        { name: 'a phone on its side', width: 640, height: 360, touch: true },
        { name: 'a phone shrunk by its keyboard', width: 360, height: 330, touch: true, portrait: true },
        { name: 'a tall phone', width: 390, height: 844, deviceScaleFactor: 3, touch: true, portrait: true },
        { name: 'a tall phone on its side', width: 844, height: 390, deviceScaleFactor: 3, touch: true },
        { name: 'a large phone', width: 412, height: 915, deviceScaleFactor: 2.625, touch: true, portrait: true },
        { name: 'a large phone on its side', width: 915, height: 412, deviceScaleFactor: 2.625, touch: true },
        { name: 'a window narrower than any phone', width: 250, height: 400 },
        { name: 'a 1280 px window at 200 % zoom', width: 640, height: 400, deviceScaleFactor: 2 },
        { name: 'a small desktop', width: 800, height: 600, whole: true },
        { name: 'a desktop', width: 1350, height: 940, whole: true },
        { name: 'a large desktop', width: 1920, height: 1080, whole: true },
        { name: 'a large desktop on its side', width: 1080, height: 1920, whole: true },
    ];
    for (const window of kWindows) {
        test(`fits ${window.name} (${window.width}x${window.height}), every screen seen whole`, async () => {
            const context = await newContext();
            const page = await context.newPage();
            await page.setViewport({
                width: window.width, height: window.height, deviceScaleFactor: window.deviceScaleFactor ?? 1,
                hasTouch: Boolean(window.touch), isMobile: Boolean(window.touch),
            });
            await page.evaluateOnNewDocument(noteOpeningSize);
            await page.goto(url());
            await waitForMainMenu(page);
            await noteClears(page);
            await drawn(page);
            const { frame, screen, fontSize, viewport, scroll } = await measure(page);
            assert.ok(fontSize >= 12, `font ${fontSize} px`);
            assert.deepEqual(scroll, viewport, 'the page does not scroll');
            assert.deepEqual(await controlsOutside(page), [], `controls outside the window ${JSON.stringify(viewport)}`);
            if (window.touch) {
                assert.equal(await page.$eval('#touch-keys', keys => keys.hidden), false);
            }
            if (window.portrait) {
                assert.ok(frame.width >= viewport.width - 16, `terminal ${frame.width} wide of ${viewport.width}`);
            }
            // The terminal takes its frame's room: less than a character is left over each way.
            const size = await page.evaluate(() => ({ columns: window.kestroTerminal.cols, rows: window.kestroTerminal.rows }));
            const cell = { width: screen.width / size.columns, height: screen.height / size.rows };
            const frameRoom = await page.evaluate(() => {
                const stage = document.getElementById('stage');
                return { width: stage.clientWidth, height: stage.clientHeight };
            });
            if (size.columns < 84) {
                assert.ok(frameRoom.width - frame.width < cell.width + 1, `${size.columns} columns in ${frameRoom.width} px`);
            }
            assert.ok(frameRoom.height - frame.height < cell.height + 1, `${size.rows} rows in ${frameRoom.height} px`);
            if (window.whole) {
                assert.equal(size.columns, 84, 'the widest line on one row');
            }
            // Made at the size it fits, so that it opens drawn once, at that size.
            assert.deepEqual(await page.evaluate(() => window.openingSize), { fontSize, ...size }, 'the size it opened at');

            // Keys as the player has them: the on-screen keys on a touch screen (letters on the
            // phone's keyboard), else the keyboard.
            const client = window.touch ? await page.createCDPSession() : null;
            const press = async keys => {
                for (const key of keys) {
                    if (window.touch) {
                        await page.tap(`#touch-keys button[data-key="${key === '\r' ? 'Enter' : key}"]`);
                    } else {
                        await page.keyboard.type(key);
                    }
                }
            };
            const typeLetters = async text => {
                if (window.touch) {
                    await page.tap('#touch-keys button[data-key="⌨"]');
                    await client.send('Input.insertText', { text });
                } else {
                    await page.keyboard.type(text);
                }
            };
            const seen = (lines, what) => assertSeen(page, Boolean(window.touch), lines, what);

            await seen(kMainMenuLines, 'the main menu');
            await press('2');
            await waitForText(page, '||4. POWROT | RETURN         ||');
            await seen(kEnglishMenu, 'the English menu');
            await press('41');
            await waitForText(page, '||2. TRUDNY                ||');
            await seen(kPolishMenu, 'the Polish menu');
            await press('46');
            await waitForText(page, kInvalidKey);
            await seen([kInvalidKey], 'the invalid-key message');
            await waitForMainMenu(page);
            await press('5');
            await waitForText(page, kNotFound);
            await seen([kNotFound], 'the board\'s message without records');
            await waitForMainMenu(page);

            await press('2');
            await waitForText(page, '||1. EASY                    ||');
            await press('1');
            await waitForText(page, englishEasyPrompt(1));
            await seen([englishEasyPrompt(1)], 'the guess prompt');
            const { attempts } = await halveToWin(page, 1, (_, text) => press(`${text}\r`));
            await seen([`SUPER!!! You win in ${attempts} attempt!!!`], 'the win');
            await press('\r');
            await waitForText(page, 'Your nick is:');
            await typeLetters('Ala');
            await waitForText(page, 'Your nick is:Ala');
            await press('\r');
            await seen([`SCORE:${attempts}`, 'Your nick is:Ala'], 'the nick');
            await press('\r');
            await waitForMainMenu(page);

            await press('5');
            await waitForScreen(page, text => text.includes(kBoardQuestion[8]), { what: 'the board' });
            await seen([`Ala: ${attempts}`, ...kBoardQuestion], 'the board');
            // The page says the question wants a number and Enter, once the game waits for it.
            await page.waitForFunction(() => getComputedStyle(document.getElementById('number-hint')).visibility === 'visible');
            assert.deepEqual(await controlsOutside(page), [], 'controls outside the window at the board');
            // The next key brings the screen back from its scrollback, the line typed in view.
            await press('2');
            assert.equal(await inView(page), true, 'the screen in view with the key');
            await press('\r');
            await waitForMainMenu(page);
            assert.equal(await page.$eval('#number-hint', hint => getComputedStyle(hint).visibility), 'hidden');

            await press('3');
            await waitForText(page, kEndText[1]);
            await seen(kEndText, 'the end text');
            await context.close();
        });
    }

    test('a rotation in the middle of a typed guess keeps the line and the cursor; the screen is painted again at each size', async () => {
        const context = await newContext();
        const page = await context.newPage();
        const upright = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
        await page.setViewport(upright);
        await page.goto(url());
        await waitForMainMenu(page);
        const tap = key => page.tap(`#touch-keys button[data-key="${key}"]`);
        await tap('2');
        await waitForText(page, '||1. EASY                    ||');
        await tap('1');
        await waitForText(page, englishEasyPrompt(1));
        for (const key of '123') {
            await tap(key);
        }
        await page.evaluate(() => window.kestroTerminal.input('\x1b[D'));  // Left: the cursor on the 3
        // Each repaint starts with a clear.
        await page.evaluate(() => {
            window.clears = 0;
            window.kestroTerminal.parser.registerCsiHandler({ final: 'J' }, params => {
                window.clears += params[0] === 2 ? 1 : 0;
                return false;
            });
        });
        // The prompt over the rows it takes at this width, the line under it, the cursor on its 3.
        const typed = async (columns, clears, what) => {
            await page.waitForFunction((columns, clears) => window.kestroTerminal.cols === columns && window.clears === clears,
                { timeout: 5000 }, columns, clears);
            const prompt = englishEasyPrompt(1);
            const rows = [prompt.slice(0, columns), prompt.slice(columns), '123'].filter(Boolean);
            return waitForScreen(page, (text, screen) => JSON.stringify(screen.rows.slice(0, rows.length)) === JSON.stringify(rows) &&
                screen.cursor.x === 2 && screen.cursor.y === rows.length - 1, { what: `${what}: ${JSON.stringify(rows)}` });
        };
        await typed(52, 0, 'the line typed upright');
        await page.setViewport({ ...upright, width: 844, height: 390 });
        await typed(84, 1, 'the line on the phone\'s side');
        await page.setViewport(upright);
        await typed(52, 2, 'the line upright again');
        await tap('4');
        await waitForText(page, '1243');
        await tap('Enter');
        // 1243 is the guess taken: out of the range.
        await waitForText(page, englishEasyPrompt(2));
        const answered = await readScreen(page);
        assert.ok(answered.lines.includes('1243'), answered.lines.join('\n'));
        assert.ok(answered.lines.includes('Wrong scope!'), answered.lines.join('\n'));
        await context.close();
    });

    // The page's boxes have their final size from the first paint: the terminal opening and the
    // screens the game then draws move nothing.
    for (const window of [{ width: 1350, height: 940 }, { width: 360, height: 640, touch: true }]) {
        test(`does not shift while loading (${window.width}x${window.height})`, async () => {
            const context = await newContext();
            const page = await context.newPage();
            await page.setViewport({ ...window, hasTouch: Boolean(window.touch), isMobile: Boolean(window.touch) });
            await page.evaluateOnNewDocument(() => {
                window.layoutShift = 0;
                new PerformanceObserver(list => {
                    for (const shift of list.getEntries()) {
                        window.layoutShift += shift.value;
                    }
                }).observe({ type: 'layout-shift', buffered: true });
            });
            await page.goto(url());
            await waitForMainMenu(page);
            await new Promise(resolve => setTimeout(resolve, 200));
            const shift = await page.evaluate(() => window.layoutShift);
            assert.ok(shift <= 0.05, `layout shift ${shift}`);
            await context.close();
        });
    }
});

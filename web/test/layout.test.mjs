// The page around the terminal: the focus, the console palette, no scrollback after a clear,
// and a new run that starts clean (windows.test.mjs has its size in every window).
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
    kInvalidKey, kMainMenuLast, openGame, openHiddenConsole, pressEnter, readAllLines, readScreen, typeLine, waitForMainMenu,
    typeWhenShown, waitForScreen, waitForText,
} from './browser.mjs';
import { servedPageAndBrowser } from './harness.mjs';

const { url, newContext } = servedPageAndBrowser();

const kAbout = 'KESTRO 2016-12-18 by the KESTRO team';
const kEnded = 'The game has ended';

describe('the page', { concurrency: true }, () => {
    test('has a viewport and a description for phones and search', async () => {
        const context = await newContext();
        const page = await context.newPage();
        await page.goto(url());
        const meta = await page.evaluate(() => Object.fromEntries(
            [...document.querySelectorAll('meta[name]')].map(tag => [tag.name, tag.content])));
        assert.equal(meta.viewport, 'width=device-width, initial-scale=1');
        assert.match(meta.description, /guess the number/);
        await context.close();
    });

    test('a click on the margin gives the terminal the focus, which it shows; the next key reaches the game', async () => {
        const context = await newContext();
        const page = await openGame(context, url());
        await page.setViewport({ width: 1280, height: 800 });
        const look = () => page.evaluate(() => {
            const frame = getComputedStyle(document.getElementById('terminal'));
            return {
                focused: document.activeElement === window.kestroTerminal.textarea,
                border: `${frame.borderTopStyle} ${frame.borderTopColor}`,
                hint: getComputedStyle(document.getElementById('focus-hint')).visibility,
            };
        });
        const focused = await look();
        assert.deepEqual(focused, { focused: true, border: 'solid rgb(255, 255, 0)', hint: 'hidden' });
        await page.evaluate(() => window.kestroTerminal.blur());
        const unfocused = await look();
        assert.deepEqual(unfocused, { focused: false, border: 'dashed rgb(128, 128, 128)', hint: 'visible' });

        await page.mouse.click(5, 790);  // the page's margin, far from the terminal
        assert.deepEqual(await look(), focused);
        await page.keyboard.type('4');
        await waitForText(page, kAbout);
        await context.close();
    });

    test('on the end screen a click anywhere starts a new run', async () => {
        const context = await newContext();
        const page = await openGame(context, url());
        await page.setViewport({ width: 1280, height: 800 });
        await page.keyboard.type('3');
        await waitForText(page, kEnded);
        await page.evaluate(() => window.kestroTerminal.blur());
        await page.mouse.click(1270, 790);
        await waitForText(page, 'KESTRO');
        await waitForMainMenu(page);
        assert.equal(await page.evaluate(() => document.activeElement === window.kestroTerminal.textarea), true);
        await context.close();
    });

    test("the palette is a console's, every text colour the game uses at 4.5:1 or more on black", async () => {
        const context = await newContext();
        const page = await openGame(context, url());
        // The colour of the menu's text as drawn, and the palette.
        const drawn = await page.evaluate(() => {
            const cell = [...document.querySelectorAll('.xterm-rows span')].find(span => span.textContent.includes('POLSKI'));
            return {
                menu: getComputedStyle(cell).color,
                background: getComputedStyle(document.querySelector('.xterm-viewport')).backgroundColor,
                theme: window.kestroTerminal.options.theme,
            };
        });
        const rgb = colour => {
            const hex = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(colour);
            if (hex) {
                return hex.slice(1).map(part => parseInt(part, 16));
            }
            return /^rgb\((\d+), (\d+), (\d+)\)$/.exec(colour).slice(1).map(Number);
        };
        // WCAG 2's relative luminance and contrast ratio.
        const luminance = colour => {
            const [r, g, b] = rgb(colour).map(channel => {
                const c = channel / 255;
                return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
            });
            return 0.2126 * r + 0.7152 * g + 0.0722 * b;
        };
        const contrast = (one, other) => {
            const [light, dark] = [luminance(one), luminance(other)].sort((a, b) => b - a);
            return (light + 0.05) / (dark + 0.05);
        };
        const hue = colour => {
            const [r, g, b] = rgb(colour).map(channel => channel / 255);
            const max = Math.max(r, g, b);
            const span = max - Math.min(r, g, b);
            if (span === 0) {
                return null;
            }
            const degrees = max === r ? 60 * (((g - b) / span) % 6) : max === g ? 60 * ((b - r) / span + 2) : 60 * ((r - g) / span + 4);
            return (degrees + 360) % 360;
        };
        const { theme } = drawn;
        assert.equal(drawn.background, 'rgb(0, 0, 0)');
        assert.equal(theme.background, '#000000');
        assert.deepEqual(rgb(drawn.menu), rgb(theme.brightBlue), 'the menu is drawn in bright blue');

        // The game's text: the terminal's own colour (the splash, the end screen), then the
        // console attributes 9 (menus), 12 (prompts), 5 (hints) and 14 (the win).
        const used = {
            foreground: theme.foreground, 'bright blue': theme.brightBlue, 'bright red': theme.brightRed,
            magenta: theme.magenta, yellow: theme.brightYellow,
        };
        const ratios = Object.fromEntries(Object.entries(used).map(([name, colour]) =>
            [name, Math.round(contrast(colour, theme.background) * 100) / 100]));
        for (const [name, ratio] of Object.entries(ratios)) {
            assert.ok(ratio >= 4.5, `${name} reads at ${ratio}:1`);
        }
        // Selected text, whatever its colour, is drawn in one colour on the selection's.
        assert.ok(contrast(theme.selectionForeground, theme.selectionBackground) >= 4.5, 'selected text readable');
        // Every colour of the palette, in the hue of the console's colour it stands for, and
        // readable too; the bright ones at least as light as the dark ones.
        const kConsole = {
            red: '#800000', green: '#008000', yellow: '#808000', blue: '#000080', magenta: '#800080',
            cyan: '#008080', white: '#c0c0c0', brightBlack: '#808080', brightRed: '#ff0000',
            brightGreen: '#00ff00', brightYellow: '#ffff00', brightBlue: '#0000ff',
            brightMagenta: '#ff00ff', brightCyan: '#00ffff', brightWhite: '#ffffff',
        };
        for (const [name, console] of Object.entries(kConsole)) {
            assert.equal(hue(theme[name]), hue(console), `${name}: ${theme[name]} in the hue of ${console}`);
            assert.ok(contrast(theme[name], '#000000') >= 4.5, `${name}: ${theme[name]} readable`);
            if (name.startsWith('bright') && name !== 'brightBlack') {
                const dark = name[6].toLowerCase() + name.slice(7);
                assert.ok(luminance(theme[name]) > luminance(theme[dark]), `${name} lighter than ${dark}`);
            }
        }
        await context.close();
    });

    test("the wheel scrolls back to the rows scrolled off (inf's numbers), sends no key, and the next key brings the screen back", async () => {
        const context = await newContext();
        const page = await openGame(context, url());
        await openHiddenConsole(page);
        await typeLine(page, 'inf');
        await waitForMainMenu(page);
        const view = () => page.evaluate(() => {
            const buffer = window.kestroTerminal.buffer.active;
            return { top: buffer.viewportY, bottom: buffer.baseY };
        });
        assert.equal((await view()).top, (await view()).bottom, 'the screen in view');
        const lines = await readAllLines(page);
        assert.ok(lines.some(line => /^\d+$/.test(line)), 'the numbers scrolled off are kept');
        const box = await page.evaluate(() => {
            const { left, top, width, height } = document.querySelector('.xterm-screen').getBoundingClientRect();
            return { x: left + width / 2, y: top + height / 2 };
        });
        await page.mouse.move(box.x, box.y);
        await page.mouse.wheel({ deltaY: -500 });
        await page.waitForFunction(() => window.kestroTerminal.buffer.active.viewportY < window.kestroTerminal.buffer.active.baseY);
        const scrolled = await readScreen(page);
        assert.ok(scrolled.rows.some(row => /^\d+$/.test(row)), `numbers in view:\n${scrolled.rows.join('\n')}`);
        // Nor is the wheel sent to the game as keys: the menu is there still, with no message.
        const bottom = await page.evaluate(() => {
            const buffer = window.kestroTerminal.buffer.active;
            return Array.from({ length: window.kestroTerminal.rows }, (_, y) => buffer.getLine(buffer.baseY + y).translateToString(true));
        });
        assert.equal(bottom[10], `                ${kMainMenuLast}`, 'the menu is there still');
        assert.ok(!bottom.includes(kInvalidKey));
        await page.keyboard.type('2');
        await waitForText(page, '||4. POWROT | RETURN         ||');
        const after = await view();
        assert.equal(after.top, after.bottom, 'back to the screen');
        await context.close();
    });

    // Keys pressed before a new run starts (the Enter that started it pressed again, keys
    // pressed during the exit pause) are not carried into it: its main menu waits for a key,
    // and '4' then shows About at once. Each case leaves the menu by '3' itself.
    const kCarriedBefore = [
        {
            name: 'a second Enter on the end screen',
            async exitAndPress(page) {
                await page.keyboard.type('3');
                await waitForText(page, kEnded);
                await pressEnter(page);
                await new Promise(resolve => setTimeout(resolve, 100));
                await pressEnter(page);
            },
        },
        {
            name: 'keys during the exit pause',
            async exitAndPress(page) {
                // Typed in the page a moment after the pause's message is drawn, so that they
                // surely come while the pause is on, however slow the test's own round trips.
                const typed = await typeWhenShown(page, 'Wylaczanie programu...', ['2', '\r'], 300);
                await page.keyboard.type('3');
                const screenThen = await typed();
                assert.ok(!screenThen.includes(kEnded), `the keys came after the pause:\n${screenThen}`);
                await waitForText(page, kEnded);
                await pressEnter(page);
            },
        },
    ];
    for (const { name, exitAndPress } of kCarriedBefore) {
        test(`${name} does not reach the new run`, async () => {
            const context = await newContext();
            const page = await openGame(context, url());
            await exitAndPress(page);
            await waitForText(page, 'KESTRO');
            await waitForText(page, kMainMenuLast, { timeout: 5000 });
            const menuShown = Date.now();
            await page.keyboard.type('4');
            await waitForScreen(page, text => text.includes(kAbout) || text.includes(kInvalidKey) ||
                text.includes('||1. EASY'), { what: 'the answer to 4' });
            const screen = (await readScreen(page)).rows.join('\n');
            assert.ok(screen.includes(kAbout), `About at once, but the screen was:\n${screen}`);
            assert.ok(Date.now() - menuShown < 1500);
            await context.close();
        });
    }

    test('a key typed during the new run\'s splash is still taken by its menu', async () => {
        const context = await newContext();
        const page = await openGame(context, url());
        await page.keyboard.type('3');
        await waitForText(page, kEnded);
        await pressEnter(page);
        await waitForText(page, 'KESTRO');
        await new Promise(resolve => setTimeout(resolve, 1000));
        await page.keyboard.type('4');
        await waitForText(page, kAbout, { timeout: 6000 });
        await context.close();
    });

    test('the game measures text as the terminal draws it', async () => {
        const context = await newContext();
        const page = await openGame(context, url());
        const kCharacters = [
            ['a letter', 'a', 1], ['a Polish letter', 'ż', 1], ['a combining acute', '\u0301', 0],
            ['a zero-width space', '\u200b', 0], ['a CJK ideograph', '中', 2], ['a fullwidth letter', 'Ａ', 2],
            ['an emoji (wide since Unicode 9)', '😀', 2], ['a box line', '─', 1],
        ];
        const widths = await page.evaluate(characters => characters.map(([, text]) => {
            return window.kestroPage.displayWidth(text.codePointAt(0));
        }), kCharacters);
        // A terminal like the page's, off screen, tells how far each character moves the cursor.
        const advances = await page.evaluate(async characters => {
            const probe = document.createElement('div');
            probe.style.position = 'absolute';
            probe.style.left = '-10000px';
            document.body.append(probe);
            const terminal = new Terminal({ cols: 20, rows: 2, allowProposedApi: true });
            terminal.loadAddon(new Unicode11Addon.Unicode11Addon());
            terminal.unicode.activeVersion = window.kestroTerminal.unicode.activeVersion;
            terminal.open(probe);
            const result = [];
            for (const [, text] of characters) {
                await new Promise(done => terminal.write(`\x1b[H\x1b[2Jx${text}`, done));
                result.push(terminal.buffer.active.cursorX - 1);
            }
            terminal.dispose();
            probe.remove();
            return result;
        }, kCharacters);
        assert.deepEqual(widths, kCharacters.map(([, , width]) => width));
        assert.deepEqual(advances, widths);
        await context.close();
    });
});

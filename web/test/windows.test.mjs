// The page in windows from a phone's to a desktop's: everything inside the window, the text
// legible and in view, and nothing moving while it loads.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { kInvalidKey, kMainMenuLast, waitForMainMenu, waitForText } from './browser.mjs';
import { servedPageAndBrowser } from './harness.mjs';

const { url, newContext } = servedPageAndBrowser();

// Until the screen in the terminal's buffer has been drawn, as a player sees it: the next frame.
const drawn = page => page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve, 0))));

// The terminal's boxes and the page's scroll size, in CSS pixels.
const measure = page => page.evaluate(() => {
    const box = element => {
        const { left, right, top, bottom, width } = element.getBoundingClientRect();
        return { left: left + scrollX, right: right + scrollX, top: top + scrollY, bottom: bottom + scrollY, width };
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

describe('the page in every window', { concurrency: true }, () => {
    // In every window the page fits without scrolling, every control inside it; the font is
    // 12 px or more, and every row of text the menus show lies inside the terminal's frame and
    // the window; in landscape and on desktops the widest message too. A phone in portrait
    // gives the terminal the full width; a phone on its side puts the keys beside it.
    const kWindows = [
        { name: 'a phone', width: 360, height: 640, touch: true, portrait: true },
        { name: 'a small phone', width: 320, height: 568, touch: true, portrait: true },
        { name: 'a tall phone', width: 390, height: 844, deviceScaleFactor: 3, touch: true, portrait: true },
        { name: 'a phone on its side', width: 640, height: 360, touch: true, widest: true },
        { name: 'a tall phone on its side', width: 844, height: 390, touch: true, widest: true },
        { name: 'a small phone on its side', width: 568, height: 320, touch: true },
        { name: 'a window narrower than any phone', width: 250, height: 400 },
        { name: 'a 1280 px window at 200 % zoom', width: 640, height: 400, deviceScaleFactor: 2, widest: true },
        { name: 'a small desktop', width: 800, height: 600, widest: true, whole: true },
        { name: 'a desktop', width: 1350, height: 940, widest: true, whole: true },
        { name: 'a large desktop', width: 1920, height: 1080, widest: true, whole: true },
    ];
    const kScreens = [
        { name: 'the main menu', keys: '', shows: kMainMenuLast },
        { name: 'the English menu', keys: '2', shows: '||4. POWROT | RETURN         ||' },
        { name: 'the Polish menu', keys: '41', shows: '||2. TRUDNY                ||' },
        { name: 'the widest message', keys: '4x', shows: kInvalidKey, widest: true },
    ];
    for (const window of kWindows) {
        test(`fits ${window.name} (${window.width}x${window.height}), its text legible`, async () => {
            const context = await newContext();
            const page = await context.newPage();
            await page.setViewport({
                width: window.width, height: window.height, deviceScaleFactor: window.deviceScaleFactor ?? 1,
                hasTouch: Boolean(window.touch), isMobile: Boolean(window.touch),
            });
            await page.goto(url());
            await waitForMainMenu(page);
            await drawn(page);
            const { frame, fontSize, viewport, scroll } = await measure(page);
            assert.ok(fontSize >= 12, `font ${fontSize} px`);
            assert.deepEqual(scroll, viewport, 'the page does not scroll');
            const outside = await controlsOutside(page);
            assert.deepEqual(outside, [], `controls outside the window ${JSON.stringify(viewport)}`);
            if (window.touch) {
                assert.equal(await page.$eval('#touch-keys', keys => keys.hidden), false);
            }
            if (window.portrait) {
                assert.ok(frame.width >= viewport.width - 16, `terminal ${frame.width} wide of ${viewport.width}`);
            }
            if (window.whole) {
                assert.equal(await page.evaluate(() => document.getElementById('terminal').scrollWidth <=
                    document.getElementById('terminal').clientWidth), true, 'all 80 columns in the frame');
            }
            for (const screen of kScreens.filter(shown => !shown.widest || window.widest)) {
                await page.keyboard.type(screen.keys);
                await waitForText(page, screen.shows);
                await drawn(page);
                assert.deepEqual(await rowsOutside(page), [], `${screen.name}: rows not in view`);
            }
            await context.close();
        });
    }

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

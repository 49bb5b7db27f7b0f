// The page's figures, printed and not checked: the bytes it loads, the time to the splash's first
// text, and a key at the main menu until the difficulty menu is drawn, beside a page that only
// echoes the key into the same terminal.
import { launchBrowser, pageDir, serve, waitForMainMenu } from './browser.mjs';
import { statSync } from 'node:fs';
import path from 'node:path';

const kRounds = 51;

const echoPage = `<!DOCTYPE html>
<html><head><meta charset="utf-8"><link rel="icon" href="data:,"><link rel="stylesheet" href="xterm.css"></head>
<body><div id="terminal"></div><script src="xterm.js"></script><script>
const terminal = new Terminal({ cols: 80, rows: 25, convertEol: true });
terminal.open(document.getElementById('terminal'));
terminal.focus();
terminal.onData(data => terminal.write(data));
window.kestroTerminal = terminal;
</script></body></html>`;

// Installed before the page's own scripts: notes when the terminal is created, and lets the
// measures below see every write the terminal has drawn.
function watchTerminal() {
    let terminal = null;
    window.drawnListeners = [];
    window.keyDownAt = 0;
    document.addEventListener('keydown', () => { window.keyDownAt = performance.now(); }, true);
    Object.defineProperty(window, 'kestroTerminal', {
        get: () => terminal,
        set(created) {
            terminal = created;
            created.onWriteParsed(() => {
                for (const listener of window.drawnListeners) {
                    listener();
                }
            });
        },
    });
    window.screenText = () => {
        const buffer = terminal.buffer.active;
        const rows = [];
        for (let y = buffer.baseY; y < buffer.baseY + terminal.rows; ++y) {
            rows.push(buffer.getLine(y).translateToString(true));
        }
        return rows.join('\n');
    };
    // Resolves to the time (performance.now()) of the first drawn write after which the screen
    // holds text.
    window.whenDrawn = text => new Promise(resolve => {
        const listener = () => {
            if (window.screenText().includes(text)) {
                window.drawnListeners = window.drawnListeners.filter(other => other !== listener);
                resolve(performance.now());
            }
        };
        window.drawnListeners.push(listener);
    });
    // From the first write on, so the splash is never missed.
    window.splashDrawn = window.whenDrawn('KESTRO');
}

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = value => `${value.toFixed(3)} ms`;

// Presses key, resolving to the time from its keydown until the screen shows text.
async function keyToScreen(page, key, text) {
    await page.evaluate(wanted => { window.pending = window.whenDrawn(wanted); }, text);
    await page.keyboard.press(key);
    return page.evaluate(async () => (await window.pending) - window.keyDownAt);
}

const server = await serve(pageDir, { 'echo.html': echoPage }, { isolated: true });
const chromium = await launchBrowser();
try {
    const context = await chromium.browser.createBrowserContext();

    // Bytes (of the first load) and the splash (the median of a few loads).
    const kLoads = 7;
    const splash = [];
    let loaded = 0;
    for (let load = 0; load < kLoads; ++load) {
        server.resetBytesSent();
        const opened = await context.newPage();
        await opened.evaluateOnNewDocument(watchTerminal);
        await opened.goto(server.url);
        splash.push(await opened.evaluate(() => window.splashDrawn));
        await waitForMainMenu(opened);
        loaded = loaded || server.bytesSent();
        await opened.close();
    }
    console.log('page files:');
    for (const file of ['index.html', 'kestro-page.js', 'kestro.js', 'kestro.wasm', 'xterm.js', 'xterm.css']) {
        console.log(`  ${file.padEnd(16)} ${statSync(path.join(pageDir, file)).size} bytes`);
    }
    console.log(`bytes the page loads: ${loaded} (${(loaded / 1024 / 1024).toFixed(2)} MB; aim < 1.5 MB)`);
    console.log(`page opened to the splash's first text, median of ${kLoads}: ${ms(median(splash))} ` +
                `(${ms(Math.min(...splash))} to ${ms(Math.max(...splash))}; aim < 1000 ms)`);

    const page = await context.newPage();
    await page.evaluateOnNewDocument(watchTerminal);
    await page.goto(server.url);
    await waitForMainMenu(page);

    // Key '2' at the main menu until the English difficulty menu is drawn (key '4' goes back),
    // and a key echoed, taking turns so that a change of load falls on both.
    const reference = await context.newPage();
    await reference.evaluateOnNewDocument(watchTerminal);
    await reference.goto(`${server.url}echo.html`);
    const game = [];
    const echo = [];
    for (let round = 0; round < kRounds; ++round) {
        await page.bringToFront();
        game.push(await keyToScreen(page, '2', '||4. POWROT | RETURN         ||\n' +
                                               '                ==============================='));
        await page.keyboard.press('4');
        await waitForMainMenu(page);
        await reference.bringToFront();
        const key = String(round % 10);
        await reference.evaluate(() => window.kestroTerminal.write('\r'));
        echo.push(await keyToScreen(reference, key, `${key}`));
    }
    const ratio = median(game) / median(echo);
    console.log(`key to the difficulty menu drawn, median of ${kRounds}: ${ms(median(game))}`);
    console.log(`key echoed into the terminal, median of ${kRounds}:   ${ms(median(echo))}`);
    console.log(`ratio: ${ratio.toFixed(2)} (aim < 2)`);
    await context.close();
} finally {
    await chromium.close();
    await server.close();
}

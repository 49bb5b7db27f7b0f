// The page's figures, printed and not checked: the bytes it loads (as sent, and gzip-compressed
// as static servers send text), the time to the splash's first text, and a key at the main menu
// until the difficulty menu is drawn (with the screen reader switch off and on), beside a page
// that only echoes the key into the same terminal (and writes a first text once it is open).
import { readFileSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchBrowser, pageDir, serve, waitForMainMenu } from './browser.mjs';

const kRounds = 201;

// The reference: a page that only echoes the key, on a terminal made as the game's page makes
// its own (the options the bench reads from it, given as window.echoOptions, and the same
// unicode addon).
const echoPage = `<!DOCTYPE html>
<html><head><meta charset="utf-8"><link rel="icon" href="data:,"><link rel="stylesheet" href="xterm.css"></head>
<body><div id="terminal"></div><script src="xterm.js"></script><script src="addon-unicode11.js"></script><script>
const terminal = new Terminal(window.echoOptions);
terminal.loadAddon(new Unicode11Addon.Unicode11Addon());
terminal.unicode.activeVersion = '11';
terminal.open(document.getElementById('terminal'));
terminal.write('KESTRO');
terminal.focus();
terminal.onData(data => terminal.write(data));
window.kestroTerminal = terminal;
</script></body></html>`;
const kEchoedOptions = ['cols', 'rows', 'convertEol', 'scrollback', 'theme', 'fontFamily', 'fontSize', 'allowProposedApi'];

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

// The options the page's terminal was made and fitted with, for the echo page's.
const terminalOptions = page => page.evaluate(names =>
    Object.fromEntries(names.map(name => [name, window.kestroTerminal.options[name]])), kEchoedOptions);

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = value => `${value.toFixed(3)} ms`;

// Presses key, resolving to the times from its keydown until the terminal's buffer shows text
// (drawn) and until the frame that paints it begins (painted).
async function keyToScreen(page, key, text) {
    await page.evaluate(wanted => {
        window.pending = window.whenDrawn(wanted).then(drawn =>
            new Promise(resolve => requestAnimationFrame(() => resolve({ drawn, painted: performance.now() }))));
    }, text);
    await page.keyboard.press(key);
    return page.evaluate(async () => {
        const { drawn, painted } = await window.pending;
        return { drawn: drawn - window.keyDownAt, painted: painted - window.keyDownAt };
    });
}

const server = await serve(pageDir, { 'echo.html': echoPage }, { isolated: true });
const chromium = await launchBrowser();
try {
    // Bytes (of the first load) and the first texts: loads of the page and of the echo page in
    // turns, each a first visit (a context of its own; the page without the service worker, which
    // then fetches the page's files once more, to keep them: counted apart below), so that a
    // change of the machine's load falls on both. Each echo page's terminal is made with the
    // options of the page's just before it, in the same window; each first text is timed from
    // the navigation's start to the first write drawn into the terminal's buffer with it. A first
    // pair of loads is not counted: the browser's first page of a run pays for starting up; its
    // page is left to load whole, for the bytes. The loads vary by a third and more on a busy
    // machine, so there are many.
    const kLoads = 31;
    const splash = [];
    const echoFirst = [];
    let loaded = null;
    const loadBefore = os.loadavg()[0];
    for (let load = -1; load < kLoads; ++load) {
        const visit = await chromium.browser.createBrowserContext();
        server.resetBytesSent();
        const opened = await visit.newPage();
        await opened.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; });
        await opened.evaluateOnNewDocument(watchTerminal);
        await opened.goto(server.url);
        const pageFirst = await opened.evaluate(() => window.splashDrawn);
        if (load < 0) {
            await waitForMainMenu(opened);
            loaded = { bytes: server.bytesSent(), gzip: server.gzipBytesSent() };
        }
        const options = await terminalOptions(opened);
        await visit.close();

        const echoVisit = await chromium.browser.createBrowserContext();
        const echoOpened = await echoVisit.newPage();
        await echoOpened.evaluateOnNewDocument(watchTerminal);
        await echoOpened.evaluateOnNewDocument(given => { window.echoOptions = given; }, options);
        await echoOpened.goto(`${server.url}echo.html`);
        const echoPageFirst = await echoOpened.evaluate(() => window.splashDrawn);
        await echoVisit.close();
        if (load < 0) {
            continue;
        }
        splash.push(pageFirst);
        echoFirst.push(echoPageFirst);
        console.log(`  load ${load + 1}: page ${ms(splash[load])}, echo page ${ms(echoFirst[load])}, ` +
                    `ratio ${(splash[load] / echoFirst[load]).toFixed(2)}`);
    }
    const loadAfter = os.loadavg()[0];
    const mb = bytes => `${(bytes / 1024 / 1024).toFixed(2)} MB`;
    console.log('page files (bytes, gzip-compressed):');
    const kept = /const kFiles = \[(.*)\];/.exec(readFileSync(path.join(pageDir, 'service-worker.js'), 'utf8'))[1]
        .split(', ').map(name => name.slice(1, -1));
    let keptBytes = 0;
    for (const file of [...kept, 'service-worker.js']) {
        const bytes = readFileSync(path.join(pageDir, file));
        keptBytes += kept.includes(file) ? bytes.length : 0;
        console.log(`  ${file.padEnd(22)} ${String(statSync(path.join(pageDir, file)).size).padStart(7)} ` +
                    `${String(gzipSync(bytes, { level: 9 }).length).padStart(7)}`);
    }
    console.log(`bytes the page loads: ${loaded.bytes} (${mb(loaded.bytes)}; aim < 1.5 MB), ` +
                `gzip-compressed ${loaded.gzip} (${mb(loaded.gzip)}; aim < 0.3 MB)`);
    console.log(`bytes its service worker keeps (fetched once more after the first visit): ${keptBytes}`);
    console.log(`the machine's 1-minute load: ${loadBefore.toFixed(1)} before the loads, ${loadAfter.toFixed(1)} after`);
    console.log(`page opened to the splash's first text, median of ${kLoads}: ${ms(median(splash))} ` +
                `(${ms(Math.min(...splash))} to ${ms(Math.max(...splash))}; aim < 1000 ms)`);
    console.log(`echo page opened to its first text, median of ${kLoads}: ${ms(median(echoFirst))} ` +
                `(${ms(Math.min(...echoFirst))} to ${ms(Math.max(...echoFirst))}); the page's ratio ` +
                `${(median(splash) / median(echoFirst)).toFixed(2)} (aim < 1.5), of the loads' ratios ` +
                `${median(splash.map((time, load) => time / echoFirst[load])).toFixed(2)}`);

    // Each page waits for its main menu before the next opens: the pages share the context's
    // storage, and a page reads the reader support's setting once, as it starts.
    const context = await chromium.browser.createBrowserContext();
    const openGame = async screenReader => {
        const opened = await context.newPage();
        await opened.evaluateOnNewDocument(watchTerminal);
        await opened.evaluateOnNewDocument(on => localStorage.setItem('kestro-screen-reader', on ? 'on' : 'off'),
            screenReader);
        await opened.goto(server.url);
        await waitForMainMenu(opened);
        return opened;
    };
    const pages = {
        'screen reader off': await openGame(false),
        'screen reader on': await openGame(true),
    };
    for (const [name, page] of Object.entries(pages)) {
        const mode = await page.evaluate(() => !document.getElementById('reader').hidden);
        if (mode !== name.endsWith('on')) {
            throw new Error(`the page with ${name} has the reader support ${mode ? 'on' : 'off'}`);
        }
    }
    const reference = await context.newPage();
    await reference.evaluateOnNewDocument(watchTerminal);
    await reference.evaluateOnNewDocument(given => { window.echoOptions = given; },
        await terminalOptions(pages['screen reader off']));
    await reference.goto(`${server.url}echo.html`);

    // Key '2' at the main menu until the English difficulty menu is drawn (key '4' goes back),
    // and a key echoed, taking turns so that a change of load falls on all, each round in an
    // order turned by one from the last (a page's place in the round moves its time too). A
    // round's ratio is the page's key beside the echo's of the same round: the echo's own time
    // moves by a third from one run of the browser to the next, so the median of these ratios
    // is the steadier figure; the ratio of the medians is printed beside it.
    const kEcho = 'echo page';
    const game = Object.fromEntries(Object.keys(pages).map(name => [name, []]));
    const echo = [];
    const turns = [...Object.keys(pages), kEcho];
    const keysLoadBefore = os.loadavg()[0];
    for (let round = 0; round < kRounds; ++round) {
        for (const name of turns.map((_, place) => turns[(place + round) % turns.length])) {
            if (name === kEcho) {
                await reference.bringToFront();
                const key = String(round % 10);
                await reference.evaluate(() => window.kestroTerminal.write('\r'));
                echo.push(await keyToScreen(reference, key, `${key}`));
                continue;
            }
            const page = pages[name];
            await page.bringToFront();
            game[name].push(await keyToScreen(page, '2', '||4. POWROT | RETURN         ||\n' +
                                                         '                ==============================='));
            await page.keyboard.press('4');
            await waitForMainMenu(page);
        }
    }
    console.log(`the machine's 1-minute load: ${keysLoadBefore.toFixed(1)} before the keys, ${os.loadavg()[0].toFixed(1)} after`);
    const of = (times, part) => median(times.map(time => time[part]));
    const ratioOf = (times, part) => median(times.map((time, round) => time[part] / echo[round][part]));
    const quartiles = values => {
        const sorted = [...values].sort((a, b) => a - b);
        return `${sorted[Math.floor(sorted.length / 4)].toFixed(2)} to ${sorted[Math.floor(3 * sorted.length / 4)].toFixed(2)}`;
    };
    console.log(`key echoed into the terminal, median of ${kRounds}:   ${ms(of(echo, 'drawn'))}, ` +
                `to its frame ${ms(of(echo, 'painted'))}`);
    for (const [name, times] of Object.entries(game)) {
        const aim = name.endsWith('on') ? 3 : 2;
        const rounds = times.map((time, round) => time.drawn / echo[round].drawn);
        console.log(`key to the difficulty menu drawn, ${name}, median of ${kRounds}: ${ms(of(times, 'drawn'))}, ` +
                    `ratio ${ratioOf(times, 'drawn').toFixed(2)} (aim < ${aim}; the rounds' middle half ${quartiles(rounds)}, ` +
                    `of the medians ${(of(times, 'drawn') / of(echo, 'drawn')).toFixed(2)}); to its frame ` +
                    `${ms(of(times, 'painted'))}, ratio ${ratioOf(times, 'painted').toFixed(2)} (aim < 1.2; of the medians ` +
                    `${(of(times, 'painted') / of(echo, 'painted')).toFixed(2)})`);
    }
    await context.close();
} finally {
    await chromium.close();
    await server.close();
}

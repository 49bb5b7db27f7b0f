// What the browser tests and the benchmark share: a static server for the built page on
// 127.0.0.1, Debian's chromium in headless mode driven by puppeteer-core, and the screen read
// from the page's terminal (text and colours).
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
// The built page, and the npm packages the build brought in beside it; KESTRO_PAGE_DIR names
// another build's page (its packages are in the folder npm beside it).
export const pageDir = process.env.KESTRO_PAGE_DIR || path.resolve(here, '../../build-web/web');
export const requirePackage = createRequire(path.join(pageDir, '../npm/package.json'));
const puppeteer = requirePackage('puppeteer-core');

const contentTypes = {
    '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
    '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// Serves the files of dir on 127.0.0.1, and in place of them the replaced ones by name: a text
// or bytes, or null for a file that is missing. Resolves to { url, port, close(), bytesSent(),
// gzipBytesSent(), resetBytesSent() }: the bytes sent as they are, and as they would be sent
// gzip-compressed, as static servers send text. isolated pages get the headers that give them the
// browser's fine clock (performance.now() to microseconds rather than a tenth of a millisecond).
// The compressed sizes are reckoned when asked for, once for each file, so that compressing never
// holds up a response (a page with more or larger files would wait for it more).
export function serve(dir = pageDir, replaced = {}, { isolated = false } = {}) {
    let sent = 0;
    let sentFiles = [];
    const compressed = new Map();  // a file's name and size: { body, gzip (its compressed size, once reckoned) }
    const server = http.createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
        const file = name === '/' ? 'index.html' : name.slice(1);
        let body = null;
        if (Object.hasOwn(replaced, file)) {
            body = replaced[file] === null ? null : Buffer.from(replaced[file]);
        } else if (!file.includes('..') && !file.includes('/')) {
            try {
                body = readFileSync(path.join(dir, file));
            } catch {
                body = null;
            }
        }
        if (!body) {
            response.writeHead(404).end();
            return;
        }
        sent += body.length;
        const key = `${file} ${body.length}`;
        if (!compressed.has(key)) {
            compressed.set(key, { body, gzip: null });
        }
        sentFiles.push(key);
        const headers = {
            'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream',
            'Cache-Control': 'no-store',
        };
        if (isolated) {
            headers['Cross-Origin-Opener-Policy'] = 'same-origin';
            headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
        }
        response.writeHead(200, headers).end(body);
    });
    return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        port: server.address().port,
        close: () => new Promise(done => {
            server.close(done);
            server.closeAllConnections();  // the network gone at once, kept-alive connections too
        }),
        bytesSent: () => sent,
        gzipBytesSent: () => sentFiles.reduce((total, key) => {
            const file = compressed.get(key);
            file.gzip ??= gzipSync(file.body, { level: 9 }).length;
            return total + file.gzip;
        }, 0),
        resetBytesSent: () => {
            sent = 0;
            sentFiles = [];
        },
    })));
}

// The README's serve command (http-server from the lock file) for the built page, on the given
// port of 127.0.0.1: resolves to its process once it listens.
export function serveAsReadme(port) {
    const server = spawn(path.resolve(pageDir, '../npm/node_modules/.bin/http-server'),
        [pageDir, '-a', '127.0.0.1', '-p', String(port), '-g', '-b', '-c', '3600'],
        { stdio: ['ignore', 'pipe', 'inherit'] });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.once('exit', status => reject(new Error(`http-server ended (${status}) before it listened`)));
        server.stdout.on('data', data => data.includes(`127.0.0.1:${port}`) && resolve(server));
    });
}

// Debian's chromium, or the one KESTRO_CHROMIUM names.
export function chromiumPath() {
    if (process.env.KESTRO_CHROMIUM) {
        return process.env.KESTRO_CHROMIUM;
    }
    for (const name of ['chromium', 'chromium-browser']) {
        try {
            return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
        } catch {
            // not on PATH; try the next name
        }
    }
    throw new Error('chromium not found on PATH; set KESTRO_CHROMIUM');
}

// A headless chromium with a profile of its own, removed again by close(); extraArgs go on its
// command line.
export async function launchBrowser(extraArgs = []) {
    const profile = mkdtempSync(path.join(tmpdir(), 'kestro-chromium-'));
    const args = [
        '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        `--user-data-dir=${profile}`, ...extraArgs,
    ];
    if (process.getuid?.() === 0) {
        args.push('--no-sandbox');  // chromium's sandbox refuses to run as root
    }
    const browser = await puppeteer.launch({ executablePath: chromiumPath(), args, headless: true });
    return {
        browser,
        async close() {
            await browser.close();
            rmSync(profile, { recursive: true, force: true });
        },
    };
}

// The visible screen of the page's terminal: rows of text, the lines they show (a line the
// terminal wrapped over rows whole, from its first row in view), and for each row each cell's
// colour as { fg, bg } (xterm's palette numbers, or -1 for the default); null while the page has
// not made its terminal yet (it does so in the tasks after its load).
export function readScreen(page) {
    return page.evaluate(() => {
        if (!window.kestroTerminal) {
            return null;
        }
        const buffer = window.kestroTerminal.buffer.active;
        const rows = [];
        const lines = [];
        const colours = [];
        for (let y = buffer.viewportY; y < buffer.viewportY + window.kestroTerminal.rows; ++y) {
            const line = buffer.getLine(y);
            rows.push(line.translateToString(true));
            const next = buffer.getLine(y + 1);
            const piece = line.translateToString(!(next?.isWrapped && y + 1 < buffer.viewportY + window.kestroTerminal.rows));
            if (line.isWrapped && lines.length > 0) {
                lines[lines.length - 1] += piece;
            } else {
                lines.push(piece);
            }
            const cells = [];
            for (let x = 0; x < line.length; ++x) {
                const cell = line.getCell(x);
                cells.push({
                    fg: cell.isFgDefault() ? -1 : cell.getFgColor(),
                    bg: cell.isBgDefault() ? -1 : cell.getBgColor(),
                });
            }
            colours.push(cells);
        }
        return { rows, lines, colours, cursor: { x: buffer.cursorX, y: buffer.cursorY } };
    });
}

// Every line the terminal holds, the scrollback included.
export function readAllLines(page) {
    return page.evaluate(() => {
        const buffer = window.kestroTerminal.buffer.active;
        const lines = [];
        for (let y = 0; y < buffer.length; ++y) {
            lines.push(buffer.getLine(y).translateToString(true));
        }
        return lines;
    });
}

// Waits until the visible screen's text satisfies test(text); the screen text is its lines (the
// rows a line wraps over joined) joined by line ends, without trailing blank lines.
export async function waitForScreen(page, test, { timeout = 20000, what = 'screen' } = {}) {
    const deadline = Date.now() + timeout;
    let last = '';
    for (;;) {
        const screen = await readScreen(page);
        last = screen?.lines.join('\n').replace(/\n+$/, '') ?? '(no terminal yet)';
        if (screen && test(last, screen)) {
            return screen;
        }
        if (Date.now() > deadline) {
            throw new Error(`timed out waiting for ${what}; the screen was:\n${last}`);
        }
        await new Promise(resolve => setTimeout(resolve, 25));
    }
}

export const waitForText = (page, text, options = {}) =>
    waitForScreen(page, screen => screen.includes(text), { what: JSON.stringify(text), ...options });

// From now on: once the terminal's screen shows text (checked after each write it parses), and
// afterMs more, types keys into it in the page itself, as the terminal's input (each as onData
// brings it), free of the test's round trips to the page. Resolves, once it watches, to a
// function that resolves to the screen's text at the moment the keys were typed.
export async function typeWhenShown(page, text, keys, afterMs) {
    await page.evaluate((text, keys, afterMs) => {
        const terminal = window.kestroTerminal;
        const screenText = () => {
            const buffer = terminal.buffer.active;
            const rows = [];
            for (let y = buffer.viewportY; y < buffer.viewportY + terminal.rows; ++y) {
                rows.push(buffer.getLine(y).translateToString(true));
            }
            return rows.join('\n');
        };
        window.typedWhenShown = new Promise(typed => {
            const watch = terminal.onWriteParsed(() => {
                if (screenText().includes(text)) {
                    watch.dispose();
                    setTimeout(() => {
                        const screen = screenText();
                        keys.forEach(key => terminal.input(key));
                        typed(screen);
                    }, afterMs);
                }
            });
        });
    }, text, keys, afterMs);
    return () => page.evaluate(() => window.typedWhenShown);
}

// Types text into the terminal as a user would, through xterm's input.
export async function type(page, text) {
    await page.keyboard.type(text);
}

// Run in a tab before the page: every sync of the score folder with the browser's storage
// (Emscripten's IDBFS) pauses for pauseMs between listing what is stored (a key cursor on the
// store FILE_DATA) and loading or storing the files. A use of the file, from its load to its
// store, then lasts longer than that pause, so the uses of two tabs that start at about the same
// moment overlap unless their turns keep them apart; with the few milliseconds a use takes
// otherwise, they hardly ever do. window.scoreSyncPauses counts the pauses made.
export function slowScoreSyncs(pauseMs) {
    window.scoreSyncPauses = 0;
    const openKeyCursor = IDBIndex.prototype.openKeyCursor;
    IDBIndex.prototype.openKeyCursor = function (...args) {
        const request = openKeyCursor.apply(this, args);
        if (this.objectStore.name === 'FILE_DATA') {
            Object.defineProperty(request, 'onsuccess', {
                set(handler) {
                    request.addEventListener('success', event => {
                        if (request.result) {
                            handler.call(request, event);  // one more stored file listed
                            return;
                        }
                        ++window.scoreSyncPauses;
                        setTimeout(() => handler.call(request, event), pauseMs);
                    });
                },
            });
        }
        return request;
    };
}

// Enter in every tab at one moment of the clock they share: each tab waits for it, the last
// milliseconds without yielding, then gives its terminal the Enter as typed.
export async function pressEnterTogether(tabs) {
    const at = Date.now() + 150;
    await Promise.all(tabs.map(tab => tab.evaluate(at => new Promise(done => {
        setTimeout(() => {
            while (Date.now() < at) {
                // the last milliseconds, closer than a timer keeps to
            }
            window.kestroTerminal.input('\r');
            done();
        }, at - Date.now() - 20);
    }), at)));
}

// The page opened in a browser context of its own (its own storage) or a given one, up to the
// main menu; beforeLoad(...beforeLoadArgs), if given, runs in the page before any of its scripts.
export async function openGame(context, url, { beforeLoad, beforeLoadArgs = [] } = {}) {
    const page = await context.newPage();
    page.on('pageerror', error => console.error('page error:', error.message));
    if (beforeLoad) {
        await page.evaluateOnNewDocument(beforeLoad, ...beforeLoadArgs);
    }
    await page.goto(url);
    await waitForMainMenu(page);
    return page;
}

// The main menu's lines from its top rule to its bottom one, as the game writes them.
export const kMainMenuLines = [
    '                ---------------------',
    '                         MENU        ',
    '                =====================',
    '                ||SELECT | WYBIERZ ||',
    '                ||-----------------||',
    '                ||1. POLSKI        ||',
    '                ||2. ENGLISH       ||',
    '                ||3. EXIT          ||',
    '                ||4. ABOUT         ||',
    '                ||5. SCORES        ||',
    '                =====================',
];
export const kMainMenuLast = '||5. SCORES        ||';
export const kInvalidKey = 'Nie ma takiej opcji w menu | There is no such option in the menu';
export const waitForMainMenu = page => waitForText(page, kMainMenuLast);

export async function pressEnter(page) {
    await page.keyboard.press('Enter');
}

export async function typeLine(page, text) {
    await page.keyboard.type(text);
    await pressEnter(page);
}

const kEnglishEasy = {
    prompt: attempt => `I thought a number between 1 to 100, guess what: (It's your ${attempt} attempt)`,
    tooBig: 'Its too much!',
    tooSmall: 'It is not enough...',
    win: 'SUPER!!! You win in ',
};

export const englishEasyPrompt = kEnglishEasy.prompt;

// From the main menu into an English easy game, up to its first prompt.
export async function startEnglishEasyGame(page) {
    await page.keyboard.type('2');
    await waitForText(page, '||1. EASY                    ||');
    await page.keyboard.type('1');
    await waitForText(page, kEnglishEasy.prompt(1));
}

// From the main menu: an English easy game won by halving on the hints. Resolves to
// { attempts, guesses, hints }.
export async function winEnglishEasyGame(page) {
    await startEnglishEasyGame(page);
    return halveToWin(page, 1);
}

// In an English easy game at the given attempt: won by halving on the hints, each guess typed
// by enterLine(page, text).
export async function halveToWin(page, firstAttempt, enterLine = typeLine) {
    let low = 1;
    let high = 100;
    const guesses = [];
    const hints = [];
    for (let attempt = firstAttempt; ; ++attempt) {
        await waitForText(page, kEnglishEasy.prompt(attempt));
        const guess = Math.floor((low + high) / 2);
        guesses.push(guess);
        await enterLine(page, String(guess));
        const screen = await waitForScreen(page, text =>
            text.includes(kEnglishEasy.prompt(attempt + 1)) || text.includes(kEnglishEasy.win),
        { what: `the answer to guess ${guess}` });
        const text = screen.lines.join('\n');
        if (text.includes(kEnglishEasy.win)) {
            return { attempts: attempt, guesses, hints };
        }
        const promptLine = screen.lines.indexOf(kEnglishEasy.prompt(attempt + 1));
        const hint = screen.lines[promptLine - 1];
        hints.push(hint);
        if (hint === kEnglishEasy.tooBig) {
            high = guess - 1;
        } else if (hint === kEnglishEasy.tooSmall) {
            low = guess + 1;
        } else {
            throw new Error(`unexpected hint ${JSON.stringify(hint)}`);
        }
    }
}

// After a win: through the nick prompt with the given nick, back to the main menu.
export async function enterNick(page, nick) {
    await pressEnter(page);  // the win message waits for Enter
    await waitForText(page, 'Your nick is:');
    await typeLine(page, nick);
    await pressEnter(page);
    await waitForMainMenu(page);
}

// From the main menu into the hidden console, up to its command prompt.
export async function openHiddenConsole(page) {
    await page.keyboard.type('#');
    await typeLine(page, '7');
    await waitForText(page, 'Enter command', { timeout: 8000 });
}

// The colours of the cells showing text on a screen row: a set of the colours used there.
export function coloursOf(screen, rowText) {
    const row = screen.rows.findIndex(text => text.includes(rowText));
    if (row < 0) {
        throw new Error(`${JSON.stringify(rowText)} is not on the screen`);
    }
    const used = new Set();
    const text = screen.rows[row];
    for (let x = 0; x < text.length; ++x) {
        if (text[x] !== ' ') {
            used.add(screen.colours[row][x].fg);
        }
    }
    return [...used];
}

// xterm's palette numbers of the colours the game uses.
export const kBrightBlue = 12;
export const kBrightRed = 9;
export const kMagenta = 5;

// From now on, the screen as it stands when each clear comes, read from the terminal's buffer;
// screensBeforeClears() gives them.
export function recordScreensBeforeClears(page) {
    return page.evaluate(() => {
        window.screensBeforeClear = [];
        window.kestroTerminal.parser.registerCsiHandler({ final: 'J' }, params => {
            if (params[0] === 2) {
                const buffer = window.kestroTerminal.buffer.active;
                const rows = [];
                for (let y = buffer.baseY; y < buffer.baseY + window.kestroTerminal.rows; ++y) {
                    rows.push(buffer.getLine(y).translateToString(true));
                }
                window.screensBeforeClear.push(rows);
            }
            return false;  // and the terminal clears as ever
        });
    });
}

export const screensBeforeClears = page => page.evaluate(() => window.screensBeforeClear);

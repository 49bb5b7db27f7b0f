// The page as the README's serve command serves it (http-server from the lock file, on
// 127.0.0.1): every text file compressed, with cache headers, and the game plays from there.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, serveAsReadme, waitForMainMenu } from './browser.mjs';

const kPort = 8000 + (process.pid % 1000) + 1;  // not the README's 8000, which a player may use
let server = null;
let chromium = null;
before(async () => {
    server = await serveAsReadme(kPort);
    chromium = await launchBrowser();
});
after(async () => {
    await chromium?.close();
    server?.kill();
});

const url = (file = '') => `http://127.0.0.1:${kPort}/${file}`;

describe('the page served', { concurrency: true }, () => {
    test('sends every text file compressed, with cache headers, under 0.3 MB in all', async () => {
        const kFiles = ['', 'index.html', 'xterm.js', 'xterm.css', 'addon-unicode11.js', 'kestro.js', 'kestro.wasm',
            'kestro-page.js', 'manifest.webmanifest', 'service-worker.js'];
        let sent = 0;
        for (const [encodings, expected] of [['gzip', 'gzip'], ['gzip, deflate, br', 'br']]) {
            for (const file of kFiles) {
                const response = await fetch(url(file), { headers: { 'Accept-Encoding': encodings } });
                assert.equal(response.status, 200, file);
                assert.equal(response.headers.get('content-encoding'), expected, file);
                assert.match(response.headers.get('cache-control') ?? '', /max-age=\d+/, file);
                assert.ok(response.headers.get('etag'), file);
                if (expected === 'br') {
                    sent += Number(response.headers.get('content-length'));
                }
            }
        }
        assert.ok(sent < 0.3 * 1024 * 1024, `${sent} bytes`);
    });

    test('plays from there', async () => {
        const context = await chromium.browser.createBrowserContext();
        const page = await context.newPage();
        await page.goto(url());
        await waitForMainMenu(page);
        await context.close();
    });
});

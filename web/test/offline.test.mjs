// The page once opened plays again with the network gone: its service worker keeps its files,
// and takes a new version's files when a build changes them. It can be installed as an app.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openGame, pageDir, serve, waitForMainMenu, waitForText } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

let chromium = null;
before(async () => {
    chromium = await launchBrowser();
});
after(async () => {
    await chromium?.close();
});

// Until the page is under its service worker, with every file kept.
const whenKept = page => page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) {
        await new Promise(resolve => setTimeout(resolve, 20));
    }
});

// The files the service worker keeps, as the build listed them, and its version.
const workerOf = dir => {
    const source = readFileSync(path.join(dir, 'service-worker.js'), 'utf8');
    return {
        version: /const kVersion = '([0-9a-f]+)';/.exec(source)[1],
        files: /const kFiles = \[(.*)\];/.exec(source)[1].split(', ').map(name => name.slice(1, -1)),
    };
};

// The build's step that writes the service worker, run on a folder of the page.
const writeWorker = (dir, files) => execFileSync('cmake', [
    `-DPAGE_DIR=${dir}`, `-DFILES=${files.join(',')}`, `-DTEMPLATE=${path.join(here, '../service-worker.js.in')}`,
    '-P', path.join(here, '../service_worker.cmake'),
]);

describe('the page offline', { concurrency: true }, () => {
    test('the service worker keeps every file the page loads', () => {
        const { files } = workerOf(pageDir);
        assert.deepEqual([...files].sort(), [
            'addon-unicode11.js', 'icon-maskable.png', 'icon.png', 'index.html', 'kestro-page.js',
            'kestro.js', 'kestro.wasm', 'manifest.webmanifest', 'xterm.css', 'xterm.js',
        ]);
    });

    test('plays again with the network gone, once opened', async () => {
        const server = await serve();
        const context = await chromium.browser.createBrowserContext();
        const page = await openGame(context, server.url);
        await whenKept(page);
        await server.close();
        const network = await page.evaluate(async () => {
            try {
                await fetch(`nothing-here-${Math.random()}`);
                return 'reached';
            } catch {
                return 'gone';
            }
        });
        assert.equal(network, 'gone');
        await page.reload();
        await waitForMainMenu(page);
        await page.keyboard.type('4');
        await waitForText(page, 'KESTRO 2016-12-18 by the KESTRO team');
        await context.close();
    });

    test('takes the new files of a new build, and drops the old ones', async () => {
        const dir = mkdtempSync(path.join(tmpdir(), 'kestro-page-'));
        cpSync(pageDir, dir, { recursive: true });
        const server = await serve(dir);
        const context = await chromium.browser.createBrowserContext();
        const page = await openGame(context, server.url);
        await whenKept(page);
        const { version, files } = workerOf(dir);
        writeWorker(dir, files);
        assert.equal(workerOf(dir).version, version, 'the same files, the same version');

        const index = path.join(dir, 'index.html');
        writeFileSync(index, readFileSync(index, 'utf8').replace('<title>KESTRO', '<title>KESTRO 2'));
        writeWorker(dir, files);
        assert.notEqual(workerOf(dir).version, version);
        const newCache = `kestro-${workerOf(dir).version}`;
        await page.reload();  // the browser looks for a new service worker on the way
        await waitForMainMenu(page);
        // The new version installed, taking over and dropping the old version's cache.
        await page.waitForFunction(async kept => {
            const names = await caches.keys();
            return names.length === 1 && names[0] === kept;
        }, { timeout: 10000 }, newCache);
        // The page loaded from the old version's files says that a reload brings the new one.
        await page.waitForFunction(() => document.getElementById('notice').textContent.includes(
            'A new version of the game is here: reload the page to play it.'), { timeout: 5000 });
        await page.reload();
        await waitForMainMenu(page);
        assert.match(await page.title(), /^KESTRO 2 /);
        assert.equal(await page.$eval('#notice', notice => notice.textContent), '', 'nothing to say once it is new');
        await context.close();
        await server.close();
        rmSync(dir, { recursive: true, force: true });
    });

    test('can be installed as an app, with its icon', async () => {
        const server = await serve();
        const page = await chromium.browser.defaultBrowserContext().newPage();
        await page.goto(server.url);
        await waitForMainMenu(page);
        await whenKept(page);
        const client = await page.createCDPSession();
        const manifest = await client.send('Page.getAppManifest', {});
        assert.deepEqual(manifest.errors, []);
        const parsed = JSON.parse(manifest.data);
        assert.equal(parsed.short_name, 'KESTRO');
        assert.deepEqual(parsed.icons, [
            { src: 'icon.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
            { src: 'icon-maskable.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
        ]);
        assert.equal(new URL(parsed.id, server.url).href, server.url, 'the app is the page, wherever it starts');
        const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
        await page.close();
        await server.close();
    });
});

// A page that cannot run the game says so, in both languages, instead of a black screen, wrapped
// to a small phone's window: that a reload may help, or for a file missing from the server, that
// it is missing.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, pageDir, requirePackage, serve, waitForMainMenu } from './browser.mjs';

const missing = file => `Na serwerze brakuje pliku gry ${file}: tej strony nie da się teraz otworzyć. | ` +
    `The game's file ${file} is missing from the server: the page cannot be opened now.`;
const notLoaded = file => `Nie udało się wczytać gry (${file}). Wczytaj stronę ponownie. | ` +
    `The game could not be loaded (${file}). Reload the page to try again.`;
const kNoWebAssembly = 'Ta przeglądarka nie uruchamia WebAssembly, w którym działa gra. | ' +
    'This browser does not run WebAssembly, which the game runs on.';
const kNoJavaScript = 'Ta gra działa w JavaScripcie: włącz go w przeglądarce i wczytaj stronę ponownie.\n\n' +
    'This game runs on JavaScript: turn it on in the browser and reload the page.';

const wasm = readFileSync(path.join(pageDir, 'kestro.wasm'));

const kFailures = [
    { name: 'kestro.wasm missing', replaced: { 'kestro.wasm': null }, says: missing('kestro.wasm'), axe: true },
    { name: 'kestro.wasm not WebAssembly', replaced: { 'kestro.wasm': '<h1>Not Found</h1>' }, says: notLoaded('kestro.wasm') },
    { name: 'kestro.wasm cut short', replaced: { 'kestro.wasm': wasm.subarray(0, wasm.length / 2) }, says: notLoaded('kestro.wasm') },
    { name: 'kestro.js missing', replaced: { 'kestro.js': null }, says: missing('kestro.js') },
    { name: 'kestro.js broken', replaced: { 'kestro.js': 'var createKestro = (function( {' }, says: notLoaded('kestro.js') },
    { name: 'xterm.js missing', replaced: { 'xterm.js': null }, says: missing('xterm.js') },
    {
        name: 'a browser without WebAssembly',
        prepare: page => page.evaluateOnNewDocument(() => { delete window.WebAssembly; }),
        says: kNoWebAssembly,
    },
    { name: 'JavaScript off', prepare: page => page.setJavaScriptEnabled(false), says: kNoJavaScript },
];

let chromium = null;
before(async () => {
    chromium = await launchBrowser();
});
after(async () => {
    await chromium?.close();
});

describe('a page that cannot run the game', { concurrency: true }, () => {
    for (const failure of kFailures) {
        test(`with ${failure.name} says so`, async () => {
            const server = await serve(pageDir, failure.replaced ?? {});
            const context = await chromium.browser.createBrowserContext();
            const page = await context.newPage();
            await failure.prepare?.(page);
            await page.setViewport({ width: 320, height: 568, hasTouch: true, isMobile: true });  // a small phone
            await page.goto(server.url);
            // What the page shows, read as a reader would: the visible text, under the page's
            // heading.
            const heading = /^KESTRO\n+/;
            const shown = async () => (await page.$eval('body', body => body.innerText)).trim().replace(heading, '');
            const deadline = Date.now() + 10000;
            while (await shown() !== failure.says && Date.now() < deadline) {
                await new Promise(resolve => setTimeout(resolve, 50));
            }
            assert.equal(await shown(), failure.says);
            // Wrapped to the window: nothing wider than it, nothing to scroll to sideways.
            const wide = await page.evaluate(() => [...document.querySelectorAll('.failure, .failure *')]
                .filter(element => element.checkVisibility() && element.getBoundingClientRect().right > innerWidth)
                .map(element => element.textContent.slice(0, 40))
                .concat(document.documentElement.scrollWidth > innerWidth ? ['the page'] : []));
            assert.deepEqual(wide, [], 'wider than the window');
            if (failure.axe) {
                await page.addScriptTag({ content: readFileSync(requirePackage.resolve('axe-core/axe.min.js'), 'utf8') });
                const { violations } = await page.evaluate(() => window.axe.run());
                assert.deepEqual(violations.map(violation => `${violation.id}: ${violation.help}`), []);
            }
            await context.close();
            await server.close();
        });
    }

    test('the whole page served shows the game, not a message', async () => {
        const server = await serve();
        const context = await chromium.browser.createBrowserContext();
        const page = await context.newPage();
        await page.goto(server.url);
        await waitForMainMenu(page);
        assert.equal(await page.$eval('#failure', element => element.hidden), true);
        await context.close();
        await server.close();
    });
});

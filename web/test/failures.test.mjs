// A page that cannot run the game says so, in both languages, instead of a black screen.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, pageDir, serve, waitForMainMenu } from './browser.mjs';

const notLoaded = file => `Nie udało się wczytać gry (${file}). Wczytaj stronę ponownie. | ` +
    `The game could not be loaded (${file}). Reload the page to try again.`;
const kNoWebAssembly = 'Ta przeglądarka nie uruchamia WebAssembly, w którym działa gra. | ' +
    'This browser does not run WebAssembly, which the game runs on.';
const kNoJavaScript = 'Ta gra działa w JavaScripcie: włącz go w przeglądarce i wczytaj stronę ponownie.\n\n' +
    'This game runs on JavaScript: turn it on in the browser and reload the page.';

const wasm = readFileSync(path.join(pageDir, 'kestro.wasm'));

const kFailures = [
    { name: 'kestro.wasm missing', replaced: { 'kestro.wasm': null }, says: notLoaded('kestro.wasm') },
    { name: 'kestro.wasm not WebAssembly', replaced: { 'kestro.wasm': '<h1>Not Found</h1>' }, says: notLoaded('kestro.wasm') },
    { name: 'kestro.wasm cut short', replaced: { 'kestro.wasm': wasm.subarray(0, wasm.length / 2) }, says: notLoaded('kestro.wasm') },
    { name: 'kestro.js missing', replaced: { 'kestro.js': null }, says: notLoaded('kestro.js') },
    { name: 'kestro.js broken', replaced: { 'kestro.js': 'var createKestro = (function( {' }, says: notLoaded('kestro.js') },
    { name: 'xterm.js missing', replaced: { 'xterm.js': null }, says: notLoaded('xterm.js') },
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
            await page.goto(server.url);
            // What the page shows, read as a reader would: the visible text.
            const shown = async () => (await page.$eval('body', body => body.innerText)).trim();
            const deadline = Date.now() + 10000;
            while (await shown() !== failure.says && Date.now() < deadline) {
                await new Promise(resolve => setTimeout(resolve, 50));
            }
            assert.equal(await shown(), failure.says);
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

// For each browser test file: one static server and one chromium, started before its tests
// and closed after them.
import { after, before } from 'node:test';
import { launchBrowser, serve } from './browser.mjs';

export function servedPageAndBrowser() {
    const shared = {};
    before(async () => {
        shared.server = await serve();
        shared.chromium = await launchBrowser();
    });
    after(async () => {
        await shared.chromium?.close();
        await shared.server?.close();
    });
    return {
        url: () => shared.server.url,
        newContext: () => shared.chromium.browser.createBrowserContext(),
    };
}

// For each browser test file: one static server and one chromium, started before its tests
// and closed after them. The server may serve some files replaced (see serve()), and chromium
// may be started with more arguments.
import { after, before } from 'node:test';
import { launchBrowser, pageDir, serve } from './browser.mjs';

export function servedPageAndBrowser({ replaced = {}, chromiumArgs = () => [] } = {}) {
    const shared = {};
    before(async () => {
        shared.server = await serve(pageDir, replaced);
        shared.chromium = await launchBrowser(chromiumArgs(shared.server));
    });
    after(async () => {
        await shared.chromium?.close();
        await shared.server?.close();
    });
    return {
        url: () => shared.server.url,
        server: () => shared.server,
        browser: () => shared.chromium.browser,
        newContext: () => shared.chromium.browser.createBrowserContext(),
    };
}

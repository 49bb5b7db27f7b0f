// The page on a touch screen: the on-screen keys play the whole game, a phone's own keyboard types
// through input and composition events, and the keys give way to a physical keyboard.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { halveToWin, waitForMainMenu, waitForText } from './browser.mjs';
import { servedPageAndBrowser } from './harness.mjs';

const { url, newContext } = servedPageAndBrowser();

const kPhone = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

async function openOnPhone(context) {
    const page = await context.newPage();
    await page.setViewport(kPhone);
    await page.goto(url());
    await waitForMainMenu(page);
    return page;
}

const tapKey = (page, label) => page.tap(`#touch-keys button[data-key="${label}"]`);
async function tapLine(page, text) {
    for (const key of text) {
        await tapKey(page, key);
    }
    await tapKey(page, 'Enter');
}

const touchKeysShown = page => page.evaluate(() => {
    const keys = document.getElementById('touch-keys');
    return !keys.hidden && keys.getBoundingClientRect().height > 0;
});
const textareaState = page => page.evaluate(() => ({
    focused: document.activeElement === window.kestroTerminal.textarea,
    inputMode: window.kestroTerminal.textarea.inputMode,
}));

// What a phone's keyboard does in the terminal's textarea, as Android's and iOS's send it.
const phoneKeyboard = {
    // A word composed (the keyboard's suggestion underlined), then committed.
    async compose(page, client, text) {
        for (let length = 1; length <= text.length; ++length) {
            await client.send('Input.imeSetComposition', {
                text: text.slice(0, length), selectionStart: length, selectionEnd: length,
            });
        }
        await client.send('Input.insertText', { text });
    },
    // Text inserted with no key of its own (a suggestion picked, dictation).
    insert: (page, client, text) => client.send('Input.insertText', { text }),
    // Android's keys: a keydown named "Unidentified" (code 229), then the input event.
    async androidKey(page, client, inputType) {
        await page.evaluate(type => {
            const textarea = window.kestroTerminal.textarea;
            const key = { key: 'Unidentified', keyCode: 229, bubbles: true };
            textarea.dispatchEvent(new KeyboardEvent('keydown', key));
            textarea.dispatchEvent(new InputEvent('beforeinput', { inputType: type, bubbles: true, cancelable: true }));
            textarea.dispatchEvent(new KeyboardEvent('keyup', key));
        }, inputType);
    },
};

describe('the page on a touch screen', { concurrency: true }, () => {
    test('plays a game to a win on the on-screen keys; the nick typed on the phone\'s keyboard is stored', async () => {
        const context = await newContext();
        const page = await openOnPhone(context);
        assert.equal(await touchKeysShown(page), true);
        const labels = await page.$$eval('#touch-keys button', buttons => buttons.map(button => button.dataset.key));
        assert.deepEqual(labels, ['1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '⌫', 'Enter', '⌨']);
        // Each key named for screen readers as it is labelled, the keyboard key with its use.
        const buttons = [];
        const walk = node => {
            if (node.role === 'button') {
                buttons.push(node);
            }
            node.children?.forEach(walk);
        };
        walk(await page.accessibility.snapshot());
        const keys = buttons.slice(1);  // after the reader switch
        assert.deepEqual(keys.map(key => key.name),
            ['1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '⌫ Backspace', 'Enter', '⌨ klawiatura | keyboard']);
        assert.equal(keys.at(-1).description, '⌨: litery, np. nick | ⌨: letters, as for the nick');
        assert.equal(await page.$eval('#keyboard-hint', hint => getComputedStyle(hint).visibility), 'visible');

        await tapKey(page, '2');
        await waitForText(page, '||1. EASY                    ||');
        await tapKey(page, '1');
        // Backspace on the keys: a wrong digit taken back.
        await tapKey(page, '7');
        await tapKey(page, '⌫');
        const { attempts } = await halveToWin(page, 1, tapLine);
        await tapKey(page, 'Enter');
        await waitForText(page, 'Your nick is:');

        // The terminal has the focus, and the device's keyboard opens only from its key.
        assert.deepEqual(await textareaState(page), { focused: true, inputMode: 'none' });
        await tapKey(page, '⌨');
        assert.deepEqual(await textareaState(page), { focused: true, inputMode: 'text' });
        const client = await page.createCDPSession();
        await phoneKeyboard.compose(page, client, 'Żan');
        await phoneKeyboard.insert(page, client, 'x');
        await phoneKeyboard.androidKey(page, client, 'deleteContentBackward');
        await phoneKeyboard.insert(page, client, 'eta');
        await waitForText(page, 'Your nick is:Żaneta');
        await phoneKeyboard.androidKey(page, client, 'insertLineBreak');
        await tapKey(page, 'Enter');
        await waitForMainMenu(page);

        await tapKey(page, '5');
        const board = await waitForText(page, 'REMOVE SAVE?');
        assert.deepEqual(board.rows.slice(0, 2), [`Żaneta: ${attempts}`, '']);
        await context.close();
    });

    test('the keys show what the game waits for: the digits at a menu, Enter at a line and the pauses for it, neither in a timed pause', async () => {
        const context = await newContext();
        const page = await openOnPhone(context);
        // The keys drawn as awaited, by their labels.
        const awaited = () => page.$$eval('#touch-keys button', buttons => buttons
            .filter(button => getComputedStyle(button).backgroundColor === 'rgb(0, 0, 68)')
            .map(button => button.dataset.key));
        const digits = ['1', '2', '3', '4', '5', '6', '7', '8', '9', '0'];
        const becomes = async (keys, what) => {
            await page.waitForFunction(wanted => JSON.stringify([...document.querySelectorAll('#touch-keys button')]
                .filter(button => getComputedStyle(button).backgroundColor === 'rgb(0, 0, 68)')
                .map(button => button.dataset.key)) === wanted, { timeout: 5000 }, JSON.stringify(keys))
                .catch(async () => assert.fail(`${what}: ${JSON.stringify(await awaited())}`));
        };
        await becomes(digits, 'the main menu');
        await tapKey(page, '4');  // About waits for Enter, with nothing on the screen to say so
        await waitForText(page, 'KESTRO 2016-12-18 by the KESTRO team');
        await becomes(['Enter'], 'About');
        await tapKey(page, 'Enter');
        await waitForMainMenu(page);
        await becomes(digits, 'the main menu again');
        await tapKey(page, '6');  // the invalid-key message's timed pause
        await waitForText(page, 'Nie ma takiej opcji w menu');
        await becomes([], 'the pause');
        await waitForMainMenu(page);
        await tapKey(page, '2');
        await tapKey(page, '1');
        await waitForText(page, 'guess what');
        await becomes(['Enter'], 'the guess');
        await context.close();
    });

    test('the keys give way to a physical keyboard and come back on a touch', async () => {
        const context = await newContext();
        const page = await openOnPhone(context);
        assert.equal(await touchKeysShown(page), true);
        await page.keyboard.press('4');
        await waitForText(page, 'KESTRO 2016-12-18 by the KESTRO team');
        assert.equal(await touchKeysShown(page), false);
        // Keys typed on the device's own keyboard do not hide them.
        await page.tap('#terminal');
        assert.equal(await touchKeysShown(page), true);
        await tapKey(page, '⌨');
        await page.keyboard.press('Enter');
        assert.equal(await touchKeysShown(page), true);
        await waitForMainMenu(page);
        await context.close();
    });

    test('without a touch screen there are no on-screen keys', async () => {
        const context = await newContext();
        const page = await context.newPage();
        await page.goto(url());
        await waitForMainMenu(page);
        assert.equal(await touchKeysShown(page), false);
        assert.equal(await page.evaluate(() => window.kestroTerminal.textarea.inputMode), '');
        await context.close();
    });
});

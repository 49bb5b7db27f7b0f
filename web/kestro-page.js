// The page around the game: the terminal the game runs on, sized to the window; the keys typed
// into it (a keyboard, a phone's own keyboard, the on-screen keys); the bell; the score file's
// storage shared by the page's tabs; the screen reader switch; a new run of the game once one has
// ended; and a message instead of the game when it cannot run here. Each job is a module of its
// own; this one checks that everything loaded and puts them together.
import { fail, failToLoad, hasFailed, bothLanguages, kTexts } from './page-texts.js';
import { compileGame, connectProgram } from './page-program.js';
import { keepForOffline } from './page-offline.js';
import { createReader } from './page-reader.js';
import { nextTask, openTerminal } from './page-terminal.js';
import { placeTouchKeys, showAwaited, takePhoneKeyboard } from './page-touch.js';
import { createTypedQueue } from './page-typed.js';
import { scoreStorage } from './kestro-storage.js';

const start = async () => {
    if (typeof WebAssembly !== 'object') {
        fail(kTexts.noWebAssembly);
        return;
    }
    // The scripts loaded before this one (index.html).
    const missing = [['xterm.js', 'Terminal'], ['addon-unicode11.js', 'Unicode11Addon'], ['kestro.js', 'createKestro']]
        .find(([, name]) => window[name] === undefined);
    if (missing) {
        failToLoad(missing[0]);
        return;
    }

    // The game compiles while the terminal opens; a failure is told once a run needs it.
    const compiled = compileGame();
    compiled.catch(() => {});

    // The game hears of every change of the terminal's size at its next wait, and of what it
    // waits for the page shows.
    let awaiting = () => {};
    const typedQueue = createTypedQueue(() => newRun(), what => awaiting(what));
    const frame = document.getElementById('terminal');
    const { terminal, displayWidth } = await openTerminal(frame, typedQueue.changeSize);
    awaiting = showAwaited(terminal);
    // The browser tests read the screen and the widths through these.
    window.kestroTerminal = terminal;
    await nextTask();

    // The first run starts in this task, with all it needs: the reader support, which tells
    // the first screen too, the score file's storage, and the keys and clicks, so that no key or
    // click can start a run of its own before it.
    const reader = createReader(terminal, typedQueue.lastTyped);

    // Whether keys go to the game, for the hints (index.html).
    const main = document.getElementById('page');
    frame.addEventListener('focusin', () => main.classList.add('playing'));
    frame.addEventListener('focusout', () => main.classList.remove('playing'));

    // What the page has to say, each thing once.
    const notice = document.getElementById('notice');
    const said = new Set();
    const say = text => {
        if (!said.has(text)) {
            said.add(text);
            const paragraph = document.createElement('p');
            paragraph.append(...bothLanguages(text));
            notice.append(paragraph);
        }
    };
    const storage = scoreStorage(() => say(kTexts.recordsNotKept));

    const { page, newRun } = connectProgram({ compiled, terminal, displayWidth, reader, typedQueue, storage });
    window.kestroPage = page;

    // Whatever types, the terminal comes back from its scrollback to the line typed on.
    const takeInput = data => {
        terminal.scrollToBottom();
        typedQueue.takeInput(data);
    };
    terminal.onData(takeInput);
    takePhoneKeyboard(terminal, takeInput);
    placeTouchKeys(terminal, takeInput);
    // A click or tap anywhere gives the terminal the focus (but on the page's own controls), and
    // on the end screen starts a new run.
    document.addEventListener('click', event => {
        if (event.target.closest('button, a, input, select')) {
            return;
        }
        if (!typedQueue.running() && !hasFailed()) {
            newRun();
        }
        terminal.focus();
    });
    // The rest in the task after the one that puts the first run's first text in the terminal,
    // so that nothing comes before it: the focus, whose restyling of the page takes a while, and
    // the offline copy. (Not after a frame: a tab opened in the background has none.)
    const firstText = terminal.onWriteParsed(() => {
        firstText.dispose();
        setTimeout(() => {
            terminal.focus();
            keepForOffline(() => say(kTexts.newVersion));
        }, 0);
    });
    newRun();
};
start();

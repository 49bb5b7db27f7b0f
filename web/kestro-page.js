// The page around the game: the terminal the game runs on, sized to the window; the keys typed
// into it (a keyboard, a phone's own keyboard, the on-screen keys); the bell; the score file's
// storage shared by the page's tabs; the screen reader switch; a new run of the game once one has
// ended; and a message instead of the game when it cannot run here. Each job is a module of its
// own; this one checks that everything loaded and puts them together.
import { fail, failToLoad, hasFailed, bothLanguages, kTexts } from './page-texts.js';
import { connectProgram } from './page-program.js';
import { keepForOffline } from './page-offline.js';
import { createReader } from './page-reader.js';
import { makeTerminal } from './page-terminal.js';
import { placeTouchKeys, showAwaited, takePhoneKeyboard } from './page-touch.js';
import { createTypedQueue } from './page-typed.js';
import { scoreStorage } from './kestro-storage.js';

const start = () => {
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

    // The game hears of every change of the terminal's size at its next wait, and of what it
    // waits for the page shows.
    let awaiting = () => {};
    const typedQueue = createTypedQueue(() => newRun(), what => awaiting(what));
    // The terminal is made at the size it will have, and the first run starts at once at that
    // size; the terminal opens with the run's first text (connectProgram), so that the two come
    // to the screen together.
    const frame = document.getElementById('terminal');
    const { terminal, displayWidth, open } = makeTerminal(frame, typedQueue.changeSize);
    awaiting = showAwaited(terminal);
    // The browser tests read the screen and the widths through these.
    window.kestroTerminal = terminal;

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
    // The reader support tells the first screen too.
    const reader = createReader(terminal, typedQueue.lastTyped);
    const storage = scoreStorage(() => say(kTexts.recordsNotKept));
    const opening = () => {
        open();
        startPlay(frame, terminal, typedQueue, newRun, say);
    };
    const { page, newRun } = connectProgram({ terminal, displayWidth, reader, typedQueue, storage, opening });
    window.kestroPage = page;
    newRun();
};

// Once the terminal is open: it takes the keys, the clicks and the focus.
const startPlay = (frame, terminal, typedQueue, newRun, say) => {
    // Whether keys go to the game, for the hints (index.html).
    const main = document.getElementById('page');
    frame.addEventListener('focusin', () => main.classList.add('playing'));
    frame.addEventListener('focusout', () => main.classList.remove('playing'));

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
    // The rest in the next task, so that nothing comes before the first text: the focus, whose
    // restyling of the page takes a while, and the offline copy. (Not after a frame: a tab opened
    // in the background has none.)
    setTimeout(() => {
        terminal.focus();
        keepForOffline(() => say(kTexts.newVersion));
    }, 0);
};
start();

// The page around the game: the terminal the game runs on, sized to the window; the keys typed
// into it (a keyboard, a phone's own keyboard, the on-screen keys); the bell; the score file's
// storage shared by the page's tabs; the screen reader switch; a new run of the game once one has
// ended; and a message instead of the game when it cannot run here. Each job is a module of its
// own; this one checks that everything loaded and puts them together.
import { fail, hasFailed, bothLanguages, kTexts } from './page-texts.js';
import { connectProgram } from './page-program.js';
import { keepForOffline } from './page-offline.js';
import { readerWanted, switchReader } from './page-reader.js';
import { openTerminal } from './page-terminal.js';
import { placeTouchKeys, takePhoneKeyboard } from './page-touch.js';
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
        fail(kTexts.notLoaded(missing[0]));
        return;
    }

    const { terminal, displayWidth, fit } = openTerminal(document.getElementById('terminal'),
        { screenReaderMode: readerWanted() });
    const typedQueue = createTypedQueue(() => newRun());
    terminal.onData(typedQueue.takeInput);
    takePhoneKeyboard(terminal, typedQueue.takeInput);
    placeTouchKeys(terminal, typedQueue.takeInput, fit);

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
    switchReader(terminal);

    // Once, the page says that records will not be kept.
    const notice = document.getElementById('notice');
    const storage = scoreStorage(() => {
        if (!notice.hasChildNodes()) {
            notice.replaceChildren(...bothLanguages(kTexts.recordsNotKept));
            fit();
        }
    });

    const { page, newRun } = connectProgram({ terminal, displayWidth, typedQueue, storage });
    // The browser tests read the screen and the widths through these.
    window.kestroTerminal = terminal;
    window.kestroPage = page;

    fit();
    window.addEventListener('resize', fit);
    terminal.focus();
    newRun();
    keepForOffline();
};
start();

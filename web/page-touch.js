// Typing without a physical keyboard: a phone's own keyboard, and the row of on-screen keys; and
// what the game waits for, shown on those keys and beside the board's question.

// A phone's own keyboard types through input events rather than keys: text, a line break, a
// deletion, each with no key of its own (or one named "Unidentified", code 229, as Android
// sends). The terminal takes keys and composed text (composition events, as Android and iOS
// keyboards compose words); any other input into its textarea is taken here as the keys it stands
// for, and kept out of the textarea, so the terminal never sends it again. A key the terminal has
// answered itself is left alone.
const kInputAsKeys = {
    insertText: event => event.data,
    insertLineBreak: () => '\r',
    insertParagraph: () => '\r',
    deleteContentBackward: () => '\x7f',
    deleteWordBackward: () => '\x17',  // Ctrl-W
    deleteContentForward: () => '\x1b[3~',  // Delete
};

export const takePhoneKeyboard = (terminal, takeInput) => {
    const textarea = terminal.textarea;
    // Whether the terminal has answered the key being pressed (sent what it types): the key's
    // own text is then not taken again from its input event. Told by the terminal itself, as a
    // listener of keys of its own on the way of every key would cost each key's screen time.
    let keyAnswered = false;
    terminal.onKey(() => { keyAnswered = true; });
    terminal.element.addEventListener('keyup', () => { keyAnswered = false; }, true);
    // The terminal sends a composition's text just after the composition ends (a timeout of 0).
    let compositionEnding = false;
    textarea.addEventListener('compositionend', () => {
        compositionEnding = true;
        setTimeout(() => { compositionEnding = false; }, 0);
    });
    textarea.addEventListener('beforeinput', event => {
        if (event.isComposing || event.inputType.includes('Composition')) {
            return;  // the terminal sends composed text when the composition ends
        }
        const answered = keyAnswered;
        keyAnswered = false;
        if (answered) {
            return;
        }
        event.preventDefault();
        const keys = kInputAsKeys[event.inputType]?.(event);
        if (keys && compositionEnding) {
            setTimeout(() => takeInput(keys), 0);  // after the composition's text
        } else if (keys) {
            takeInput(keys);
        }
    });
};

// What each on-screen key types (index.html has them, named by their labels); the key ⌨ opens
// the device's own keyboard instead.
const kTouchKeys = {
    '1': '1', '2': '2', '3': '3', '4': '4', '5': '5', '6': '6', '7': '7', '8': '8', '9': '9', '0': '0',
    '⌫': '\x7f', 'Enter': '\r', '⌨': null,
};

// On a touch screen without a keyboard: a row of keys by the terminal that plays the whole game,
// and a key that opens the device's own keyboard. Taps elsewhere focus the terminal without
// opening that keyboard. A key pressed on a physical keyboard hides the row; a touch shows it
// again.
export const placeTouchKeys = (terminal, takeInput) => {
    const textarea = terminal.textarea;
    const touchKeys = document.getElementById('touch-keys');
    const touchScreen = document.documentElement.classList.contains('touch');  // index.html tells
    const openDeviceKeyboard = () => {
        textarea.blur();
        textarea.inputMode = 'text';  // focused again in this mode, the device's keyboard opens
    };
    for (const button of touchKeys.querySelectorAll('button')) {
        const typed = kTouchKeys[button.dataset.key];
        button.addEventListener('click', () => {
            if (typed === null) {
                openDeviceKeyboard();
            } else {
                takeInput(typed);
            }
            terminal.focus();
        });
    }
    // The keys never take the focus from the terminal.
    touchKeys.addEventListener('pointerdown', event => event.preventDefault());
    const showTouchKeys = shown => {
        if (touchKeys.hidden === shown) {
            touchKeys.hidden = !shown;
        }
    };
    if (touchScreen) {
        textarea.inputMode = 'none';
        textarea.addEventListener('blur', () => { textarea.inputMode = 'none'; });
        document.addEventListener('keydown', event => {
            const typedOnScreen = event.key === 'Unidentified' || event.keyCode === 229 ||
                event.isComposing || textarea.inputMode !== 'none';
            if (!typedOnScreen) {
                showTouchKeys(false);
            }
        }, true);
        document.addEventListener('pointerdown', event => {
            if (event.pointerType === 'touch') {
                showTouchKeys(true);
            }
        }, true);
    } else {
        touchKeys.hidden = true;
    }
};

// The board's question, as the game draws it: a line it reads with no prompt of its own.
const kBoardQuestion = '||CZY USUNAC ZASPIS?|REMOVE SAVE?||';

// Returns awaiting(what) for the typed queue: while the game waits for a line ('line': Enter
// ends its pauses and its lines, though the screen says nothing of it after the win line, the
// nick or About) the on-screen Enter key shows it, and while it waits for a menu's key ('key')
// the digits do; at the board's question the page's hint says it wants a number and Enter.
export const showAwaited = terminal => {
    const touchKeys = document.getElementById('touch-keys');
    const main = document.getElementById('page');
    // The screen's text since the game last cleared it, scrolled back rows included, each line
    // whole however many rows it wraps over.
    let screenStart = 0;
    terminal.parser.registerCsiHandler({ final: 'J' }, params => {
        if (params[0] === 2) {
            screenStart = terminal.buffer.active.baseY;
        }
        return false;  // and the terminal clears as ever
    });
    const boardAsks = () => {
        const buffer = terminal.buffer.active;
        let screen = '';
        for (let y = Math.min(screenStart, buffer.baseY); y < buffer.length; ++y) {
            const line = buffer.getLine(y);
            screen += (line.isWrapped ? '' : '\n') + line.translateToString();
        }
        return screen.includes(kBoardQuestion);
    };
    return what => {
        if (what) {
            touchKeys.dataset.awaits = what;
        } else {
            delete touchKeys.dataset.awaits;
        }
        main.classList.toggle('asks-number', what === 'line' && boardAsks());
    };
};

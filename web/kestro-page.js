// The page around the game: the terminal the game runs on, sized to the window; the keys typed
// into it (a keyboard, a phone's own keyboard, the on-screen keys); the bell; the score file's
// storage shared by the page's tabs; the screen reader switch; a new run of the game once one has
// ended; and a message instead of the game when it cannot run here.
'use strict';

(() => {
    // Texts the page itself shows, in both languages of the game.
    const kTexts = {
        noWebAssembly: {
            pl: 'Ta przeglądarka nie uruchamia WebAssembly, w którym działa gra.',
            en: 'This browser does not run WebAssembly, which the game runs on.',
        },
        notLoaded: file => ({
            pl: `Nie udało się wczytać gry (${file}). Wczytaj stronę ponownie.`,
            en: `The game could not be loaded (${file}). Reload the page to try again.`,
        }),
        recordsNotKept: {
            pl: 'Przeglądarka nie pozwala tej stronie zapisywać danych: wyniki nie zostaną zachowane.',
            en: 'The browser does not let this page store data: records will not be kept.',
        },
    };
    const bothLanguages = text => {
        const polish = document.createElement('span');
        polish.lang = 'pl';
        polish.textContent = text.pl;
        return [polish, ` | ${text.en}`];
    };

    // The game cannot run: its message in place of the page.
    let failed = false;
    const fail = text => {
        if (failed) {
            return;
        }
        failed = true;
        document.getElementById('page').hidden = true;
        const failure = document.getElementById('failure');
        failure.replaceChildren(...bothLanguages(text));
        failure.hidden = false;
    };
    if (typeof WebAssembly !== 'object') {
        fail(kTexts.noWebAssembly);
        return;
    }
    if (typeof Terminal !== 'function' || typeof Unicode11Addon !== 'object') {
        fail(kTexts.notLoaded(typeof Terminal !== 'function' ? 'xterm.js' : 'addon-unicode11.js'));
        return;
    }
    if (typeof createKestro !== 'function') {
        fail(kTexts.notLoaded('kestro.js'));
        return;
    }
    if (typeof kestroScoreStorage !== 'function') {
        fail(kTexts.notLoaded('kestro-storage.js'));
        return;
    }

    // A console's sixteen colours (ANSI order: black, red, green, yellow, blue, magenta, cyan,
    // white, then the bright ones), each in its console hue, the dark ones and bright blue lifted
    // towards white or full strength until they read at 4.5:1 or more on the black background
    // (web/test/layout.test.mjs computes it).
    const kPalette = {
        background: '#000000', foreground: '#c0c0c0', cursor: '#c0c0c0', cursorAccent: '#000000',
        selectionBackground: '#808080',
        black: '#000000', red: '#d24646', green: '#009900', yellow: '#808000',
        blue: '#6464f0', magenta: '#d200d2', cyan: '#008c8c', white: '#c0c0c0',
        brightBlack: '#808080', brightRed: '#ff0000', brightGreen: '#00ff00', brightYellow: '#ffff00',
        brightBlue: '#7878ff', brightMagenta: '#ff00ff', brightCyan: '#00ffff', brightWhite: '#ffffff',
    };

    const settings = {
        read(name) {
            try {
                return localStorage.getItem(name);
            } catch {
                return null;  // storage refused: the default
            }
        },
        write(name, value) {
            try {
                localStorage.setItem(name, value);
            } catch {
                // storage refused: the choice lasts as long as the page
            }
        },
    };
    const kScreenReaderSetting = 'kestro-screen-reader';

    const terminal = new Terminal({
        cols: 80,
        rows: 25,
        convertEol: true,
        scrollback: 0,  // the game's screen only: a clear leaves nothing to scroll back to
        theme: kPalette,
        fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, "Courier New", monospace',
        allowProposedApi: true,  // for terminal.unicode
        screenReaderMode: settings.read(kScreenReaderSetting) === 'on',
    });
    // With nothing to scroll back to, the terminal would send the wheel to the game as arrow
    // keys (invalid keys at a menu): the wheel scrolls the page instead.
    terminal.attachCustomWheelEventHandler(() => false);
    terminal.loadAddon(new Unicode11Addon.Unicode11Addon());
    terminal.unicode.activeVersion = '11';
    terminal.open(document.getElementById('terminal'));
    const textarea = terminal.textarea;

    // How many columns the terminal gives a character: the game's line editor asks, so that it
    // moves and draws as the terminal does.
    const displayWidth = codePoint => terminal._core.unicodeService.wcwidth(codePoint);

    // The font is sized so that the whole terminal fits the window (80 columns across, and the
    // rows with the page's bar and keys as far as they fit), but never smaller than the size
    // that fits 80 columns into 320 CSS pixels: below that the page scrolls.
    const kNarrowestWindow = 320;
    const kLargestFont = 32;
    const page = document.getElementById('page');
    const screenElement = terminal.element.querySelector('.xterm-screen');
    const frameWidth = () => {
        const style = getComputedStyle(document.getElementById('terminal'));
        const padding = getComputedStyle(page);
        return parseFloat(style.borderLeftWidth) + parseFloat(style.borderRightWidth) +
            parseFloat(padding.paddingLeft) + parseFloat(padding.paddingRight);
    };
    const screenBox = fontSize => {
        terminal.options.fontSize = fontSize;
        const box = screenElement.getBoundingClientRect();
        return { width: box.width, height: box.height };
    };
    // The largest font (in steps of a quarter pixel) whose screen fits width and height.
    const largestFontFitting = (width, height) => {
        const reference = 16;
        const box = screenBox(reference);
        let size = Math.min(kLargestFont,
            Math.floor(4 * reference * Math.min(width / box.width, height / box.height)) / 4);
        while (size > 1) {
            const fitted = screenBox(size);
            if (fitted.width <= width && fitted.height <= height) {
                break;
            }
            size -= 0.25;
        }
        return size;
    };
    let smallestFont = null;
    const fitTerminal = () => {
        const frame = frameWidth();
        smallestFont = smallestFont || largestFontFitting(kNarrowestWindow - frame, Infinity);
        const width = document.documentElement.clientWidth - frame;
        const outside = page.getBoundingClientRect().height - screenElement.getBoundingClientRect().height;
        const height = window.innerHeight - outside;
        const size = Math.max(smallestFont, largestFontFitting(width, Math.max(height, 1)));
        screenBox(size);
    };

    // The bell: a short beep, once the page has been clicked or typed into (before that,
    // browsers keep a page silent): sound is started at the first key or click.
    let audio = null;
    const allowSound = () => {
        document.removeEventListener('keydown', allowSound, true);
        document.removeEventListener('pointerdown', allowSound, true);
        audio = new AudioContext();
        audio.resume();
    };
    document.addEventListener('keydown', allowSound, true);
    document.addEventListener('pointerdown', allowSound, true);
    const beep = () => {
        if (!audio || audio.state !== 'running') {
            return;
        }
        const tone = audio.createOscillator();
        const volume = audio.createGain();
        tone.frequency.value = 880;
        volume.gain.value = 0.1;
        tone.connect(volume).connect(audio.destination);
        tone.start();
        tone.stop(audio.currentTime + 0.1);
    };

    // The bytes typed and not read yet, as the terminal sends them (UTF-8).
    const kNoByteYet = -2;  // the program's kNoByteYet (src/console/backend.h)
    const encoder = new TextEncoder();
    let typed = [];
    let typedRead = 0;
    let wakeReader = null;
    let running = false;
    // A new run takes no keys for a moment after it starts: a second press of the key that
    // started it (a double press, a key held down) belongs to the end screen.
    const kStartGuardMs = 500;
    let guardedUntil = 0;  // performance.now() until which keys are not taken; 0 once it has passed

    // Most keys are one ASCII character, its own byte: the encoder is left for the rest.
    const pushTyped = data => {
        for (let i = 0; i < data.length; ++i) {
            const unit = data.charCodeAt(i);
            if (unit >= 0x80) {
                for (const byte of encoder.encode(data.slice(i))) {  // a paste may be long: no spread
                    typed.push(byte);
                }
                return;
            }
            typed.push(unit);
        }
    };

    // Every key and text typed, by any means, comes here as the terminal would send it.
    const takeInput = data => {
        if (!running) {
            if (data.includes('\r')) {
                newRun();
            }
            return;
        }
        if (guardedUntil !== 0) {
            if (performance.now() < guardedUntil) {
                return;
            }
            guardedUntil = 0;
        }
        pushTyped(data);
        if (wakeReader) {
            wakeReader();  // the program goes on in this very event, up to its next wait
        }
    };
    terminal.onData(takeInput);

    // A phone's own keyboard types through input events rather than keys: text, a line break, a
    // deletion, each with no key of its own (or one named "Unidentified", code 229, as Android
    // sends). The terminal takes keys and composed text (composition events, as Android and iOS
    // keyboards compose words); any other input into its textarea is taken here as the keys it
    // stands for, and kept out of the textarea, so the terminal never sends it again. A key the
    // terminal has answered itself is left alone (in screen reader mode it lets the key's text
    // into the textarea, for the reader to echo).
    const kInputAsKeys = {
        insertText: event => event.data,
        insertLineBreak: () => '\r',
        insertParagraph: () => '\r',
        deleteContentBackward: () => '\x7f',
        deleteWordBackward: () => '\x17',  // Ctrl-W
        deleteContentForward: () => '\x1b[3~',  // Delete
    };
    // Whether the terminal has answered the key being pressed (sent what it types): the key's
    // own text is then not taken again from its input event. Told by the terminal itself, as a
    // listener of keys of its own on the way of every key would cost each key's screen time.
    let keyAnswered = false;
    terminal.onKey(() => { keyAnswered = true; });
    terminal.element.addEventListener('keyup', () => { keyAnswered = false; }, true);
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
    // The terminal sends a composition's text just after the composition ends (a timeout of 0).
    let compositionEnding = false;
    textarea.addEventListener('compositionend', () => {
        compositionEnding = true;
        setTimeout(() => { compositionEnding = false; }, 0);
    });

    // On a touch screen without a keyboard: a row of keys under the terminal that plays the
    // whole game, and a key that opens the device's own keyboard. Taps elsewhere focus the
    // terminal without opening that keyboard. A key pressed on a physical keyboard hides the
    // row; a touch shows it again.
    const touchKeys = document.getElementById('touch-keys');
    const touchScreen = matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
    const openDeviceKeyboard = () => {
        textarea.blur();
        textarea.inputMode = 'text';  // focused again in this mode, the device's keyboard opens
    };
    // Each key: its label, the bytes it types or what it does, and its name for screen readers.
    const kTouchKeys = [
        ['1', '1'], ['2', '2'], ['3', '3'], ['4', '4'], ['5', '5'],
        ['6', '6'], ['7', '7'], ['8', '8'], ['9', '9'], ['0', '0'],
        ['⌫', '\x7f', 'Backspace'], ['Enter', '\r', 'Enter'],
        ['⌨', openDeviceKeyboard, 'Klawiatura | Keyboard'],
    ];
    for (const [label, action, name] of kTouchKeys) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = label;
        button.dataset.key = label;
        if (name) {
            button.setAttribute('aria-label', name);
        }
        button.addEventListener('click', () => {
            if (typeof action === 'function') {
                action();
            } else {
                takeInput(action);
            }
            terminal.focus();
        });
        touchKeys.append(button);
    }
    // The keys never take the focus from the terminal.
    touchKeys.addEventListener('pointerdown', event => event.preventDefault());
    const showTouchKeys = shown => {
        if (touchKeys.hidden === shown) {
            touchKeys.hidden = !shown;
            fitTerminal();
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
        touchKeys.hidden = false;
    }

    // A click or tap anywhere gives the terminal the focus (but on the page's own controls),
    // and on the end screen starts a new run.
    document.addEventListener('click', event => {
        if (event.target.closest('button, a, input, select')) {
            return;
        }
        if (!running && !failed) {
            newRun();
        }
        terminal.focus();
    });

    // Screen readers: the terminal's screen reader mode (its rows and a live region of what it
    // writes), switched by the button before it and remembered. Shift+Tab leaves the terminal
    // for the button (Tab goes to the game, as on a console).
    const screenReaderSwitch = document.getElementById('screen-reader');
    const showScreenReaderState = () => {
        screenReaderSwitch.setAttribute('aria-pressed', String(terminal.options.screenReaderMode));
    };
    screenReaderSwitch.addEventListener('click', () => {
        terminal.options.screenReaderMode = !terminal.options.screenReaderMode;
        settings.write(kScreenReaderSetting, terminal.options.screenReaderMode ? 'on' : 'off');
        showScreenReaderState();
    });
    showScreenReaderState();
    terminal.attachCustomKeyEventHandler(event => !(event.key === 'Tab' && event.shiftKey));

    // Once, the page says that records will not be kept.
    const notice = document.getElementById('notice');
    const recordsNotKept = () => {
        if (!notice.hasChildNodes()) {
            notice.replaceChildren(...bothLanguages(kTexts.recordsNotKept));
            fitTerminal();
        }
    };
    const storage = window.kestroScoreStorage(recordsNotKept);

    const takeTypedByte = () => {
        if (typedRead === typed.length) {
            return kNoByteYet;
        }
        const byte = typed[typedRead++];
        if (typedRead === typed.length) {
            typed = [];
            typedRead = 0;
        }
        return byte;
    };

    // Hands received the next typed byte, or kNoByteYet once timeoutMs have passed (never if it
    // is negative). A byte typed while the program was drawing, just before it waited, is handed
    // over at once.
    const waitTypedByte = (timeoutMs, received) => {
        if (typedRead < typed.length) {
            received(takeTypedByte());
            return;
        }
        const timer = timeoutMs < 0 ? null : setTimeout(() => {
            wakeReader = null;
            received(kNoByteYet);
        }, timeoutMs);
        wakeReader = () => {
            if (timer !== null) {
                clearTimeout(timer);
            }
            wakeReader = null;
            received(takeTypedByte());
        };
    };

    // What the program shows comes as a view of its memory, good for the call only: it is copied
    // into a buffer of the page's own, kept from screen to screen (a new buffer for every screen
    // would cost each key more time than the copy). The program waits until a screen is drawn
    // before it shows the next, so the terminal is done with the buffer by then. A bell rung with
    // the text is sounded once the terminal has it (after a key, the terminal has drawn it by
    // then), so the bell never holds up the screen.
    let shown = new Uint8Array(0);
    const show = (bytes, bell, drawn) => {
        if (shown.length < bytes.length) {
            shown = new Uint8Array(2 * bytes.length);
        }
        shown.set(bytes);
        terminal.write(shown.subarray(0, bytes.length), drawn);
        if (bell) {
            beep();
        }
    };

    const kestroPage = {
        terminal,
        show,
        takeTypedByte,
        waitTypedByte,
        displayWidth,
        storage,
        ended() {
            running = false;
            wakeReader = null;
            terminal.write('\x1b[0m\r\n\r\nKoniec gry | The game has ended.\r\n' +
                           'Enter lub klik: nowa gra | Enter or a click: a new game');
        },
    };

    // The browser tests read the screen and the widths through these.
    window.kestroTerminal = terminal;
    window.kestroPage = kestroPage;

    // The game's code, compiled once for every run of the page (so each run starts at once, and
    // never mixes with a newer kestro.wasm the browser may have fetched meanwhile).
    const compiled = (async () => {
        const response = await fetch('kestro.wasm', { credentials: 'same-origin' });
        if (!response.ok) {
            throw new Error(`kestro.wasm: HTTP ${response.status}`);
        }
        return WebAssembly.compile(await response.arrayBuffer());
    })();
    const instantiateWasm = (imports, received) => {
        compiled
            .then(module => WebAssembly.instantiate(module, imports)
                .then(instance => received(instance, module)))
            .catch(error => {
                console.error(error);
                fail(kTexts.notLoaded('kestro.wasm'));
            });
        return {};  // the exports come later, through received
    };

    // Every run is a new instance of the program, started as the program starts on a console:
    // a fresh screen and nothing typed yet; the score file is the one the browser keeps.
    let runs = 0;
    function newRun() {
        terminal.reset();
        typed = [];
        typedRead = 0;
        running = true;
        guardedUntil = runs++ === 0 ? 0 : performance.now() + kStartGuardMs;
        createKestro({
            kestroPage,
            instantiateWasm,
            onAbort: () => fail(kTexts.notLoaded('kestro.wasm')),
        }).catch(() => fail(kTexts.notLoaded('kestro.wasm')));
    }

    fitTerminal();
    window.addEventListener('resize', fitTerminal);
    terminal.focus();
    newRun();

    // Offline play: a service worker keeps the page's files (browsers give service workers only
    // to secure pages; elsewhere the page loads from the network as ever).
    if ('serviceWorker' in navigator) {
        navigator.serviceWorker.register('service-worker.js').catch(error => {
            console.warn('offline play is off:', error);
        });
    }
})();

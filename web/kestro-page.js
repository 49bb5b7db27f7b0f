// The page around the game: the terminal the game runs on, the bytes typed into it, the bell,
// and a new run of the game once one has ended.
'use strict';

(() => {
    const terminal = new Terminal({ cols: 80, rows: 25, convertEol: true, scrollback: 1000 });
    terminal.open(document.getElementById('terminal'));
    terminal.focus();
    window.kestroTerminal = terminal;  // the browser tests read the screen through it

    // The bell: a short beep, once the page has been clicked or typed into (before that,
    // browsers keep a page silent).
    let audio = null;
    const allowSound = () => {
        audio = audio || new AudioContext();
        if (audio.state === 'suspended') {
            audio.resume();
        }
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
    // Sounded once the text around the bell is drawn, so the bell never holds up the screen.
    terminal.onBell(() => setTimeout(beep, 0));

    // The bytes typed and not read yet, as the terminal sends them (UTF-8).
    const kNoByteYet = -2;  // the program's kNoByteYet (src/console/backend.h)
    const encoder = new TextEncoder();
    let typed = [];
    let typedRead = 0;
    let wakeReader = null;
    let running = false;

    terminal.onData(data => {
        if (!running) {
            if (data.includes('\r')) {
                newRun();
            }
            return;
        }
        for (const byte of encoder.encode(data)) {  // a paste may be long: no spread
            typed.push(byte);
        }
        if (wakeReader) {
            wakeReader();
        }
    });
    terminal.element.addEventListener('click', () => {
        if (!running) {
            newRun();
        }
    });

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

    const waitTypedByte = timeoutMs => new Promise(resolve => {
        let timer = null;
        wakeReader = () => {
            clearTimeout(timer);
            wakeReader = null;
            resolve(takeTypedByte());
        };
        if (timeoutMs >= 0) {
            timer = setTimeout(() => {
                wakeReader = null;
                resolve(kNoByteYet);
            }, timeoutMs);
        }
    });

    const page = {
        terminal,
        show: bytes => new Promise(drawn => terminal.write(bytes, drawn)),
        takeTypedByte,
        waitTypedByte,
        ended() {
            running = false;
            wakeReader = null;
            terminal.write('\x1b[0m\r\n\r\nKoniec gry | The game has ended.\r\n' +
                           'Enter lub klik: nowa gra | Enter or a click: a new game');
        },
    };

    // Every run is a new instance of the program, started as the program starts on a console:
    // a fresh screen and nothing typed yet; the score file is the one the browser keeps.
    function newRun() {
        terminal.reset();
        typed = [];
        typedRead = 0;
        running = true;
        createKestro({ kestroPage: page });
    }

    newRun();
})();

// Screen readers: with the reader support on (the switch first on the page, remembered), what
// the game shows is told as it comes, one entry of a log (a live region) for each piece of the
// screen the game shows at once, in the order shown: whole lines of text, without the escape
// sequences that colour and place it, without the box art (rules, box sides) and the clues on
// it, each half of a bilingual line marked in its language. The words the game has for the
// reader alone (a pause waits for Enter) are entries too. An entry that only echoes the keys
// just typed is left out, as screen readers say typed keys themselves. Switched on, it tells
// the screen showing.

const kSetting = 'kestro-screen-reader';
const kEntriesKept = 50;
// The wait after the switch is pressed, for its own "pressed" to be said first.
const kAfterSwitchSaid = 300;

const setting = {
    read() {
        try {
            return localStorage.getItem(kSetting);
        } catch {
            return null;  // storage refused: the default
        }
    },
    write(value) {
        try {
            localStorage.setItem(kSetting, value);
        } catch {
            // storage refused: the choice lasts as long as the page
        }
    },
};

// Words the program has for the reader alone, in its own operating system command (see
// web_backend.h): a line of their own, after the screen's.
const kReaderWords = /\x1b\]7700;([^\x07]*)\x07/g;
// Escape sequences (CSI, other ESC sequences) and controls other than line ends.
const kNotText = /\x1b\[[0-?]*[ -/]*[@-~]|\x1b[ -/]*[0-~]|[\x00-\x09\x0b\x0c\x0e-\x1f\x7f]/g;
// A rule of the box art, with whatever clue stands on it ("1/5/7", "eggs!", "good!"): the
// whole line goes. A box's "||" sides and the "~~" around a signature go, the words stay.
const kRule = /---|===/;
const kMarks = /\|\||~~/g;
// A menu entry's number without its dot ("1. POLSKI" told "1 POLSKI"): a screen reader stops
// at it as at a sentence's end, which made a menu a second and a half longer.
const kNumbersDot = /^(\d+)\. /;
// A bilingual line is two halves apart by "|": each is told in its own language, the bar not at
// all. The Polish half comes first but on these lines, whose first half is English.
const kEnglishFirst = /^(SELECT|\d (YES|NO))$/;

// The lines of text a piece of terminal output holds, as a reader should hear them.
export const linesToRead = output => output.replace(kReaderWords, '\n$1\n').replace(kNotText, '').split(/\r\n|\r|\n/)
    .filter(line => !kRule.test(line))
    .map(line => line.replace(kMarks, ' ').replace(/\s+/g, ' ').trim().replace(kNumbersDot, '$1 '))
    .filter(line => /[\p{L}\p{N}]/u.test(line));

// A line as its parts, each with its language: [{ text, lang }].
export const partsToRead = (line, polish) => {
    const halves = line.split('|').map(half => half.trim());
    if (halves.length !== 2 || !halves[0] || !halves[1]) {
        return [{ text: line, lang: polish ? 'pl' : 'en' }];
    }
    const englishFirst = kEnglishFirst.test(halves[0]);
    return [{ text: halves[0], lang: englishFirst ? 'en' : 'pl' }, { text: halves[1], lang: englishFirst ? 'pl' : 'en' }];
};

// The browser's own keys, left to the browser while the game has the focus: reload (F5,
// Ctrl+R, Ctrl+F5), full screen (F11), the developer tools (F12, Ctrl+Shift+I/J/C), closing or
// opening a tab or window (Ctrl+W, Ctrl+T, Ctrl+N, Ctrl+Shift+T/N/W, Ctrl+Tab), find (Ctrl+F),
// print (Ctrl+P), the zoom (Ctrl with +, - or 0), the address bar (Ctrl+L, Alt+D). Every other
// key, F1-F4 and F6-F10 too, goes to the game.
export const isBrowsersKey = event => {
    const ctrl = event.ctrlKey || event.metaKey;
    const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
    return ['F5', 'F11', 'F12'].includes(key)
        || (ctrl && ['r', 'w', 't', 'n', 'f', 'p', 'l', '+', '=', '-', '0', 'Tab', 'PageUp', 'PageDown'].includes(key))
        || (ctrl && event.shiftKey && ['i', 'j', 'c'].includes(key))
        || (event.altKey && !ctrl && ['d', 'Home', 'ArrowLeft', 'ArrowRight'].includes(key));
};

// lastTyped() gives the text of the last key typed.
export const createReader = (terminal, lastTyped) => {
    const button = document.getElementById('screen-reader');
    const log = document.getElementById('reader');
    const decoder = new TextDecoder();
    let on = setting.read() === 'on';

    // One element for each announcement, its lines in it in order, so that the screen reader
    // gets them as one text, in the order shown (the lines of separate elements come to it in
    // no fixed order).
    const announce = (lines, polish) => {
        const entry = document.createElement('p');
        entry.lang = polish ? 'pl' : 'en';
        lines.forEach((line, n) => {
            if (n > 0) {
                entry.append(document.createElement('br'));
            }
            partsToRead(line, polish).forEach(({ text, lang }, part) => {
                if (part > 0) {
                    entry.append(', ');
                }
                const span = document.createElement('span');
                span.lang = lang;
                span.textContent = text;
                entry.append(span);
            });
        });
        log.append(entry);
        while (log.childElementCount > kEntriesKept) {
            log.firstElementChild.remove();
        }
    };

    // What the terminal shows now, told as one announcement.
    const announceScreen = () => {
        const buffer = terminal.buffer.active;
        const rows = [];
        for (let row = 0; row < terminal.rows; row++) {
            rows.push(buffer.getLine(buffer.viewportY + row)?.translateToString(true) ?? '');
        }
        const lines = linesToRead(rows.join('\n'));
        if (lines.length > 0) {
            announce(lines, false);
        }
    };

    const showState = () => {
        button.setAttribute('aria-pressed', String(on));
        log.hidden = !on;
    };
    button.addEventListener('click', () => {
        on = !on;
        setting.write(on ? 'on' : 'off');
        showState();
        if (on) {
            // After the switch's own "pressed": the screen the player has come to.
            setTimeout(announceScreen, kAfterSwitchSaid);
        }
    });
    showState();
    // Shift+Tab leaves the terminal for the page's controls (Tab itself goes to the game), and
    // the browser's own keys are the browser's.
    terminal.attachCustomKeyEventHandler(event => !(event.key === 'Tab' && event.shiftKey) && !isBrowsersKey(event));

    const tell = (output, polish) => {
        const lines = linesToRead(output);
        if (lines.length === 0 || (lines.length === 1 && !/[\r\n]/.test(output) && lines[0] === lastTyped().trim())) {
            return;
        }
        announce(lines, polish);
    };

    return {
        // The bytes the program shows (UTF-8), Polish or not.
        showing(bytes, polish) {
            if (on) {
                tell(decoder.decode(bytes, { stream: true }), polish);
            }
        },
        // Text the page itself writes on the terminal.
        writing(text) {
            if (on) {
                tell(text, false);
            }
        },
    };
};

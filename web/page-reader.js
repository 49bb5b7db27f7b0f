// Screen readers: with the reader support on (the switch first on the page, remembered), what
// the game shows is told as it comes, one entry of a log (a live region) for each piece of the
// screen the game shows at once, in the order shown: whole lines of text, without the escape
// sequences that colour and place it, without the box art (runs of "=", "-", "|") around the
// menu's entries, and marked as Polish where the game says it is. An entry that only echoes the
// keys just typed is left out, as screen readers say typed keys themselves.

const kSetting = 'kestro-screen-reader';
const kEntriesKept = 50;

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

// Escape sequences (CSI, other ESC sequences) and controls other than line ends.
const kNotText = /\x1b\[[0-?]*[ -/]*[@-~]|\x1b[ -/]*[0-~]|[\x00-\x09\x0b\x0c\x0e-\x1f\x7f]/g;
const kBoxArt = /[=|-]{2,}/g;

// The lines of text a piece of terminal output holds, as a reader should hear them.
export const linesToRead = output => output.replace(kNotText, '').split(/\r\n|\r|\n/)
    .map(line => line.replace(kBoxArt, ' ').replace(/\s+/g, ' ').trim())
    .filter(line => /[\p{L}\p{N}]/u.test(line));

// lastTyped() gives the text of the last key typed.
export const createReader = (terminal, lastTyped) => {
    const button = document.getElementById('screen-reader');
    const log = document.getElementById('reader');
    const decoder = new TextDecoder();
    let on = setting.read() === 'on';

    const showState = () => {
        button.setAttribute('aria-pressed', String(on));
        log.hidden = !on;
    };
    button.addEventListener('click', () => {
        on = !on;
        setting.write(on ? 'on' : 'off');
        showState();
    });
    showState();
    // Shift+Tab leaves the terminal for the page's controls (Tab itself goes to the game).
    terminal.attachCustomKeyEventHandler(event => !(event.key === 'Tab' && event.shiftKey));

    const tell = (output, polish) => {
        const lines = linesToRead(output);
        if (lines.length === 0 || (lines.length === 1 && !/[\r\n]/.test(output) && lines[0] === lastTyped().trim())) {
            return;
        }
        const entry = document.createElement('div');
        entry.lang = polish ? 'pl' : 'en';
        for (const line of lines) {
            const paragraph = document.createElement('p');
            paragraph.textContent = line;
            entry.append(paragraph);
        }
        log.append(entry);
        while (log.childElementCount > kEntriesKept) {
            log.firstElementChild.remove();
        }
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

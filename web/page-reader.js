// Screen readers: the terminal's screen reader mode (its rows and a live region of what it
// writes), switched by the button before it and remembered. Shift+Tab leaves the terminal for
// the button (Tab goes to the game, as on a console).

const kSetting = 'kestro-screen-reader';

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

// Whether the player turned the reader support on, on an earlier visit.
export const readerWanted = () => setting.read() === 'on';

export const switchReader = terminal => {
    const button = document.getElementById('screen-reader');
    const showState = () => button.setAttribute('aria-pressed', String(terminal.options.screenReaderMode));
    button.addEventListener('click', () => {
        terminal.options.screenReaderMode = !terminal.options.screenReaderMode;
        setting.write(terminal.options.screenReaderMode ? 'on' : 'off');
        showState();
    });
    showState();
    terminal.attachCustomKeyEventHandler(event => !(event.key === 'Tab' && event.shiftKey));
};

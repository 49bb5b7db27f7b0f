// The terminal the game runs on (xterm.js), in a console's colours, measuring characters by the
// Unicode 11 widths the game's line editor asks for, and sized to the window.

// A console's sixteen colours (ANSI order: black, red, green, yellow, blue, magenta, cyan, white,
// then the bright ones), each in its console hue, the dark ones and bright blue lifted towards
// white or full strength until they read at 4.5:1 or more on the black background
// (web/test/layout.test.mjs computes it).
const kPalette = {
    background: '#000000', foreground: '#c0c0c0', cursor: '#c0c0c0', cursorAccent: '#000000',
    selectionBackground: '#808080',
    black: '#000000', red: '#d24646', green: '#009900', yellow: '#808000',
    blue: '#6464f0', magenta: '#d200d2', cyan: '#008c8c', white: '#c0c0c0',
    brightBlack: '#808080', brightRed: '#ff0000', brightGreen: '#00ff00', brightYellow: '#ffff00',
    brightBlue: '#7878ff', brightMagenta: '#ff00ff', brightCyan: '#00ffff', brightWhite: '#ffffff',
};

// The Unicode 11 widths, as the addon gives them to a terminal: kept here too, so that the page
// can tell the game how many columns the terminal gives a character.
const unicode11Widths = () => {
    let widths = null;
    new Unicode11Addon.Unicode11Addon().activate({ unicode: { register: provider => { widths = provider; } } });
    return widths;
};

// Opens the terminal in the element, and resolves to { terminal, displayWidth, fit }.
export const openTerminal = (element, { screenReaderMode }) => {
    const terminal = new Terminal({
        cols: 80,
        rows: 25,
        convertEol: true,
        scrollback: 0,  // the game's screen only: a clear leaves nothing to scroll back to
        theme: kPalette,
        fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, "Courier New", monospace',
        allowProposedApi: true,  // for terminal.unicode
        screenReaderMode,
    });
    // With nothing to scroll back to, the terminal would send the wheel to the game as arrow
    // keys (invalid keys at a menu): the wheel scrolls the page instead.
    terminal.attachCustomWheelEventHandler(() => false);
    const widths = unicode11Widths();
    terminal.unicode.register(widths);
    terminal.unicode.activeVersion = widths.version;
    terminal.open(element);

    // How many columns the terminal gives a character: the game's line editor asks, so that it
    // moves and draws as the terminal does.
    const displayWidth = codePoint => widths.wcwidth(codePoint);

    // The font is sized so that the whole terminal fits the window (80 columns across, and the
    // rows with the page's bar and keys as far as they fit), but never smaller than the size
    // that fits 80 columns into 320 CSS pixels: below that the page scrolls.
    const kNarrowestWindow = 320;
    const kLargestFont = 32;
    const page = document.getElementById('page');
    const screenElement = terminal.element.querySelector('.xterm-screen');
    const frameWidth = () => {
        const style = getComputedStyle(element);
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
    const fit = () => {
        const frame = frameWidth();
        smallestFont = smallestFont || largestFontFitting(kNarrowestWindow - frame, Infinity);
        const width = document.documentElement.clientWidth - frame;
        const outside = page.getBoundingClientRect().height - screenElement.getBoundingClientRect().height;
        const height = window.innerHeight - outside;
        const size = Math.max(smallestFont, largestFontFitting(width, Math.max(height, 1)));
        screenBox(size);
    };

    return { terminal, displayWidth, fit };
};

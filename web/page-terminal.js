// The terminal the game runs on (xterm.js), in a console's colours, measuring characters by the
// Unicode 11 widths the game's line editor asks for, and as large as the window lets it be.

// A console's sixteen colours (ANSI order: black, red, green, yellow, blue, magenta, cyan, white,
// then the bright ones), each in its console hue, the dark ones and bright blue lifted towards
// white or full strength until they read at 4.5:1 or more on the black background
// (web/test/layout.test.mjs computes it). Selected text is black on the light grey, whatever its
// colour.
const kPalette = {
    background: '#000000', foreground: '#c0c0c0', cursor: '#c0c0c0', cursorAccent: '#000000',
    selectionBackground: '#c0c0c0', selectionForeground: '#000000', selectionInactiveBackground: '#c0c0c0',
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

// The bounds of the font's size, in CSS px (see the fit below).
const kSmallestFont = 12;
const kLargestFont = 32;
// The screen the font is fitted to, where the window has room for it: the game's widest line
// (the board's message when there are no records) and its 25 rows.
const kWidestLine = 84;
const kScreenRows = 25;
// Where a screen is taller than the terminal, the rows above it are kept to scroll back to (the
// game's clear erases them, so this only bounds a long run of lines).
const kScrollback = 1000;

// Resolves in a task of its own: the browser paints and answers between the page's start's
// parts, instead of after one long task.
export const nextTask = () => new Promise(resolve => setTimeout(resolve, 0));

// Opens the terminal in the element (the frame, in its stage), fitted to the stage at once and
// whenever that changes, and resolves to { terminal, displayWidth }; resized() is called after
// each change of the terminal's columns or rows. Made, opened and fitted in three tasks.
export const openTerminal = async (element, resized) => {
    const terminal = new Terminal({
        cols: kWidestLine,
        rows: kScreenRows,
        // Where the fit below leaves it on a phone, so the first fit there measures and draws
        // the screen once.
        fontSize: kSmallestFont,
        convertEol: true,
        scrollback: kScrollback,
        theme: kPalette,
        fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, "Courier New", monospace',
        allowProposedApi: true,  // for terminal.unicode
    });
    const widths = unicode11Widths();
    terminal.unicode.register(widths);
    terminal.unicode.activeVersion = widths.version;
    await nextTask();
    terminal.open(element);

    // How many columns the terminal gives a character: the game's line editor asks, so that it
    // moves and draws as the terminal does.
    const displayWidth = codePoint => widths.wcwidth(codePoint);

    // The terminal is as large as the stage holds, as a terminal window is: the font is the
    // largest (up to 32 px, in quarter pixels) that shows the game's widest line and 25 rows
    // there, but never smaller than 12 px, so that a phone's text stays legible; the columns
    // (at most the widest line's) and the rows are then those that fit, and the game wraps its
    // lines to them. The font is found from the cells' size at the font it has, as they grow
    // with the font; once more a quarter pixel smaller if rounding made it too large. The
    // scrollbar, where it takes room (not on a phone), has its own beside the screen.
    const stage = element.parentElement;
    const screenElement = terminal.element.querySelector('.xterm-screen');
    const viewport = terminal.element.querySelector('.xterm-viewport');
    const scrollbar = viewport.offsetWidth - viewport.clientWidth;
    terminal.element.style.paddingRight = `${scrollbar}px`;
    const measureCell = () => {
        const box = screenElement.getBoundingClientRect();
        return { width: box.width / terminal.cols, height: box.height / terminal.rows };
    };
    const fit = () => {
        const border = element.offsetWidth - element.clientWidth;
        const room = { width: stage.clientWidth - border - scrollbar, height: stage.clientHeight - border };
        const fontFor = cell => Math.floor(4 * terminal.options.fontSize *
            Math.min(room.width / (kWidestLine * cell.width), room.height / (kScreenRows * cell.height))) / 4;
        const clamped = size => Math.min(kLargestFont, Math.max(kSmallestFont, size));
        let cell = measureCell();
        let size = clamped(fontFor(cell));
        for (let tries = 0; tries < 2 && size !== terminal.options.fontSize; ++tries) {
            terminal.options.fontSize = size;
            cell = measureCell();
            if ((kWidestLine * cell.width > room.width || kScreenRows * cell.height > room.height) && size > kSmallestFont) {
                size = clamped(size - 0.25);
            }
        }
        const columns = Math.max(1, Math.min(kWidestLine, Math.floor(room.width / cell.width + 0.01)));
        const rows = Math.max(1, Math.floor(room.height / cell.height + 0.01));
        if (columns !== terminal.cols || rows !== terminal.rows) {
            terminal.resize(columns, rows);
            resized();
        }
    };

    // The stage changes with the window, the page's bar and keys; the screen with the font, which
    // the terminal may measure again on its own. Each change refits once, in the frame it comes
    // in, however many resize events it brings.
    const observer = new ResizeObserver(() => fit());
    observer.observe(stage);
    observer.observe(screenElement);

    // Fitted in a task of its own too, the frame hidden until then: it shows at its size from
    // the first, and nothing around it moves.
    element.style.visibility = 'hidden';
    await nextTask();
    fit();
    element.style.visibility = '';
    return { terminal, displayWidth };
};

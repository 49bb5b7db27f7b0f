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

const kFontFamily = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, "Courier New", monospace';

// The terminal is as large as the stage holds, as a terminal window is: the font is the largest
// (up to 32 px, in quarter pixels) that shows the game's widest line and 25 rows in the room, but
// never smaller than 12 px, so that a phone's text stays legible; the columns (at most the widest
// line's) and the rows are then those that fit, and the game wraps its lines to them. The font is
// found from the cell's size at the font given, as cells grow with the font; once more a quarter
// pixel smaller if rounding made it too large. cellAt(fontSize) measures the cell at a font.
// Returns { fontSize, columns, rows }.
const fitToRoom = (room, fontSize, cellAt) => {
    const fontFor = cell => Math.floor(4 * fontSize *
        Math.min(room.width / (kWidestLine * cell.width), room.height / (kScreenRows * cell.height))) / 4;
    const clamped = size => Math.min(kLargestFont, Math.max(kSmallestFont, size));
    let cell = cellAt(fontSize);
    let size = clamped(fontFor(cell));
    for (let tries = 0; tries < 2 && size !== fontSize; ++tries) {
        fontSize = size;
        cell = cellAt(fontSize);
        if ((kWidestLine * cell.width > room.width || kScreenRows * cell.height > room.height) && size > kSmallestFont) {
            size = clamped(size - 0.25);
        }
    }
    return {
        fontSize,
        columns: Math.max(1, Math.min(kWidestLine, Math.floor(room.width / cell.width + 0.01))),
        rows: Math.max(1, Math.floor(room.height / cell.height + 0.01)),
    };
};

// The cell's size at a font, in CSS px, as the terminal will draw it before it is open: xterm.js
// measures a 'W' of the font on a canvas (where the browser has OffscreenCanvas, else it measures
// in the page and this returns null), rounds its height up to device pixels, and sizes its screen
// for its columns and rows in whole CSS px.
const cellOnCanvas = () => {
    if (typeof OffscreenCanvas !== 'function') {
        return null;
    }
    const context = new OffscreenCanvas(1, 1).getContext('2d');
    const pixels = window.devicePixelRatio || 1;
    return fontSize => {
        context.font = `${fontSize}px ${kFontFamily}`;
        const metrics = context.measureText('W');
        const rowPixels = Math.ceil((metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent) * pixels);
        return {
            width: Math.round(metrics.width * kWidestLine) / kWidestLine,
            height: Math.round(rowPixels * kScreenRows / pixels) / kScreenRows,
        };
    };
};

// The width a vertical scrollbar takes beside an element's content here (0 where scrollbars
// overlay the content, as on phones).
const scrollbarWidth = () => {
    const probe = document.createElement('div');
    probe.style.cssText = 'position: absolute; visibility: hidden; width: 100px; height: 10px; overflow-y: scroll';
    document.body.append(probe);
    const width = probe.offsetWidth - probe.clientWidth;
    probe.remove();
    return width;
};

// Makes the terminal for the element (the frame, in its stage) and returns { terminal,
// displayWidth, open }: open() opens it in the element, fitted to the stage at once and whenever
// that changes; resized() is called after each change of the terminal's columns or rows. It is
// made at the size it will fit, reckoned from the stage and the font before it opens, so that the
// program can start at that size before the terminal opens, and opening draws it once at that
// size (the fit after it finds nothing to change).
export const makeTerminal = (element, resized) => {
    const stage = element.parentElement;
    const scrollbar = scrollbarWidth();
    // The frame is not laid out while empty (index.html): its border is read from its style.
    const frameStyle = getComputedStyle(element);
    const frameBorder = {
        width: parseFloat(frameStyle.borderLeftWidth) + parseFloat(frameStyle.borderRightWidth),
        height: parseFloat(frameStyle.borderTopWidth) + parseFloat(frameStyle.borderBottomWidth),
    };
    const room = () => ({
        width: stage.clientWidth - frameBorder.width - scrollbar,
        height: stage.clientHeight - frameBorder.height,
    });
    const canvasCell = cellOnCanvas();
    const reckoned = canvasCell ? fitToRoom(room(), kSmallestFont, canvasCell)
        : { fontSize: kSmallestFont, columns: kWidestLine, rows: kScreenRows };

    const terminal = new Terminal({
        cols: reckoned.columns,
        rows: reckoned.rows,
        fontSize: reckoned.fontSize,
        convertEol: true,
        scrollback: kScrollback,
        theme: kPalette,
        fontFamily: kFontFamily,
        allowProposedApi: true,  // for terminal.unicode
    });
    const widths = unicode11Widths();
    terminal.unicode.register(widths);
    terminal.unicode.activeVersion = widths.version;
    // How many columns the terminal gives a character: the game's line editor asks, so that it
    // moves and draws as the terminal does.
    const displayWidth = codePoint => widths.wcwidth(codePoint);
    return { terminal, displayWidth, open: () => openAndFit(terminal, element, resized, room, scrollbar) };
};

// Opens the terminal in its element, fitted to the room the stage gives it from now on.
const openAndFit = (terminal, element, resized, room, scrollbar) => {
    terminal.open(element);

    // Fitted from the cells the terminal draws, at the font it has. The scrollbar, where it takes
    // room (not on a phone), has its own beside the screen.
    const screenElement = terminal.element.querySelector('.xterm-screen');
    terminal.element.style.paddingRight = `${scrollbar}px`;
    const measureCell = () => {
        const box = screenElement.getBoundingClientRect();
        return { width: box.width / terminal.cols, height: box.height / terminal.rows };
    };
    const cellAt = fontSize => {
        if (fontSize !== terminal.options.fontSize) {
            terminal.options.fontSize = fontSize;
        }
        return measureCell();
    };
    const fit = () => {
        const { columns, rows } = fitToRoom(room(), terminal.options.fontSize, cellAt);
        if (columns !== terminal.cols || rows !== terminal.rows) {
            terminal.resize(columns, rows);
            resized();
        }
    };

    // The stage changes with the window, the page's bar and keys; the screen with the font, which
    // the terminal may measure again on its own. Each change refits once, in the frame it comes
    // in, however many resize events it brings; the first comes before the open terminal is first
    // painted, so it shows at its fitted size from the first, and nothing around it moves.
    const observer = new ResizeObserver(() => fit());
    observer.observe(stage);
    observer.observe(screenElement);
};

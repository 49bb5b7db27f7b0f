// The terminal the game runs on (xterm.js), in a console's colours, measuring characters by the
// Unicode 11 widths the game's line editor asks for, and sized to the window.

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

// Resolves in a task of its own: the browser paints and answers between the page's start's
// parts, instead of after one long task.
export const nextTask = () => new Promise(resolve => setTimeout(resolve, 0));

// Opens the terminal in the element (the frame, in its stage), fitted to the stage at once and
// whenever that changes, and resolves to { terminal, displayWidth, follow() (the frame to the
// text, after the screen changed) }. Made, opened and fitted in three tasks.
export const openTerminal = async element => {
    const terminal = new Terminal({
        cols: 80,
        rows: 25,
        // Where the fit below leaves it on a phone, so the first fit there changes nothing and
        // the screen is measured and drawn once.
        fontSize: kSmallestFont,
        convertEol: true,
        scrollback: 0,  // the game's screen only: a clear leaves nothing to scroll back to
        theme: kPalette,
        fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, "Courier New", monospace',
        allowProposedApi: true,  // for terminal.unicode
    });
    // With nothing to scroll back to, the terminal would send the wheel to the game as arrow
    // keys (invalid keys at a menu): it never reaches the game.
    terminal.attachCustomWheelEventHandler(() => false);
    const widths = unicode11Widths();
    terminal.unicode.register(widths);
    terminal.unicode.activeVersion = widths.version;
    await nextTask();
    terminal.open(element);

    // How many columns the terminal gives a character: the game's line editor asks, so that it
    // moves and draws as the terminal does.
    const displayWidth = codePoint => widths.wcwidth(codePoint);

    // The font is the largest (up to 32 px, in quarter pixels) that shows the whole screen in
    // the stage, but never smaller than 12 px, so that a phone's text stays legible: where the
    // stage is smaller than the screen, the frame shows the part of it the game's text is on
    // (see follow). The font is found from the screen's size at the font it has, as the screen
    // grows with the font; once more a quarter pixel smaller if rounding made it too large.
    const stage = element.parentElement;
    const screenElement = terminal.element.querySelector('.xterm-screen');
    let cell = { width: 0, height: 0 };
    let shown = { columns: terminal.cols, rows: terminal.rows };  // what the frame has room for
    const measureCell = () => {
        const box = screenElement.getBoundingClientRect();
        cell = { width: box.width / terminal.cols, height: box.height / terminal.rows };
        return box;
    };
    const fit = () => {
        const border = element.offsetWidth - element.clientWidth;
        const room = { width: stage.clientWidth - border, height: stage.clientHeight - border };
        const fontFor = box => Math.floor(4 * terminal.options.fontSize *
            Math.min(room.width / box.width, room.height / box.height)) / 4;
        const clamped = size => Math.min(kLargestFont, Math.max(kSmallestFont, size));
        let size = clamped(fontFor(measureCell()));
        for (let tries = 0; tries < 2 && size !== terminal.options.fontSize; ++tries) {
            terminal.options.fontSize = size;
            const box = measureCell();
            if ((box.width > room.width || box.height > room.height) && size > kSmallestFont) {
                size = clamped(size - 0.25);
            }
        }
        shown = {
            columns: Math.min(terminal.cols, Math.floor(room.width / cell.width + 0.01)),
            rows: Math.min(terminal.rows, Math.floor(room.height / cell.height + 0.01)),
        };
        follow();
    };
    // Where the frame shows only part of the screen: the part with the text and the cursor on
    // it, moved as little as it takes; if that is more than the frame holds, the cursor and as
    // much of the text before it as fits.
    const offsetAlong = (first, last, cursor, room, whole, now) => {
        let offset;
        if (last < room) {
            offset = 0;
        } else if (last - first < room) {
            offset = Math.min(Math.max(now, last - room + 1), first);
        } else {
            offset = Math.max(Math.min(first, cursor), cursor - room + 1);
        }
        return Math.min(Math.max(offset, 0), whole - room);
    };
    let offset = { column: 0, row: 0 };
    const follow = () => {
        if (shown.columns === terminal.cols && shown.rows === terminal.rows) {
            if (offset.column !== 0 || offset.row !== 0) {
                offset = { column: 0, row: 0 };
                element.scrollTo(0, 0);
            }
            return;
        }
        const buffer = terminal.buffer.active;
        const text = { left: buffer.cursorX, right: buffer.cursorX, top: buffer.cursorY, bottom: buffer.cursorY };
        for (let y = 0; y < terminal.rows; ++y) {
            const line = buffer.getLine(buffer.viewportY + y).translateToString(true);
            const start = line.search(/\S/);
            if (start >= 0) {
                text.left = Math.min(text.left, start);
                text.right = Math.max(text.right, line.length - 1);
                text.top = Math.min(text.top, y);
                text.bottom = Math.max(text.bottom, y);
            }
        }
        offset = {
            column: offsetAlong(text.left, text.right, buffer.cursorX, shown.columns, terminal.cols, offset.column),
            row: offsetAlong(text.top, text.bottom, buffer.cursorY, shown.rows, terminal.rows, offset.row),
        };
        element.scrollTo(offset.column * cell.width, offset.row * cell.height);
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
    return { terminal, displayWidth, follow };
};

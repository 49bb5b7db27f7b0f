// The page and the program (kestro.js, kestro.wasm), each run of it a new instance.
//
// What the program calls on the page: each run is handed, as Module.kestroPage, the object
// made here, and src/platform/web/web_backend.cpp and score_file_use.cpp call nothing else of
// the page:
//   show(bytes, bell, drawn, polish, repainted)   the bytes (UTF-8 terminal output, a view of
//                                 the program's memory good for the call only) onto the terminal,
//                                 the bell sounded with them if bell, Polish text if polish, the
//                                 screen painted again at a new size if repainted; drawn() once
//                                 the terminal has them
//   takeTypedByte()               a typed byte waiting, or -2 (kNoByteYet) if none is
//   waitTypedByte(ms, line, received)   received(byte) with the next typed byte, with -2 once ms
//                                 have passed (never if ms is negative), or with -3 once the
//                                 terminal's size changes; line: a line is being edited
//   sleep(ms, woken)              woken(0) once ms have passed, or woken(-3) once the terminal's
//                                 size changes
//   columns(), rows()             the terminal's size
//   displayWidth(codePoint)       the columns (0, 1 or 2) the terminal gives a character
//   storage                       the score file's storage: { usable (a promise of a boolean),
//                                 takeTurn(), endTurn() (promises), notKept() }
//                                 (kestro-storage.js)
//   ended(status)                 the run is over; the program never goes on after it
// What the page calls on the program: createKestro(settings) of kestro.js starts a run, with
// the page's object above and the compiled kestro.wasm in its settings.
import { beep } from './page-bell.js';
import { failToLoad } from './page-texts.js';

const kEndScreen = '\r\n\r\nKoniec gry | The game has ended.\r\n' +
                   'Enter lub klik: nowa gra | Enter or a click: a new game';

// Returns { page, newRun }: the object the program is handed, and a way to start a run. The
// terminal is opened (opening()) with the first text the program shows, just before it is parsed
// onto the screen, so that the terminal shows it from its first frame.
export const connectProgram = ({ terminal, displayWidth, reader, typedQueue, storage, opening }) => {
    let unopened = opening;
    // What the program shows comes as a view of its memory, good for the call only: it is copied
    // into a buffer of the page's own, kept from screen to screen (a new buffer for every screen
    // would cost each key more time than the copy). The program waits until a screen is drawn
    // before it shows the next, so the terminal is done with the buffer by then. Output brings
    // the screen back from its scrollback, as on a terminal that scrolls on output (xterm's
    // default), and a clear that erased the scrollback leaves it nowhere else. A bell rung with
    // the text is sounded once the terminal has it (after a key, the terminal has drawn it by
    // then), so the bell never holds up the screen. The reader support reads the text after it is
    // written, so that it never holds up the screen either: after a key the terminal has drawn it
    // by then, and the program goes on only once this returns, so the view is still good.
    let shown = new Uint8Array(0);
    const show = (bytes, bell, drawn, polish, repainted) => {
        if (shown.length < bytes.length) {
            shown = new Uint8Array(2 * bytes.length);
        }
        shown.set(bytes);
        terminal.write(shown.subarray(0, bytes.length), () => {
            if (unopened) {
                unopened();
                unopened = null;
            }
            terminal.scrollToBottom();
            drawn();
        });
        if (!repainted) {
            reader.showing(bytes, polish);  // a repaint tells nothing new
        }
        if (bell) {
            beep();
        }
    };

    const page = {
        show,
        takeTypedByte: typedQueue.takeTypedByte,
        waitTypedByte: typedQueue.waitTypedByte,
        sleep: typedQueue.sleep,
        columns: () => terminal.cols,
        rows: () => terminal.rows,
        displayWidth,
        storage,
        ended() {
            typedQueue.endRun();
            terminal.write(kEndScreen, () => terminal.scrollToBottom());
            reader.writing(kEndScreen);
        },
    };

    // The game's code, compiled once for every run of the page (so each run starts at once, and
    // never mixes with a newer kestro.wasm the browser may have fetched meanwhile), from the
    // page's first moment (index.html).
    const compiled = window.kestroGameCode;
    const instantiateWasm = (imports, received) => {
        compiled
            .then(module => WebAssembly.instantiate(module, imports)
                .then(instance => received(instance, module)))
            .catch(error => {
                console.error(error);
                failToLoad('kestro.wasm');
            });
        return {};  // the exports come later, through received
    };

    // Every run is a new instance of the program, started as the program starts on a console:
    // a fresh screen and nothing typed yet; the score file is the one the browser keeps.
    let runs = 0;
    const newRun = () => {
        const again = runs++ > 0;
        if (again) {
            terminal.reset();  // the first run has the fresh terminal the page opened
        }
        typedQueue.startRun(again);
        createKestro({
            kestroPage: page,
            instantiateWasm,
            onAbort: () => failToLoad('kestro.wasm'),
        }).catch(() => failToLoad('kestro.wasm'));
    };
    return { page, newRun };
};

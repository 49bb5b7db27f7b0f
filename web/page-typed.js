// The bytes typed and not read yet by the game, as the terminal sends them (UTF-8), from every
// way of typing: the terminal's own keys, a phone's keyboard, the on-screen keys; and the game's
// waits for them and for time, which a change of the terminal's size ends early, so that the game
// paints its screen again at once.

const kNoByteYet = -2;  // the program's kNoByteYet (src/console/backend.h)
const kSizeChanged = -3;  // the web backend's kSizeChanged
// A new run takes no keys for a moment after it starts: a second press of the key that started
// it (a double press, a key held down) belongs to the end screen.
const kStartGuardMs = 500;

// onEndScreenEnter is called for an Enter typed while no run is going on; awaiting(what) each time
// what the game waits for changes: 'line' (Enter, a line being typed), 'key' (a menu's key) or
// null (a pause, the game busy, no run).
export const createTypedQueue = (onEndScreenEnter, awaiting) => {
    const encoder = new TextEncoder();
    let typed = [];
    let typedRead = 0;
    let wakeReader = null;
    let running = false;
    let guardedUntil = 0;  // performance.now() until which keys are not taken; 0 once it has passed
    let lastTyped = '';
    let sizeChanged = false;  // since the game last heard of it
    let wakeSleeper = null;
    let awaited = null;
    const nowAwaiting = what => {
        if (what !== awaited) {
            awaited = what;
            awaiting(what);
        }
    };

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
        lastTyped = data;
        if (!running) {
            if (data.includes('\r')) {
                onEndScreenEnter();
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
            wakeReader(false);  // the program goes on in this very event, up to its next wait
        }
    };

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
    // is negative), or kSizeChanged once the terminal's size changes. A byte typed while the
    // program was drawing, just before it waited, is handed over at once, and so is a change of
    // size meanwhile. line tells whether a line is being edited.
    const waitTypedByte = (timeoutMs, line, received) => {
        nowAwaiting(line ? 'line' : 'key');
        if (typedRead < typed.length) {
            received(takeTypedByte());
            return;
        }
        if (sizeChanged) {
            sizeChanged = false;
            received(kSizeChanged);
            return;
        }
        const timer = timeoutMs < 0 ? null : setTimeout(() => {
            wakeReader = null;
            received(kNoByteYet);
        }, timeoutMs);
        wakeReader = changed => {
            if (timer !== null) {
                clearTimeout(timer);
            }
            wakeReader = null;
            received(changed ? kSizeChanged : takeTypedByte());
        };
    };

    // Hands woken 0 once milliseconds have passed, or kSizeChanged as soon as the terminal's size
    // changes.
    const sleep = (milliseconds, woken) => {
        nowAwaiting(null);
        if (sizeChanged) {
            sizeChanged = false;
            woken(kSizeChanged);
            return;
        }
        const timer = setTimeout(() => {
            wakeSleeper = null;
            woken(0);
        }, milliseconds);
        wakeSleeper = () => {
            clearTimeout(timer);
            wakeSleeper = null;
            woken(kSizeChanged);
        };
    };

    // The terminal has a new size: a wait going on ends now, or the next one at once.
    const changeSize = () => {
        if (!running) {
            return;
        }
        if (wakeReader) {
            wakeReader(true);
        } else if (wakeSleeper) {
            wakeSleeper();
        } else {
            sizeChanged = true;
        }
    };

    return {
        takeInput,
        takeTypedByte,
        waitTypedByte,
        sleep,
        changeSize,
        running: () => running,
        lastTyped: () => lastTyped,
        // A run starts with nothing typed; guarded, it takes no keys for a moment.
        startRun(guarded) {
            typed = [];
            typedRead = 0;
            running = true;
            sizeChanged = false;  // the new run reads the size it starts at
            guardedUntil = guarded ? performance.now() + kStartGuardMs : 0;
        },
        endRun() {
            running = false;
            wakeReader = null;
            wakeSleeper = null;
            nowAwaiting(null);
        },
    };
};

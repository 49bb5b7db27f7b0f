// The bytes typed and not read yet by the game, as the terminal sends them (UTF-8), from every
// way of typing: the terminal's own keys, a phone's keyboard, the on-screen keys.

const kNoByteYet = -2;  // the program's kNoByteYet (src/console/backend.h)
// A new run takes no keys for a moment after it starts: a second press of the key that started
// it (a double press, a key held down) belongs to the end screen.
const kStartGuardMs = 500;

// onEndScreenEnter is called for an Enter typed while no run is going on.
export const createTypedQueue = onEndScreenEnter => {
    const encoder = new TextEncoder();
    let typed = [];
    let typedRead = 0;
    let wakeReader = null;
    let running = false;
    let guardedUntil = 0;  // performance.now() until which keys are not taken; 0 once it has passed
    let lastTyped = '';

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
            wakeReader();  // the program goes on in this very event, up to its next wait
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
    // is negative). A byte typed while the program was drawing, just before it waited, is handed
    // over at once.
    const waitTypedByte = (timeoutMs, received) => {
        if (typedRead < typed.length) {
            received(takeTypedByte());
            return;
        }
        const timer = timeoutMs < 0 ? null : setTimeout(() => {
            wakeReader = null;
            received(kNoByteYet);
        }, timeoutMs);
        wakeReader = () => {
            if (timer !== null) {
                clearTimeout(timer);
            }
            wakeReader = null;
            received(takeTypedByte());
        };
    };

    return {
        takeInput,
        takeTypedByte,
        waitTypedByte,
        running: () => running,
        lastTyped: () => lastTyped,
        // A run starts with nothing typed; guarded, it takes no keys for a moment.
        startRun(guarded) {
            typed = [];
            typedRead = 0;
            running = true;
            guardedUntil = guarded ? performance.now() + kStartGuardMs : 0;
        },
        endRun() {
            running = false;
            wakeReader = null;
        },
    };
};

#include "platform/web/web_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <emscripten.h>

#include "console/ansi_sequences.h"
#include "console/text.h"

// The page hands each run of the program an object `kestroPage` (web/page-program.js says what
// it offers); these functions are the program's side of it.

// The two waits of every key (the screen drawn, the next byte typed) hand the page a callback
// rather than a promise: the terminal draws what a key brings in that key's own event, so the
// program goes on at once, without a turn of the event loop in between (and when the callback
// comes before the call returns, without suspending at all). The pause waits the same way, so
// that a change of the terminal's size ends it early. All three are named in the link's
// ASYNCIFY_IMPORTS (this folder's CMakeLists.txt), as they may suspend the program.

// clang-format off: the bodies below are JavaScript
// Shows the bytes on the terminal (Polish text, or not), sounds the bell if it was rung with them,
// and returns once the terminal has drawn them; repainted says they paint the screen again at a
// new size and so tell nothing new. The page is handed a view of the program's memory, which it
// copies at once.
EM_JS(void, kestro_show, (const char* text, int size, bool bell, bool polish, bool repainted), {
    return Asyncify.handleSleep(drawn =>
        Module.kestroPage.show(HEAPU8.subarray(text, text + size), bell, drawn, polish, repainted));
});

// A typed byte that is already waiting, or -2 if none is.
EM_JS(int, kestro_typed_byte_waiting, (), {
    return Module.kestroPage.takeTypedByte();
});

// Waits for a typed byte for at most timeoutMs (forever if negative), for a line being edited or
// for a key: the byte, -2 if none came, or -3 if the terminal's size changed first.
EM_JS(int, kestro_wait_typed_byte, (int timeoutMs, bool line), {
    return Asyncify.handleSleep(received => Module.kestroPage.waitTypedByte(timeoutMs, line, received));
});

// How many columns the page's terminal gives the character (its own unicode rules).
EM_JS(int, kestro_display_width, (int codePoint), {
    return Module.kestroPage.displayWidth(codePoint);
});

EM_JS(int, kestro_columns, (), {
    return Module.kestroPage.columns();
});

EM_JS(int, kestro_rows, (), {
    return Module.kestroPage.rows();
});

// Waits milliseconds: 0 once they have passed, or -3 as soon as the terminal's size changes.
EM_JS(int, kestro_sleep, (int milliseconds), {
    return Asyncify.handleSleep(woken => Module.kestroPage.sleep(milliseconds, woken));
});

// Tells the page this run is over and never returns: the page starts the next run in a new
// instance of the program, and this one is dropped where it stands.
EM_ASYNC_JS(void, kestro_end_run, (int status), {
    Module.kestroPage.ended(status);
    await new Promise(() => {});
});
// clang-format on

namespace kestro::io {

namespace {

// What the page's waits give back when the terminal's size changed before they ended.
constexpr int kSizeChanged = -3;

int terminalDisplayWidth(char32_t codePoint)
{
    return kestro_display_width(static_cast<int>(codePoint));
}

// Milliseconds left until the deadline (on emscripten_get_now's clock), at least 0.
int millisecondsUntil(double deadline)
{
    return static_cast<int>(std::ceil(std::max(0.0, deadline - emscripten_get_now())));
}

}  // namespace

WebBackend::WebBackend() : columns_(kestro_columns()), rows_(kestro_rows())
{
    text::setWidthRule(&terminalDisplayWidth);  // the line editor measures as the terminal draws
    screen_.setWidth(columns_);
}

void WebBackend::write(std::string_view text)
{
    screenCleared_ = false;
    pending_.append(text);
    screen_.write(text);
    if (pending_.size() >= kOutputChunk) {
        flush();
    }
}

void WebBackend::flush()
{
    if (!pending_.empty() || bellRung_) {
        kestro_show(pending_.data(), static_cast<int>(pending_.size()), bellRung_, polish_, false);
        pending_.clear();
        bellRung_ = false;
    }
}

void WebBackend::takeNewSize()
{
    columns_ = kestro_columns();
    rows_ = kestro_rows();
    screen_.setWidth(columns_);
    // However the terminal moved its rows, the screen painted again at the new size shows what
    // it showed before, the rows a short screen has no room for scrolled back above it. What was
    // pending is in the repaint, but for the line's echo, which is drawn again below.
    std::string repaint(kClearScreen);
    repaint.append(screen_.repaint());
    pending_.clear();
    kestro_show(repaint.data(), static_cast<int>(repaint.size()), false, polish_, true);
    screenCleared_ = false;
    if (typed_.editing()) {
        typed_.redraw(columns_, rows_);
    }
}

void WebBackend::bell()
{
    // Not a BEL for the terminal to parse: the page sounds the bell with the text it is shown with.
    bellRung_ = true;
}

void WebBackend::setAttribute(int attribute)
{
    // A clear after it fills the screen with its background.
    screenCleared_ = false;
    const std::string sequence = sgrForAttribute(attribute);
    pending_.append(sequence);
    screen_.setColour(sequence);
}

void WebBackend::clearScreen()
{
    // Menus often clear a screen just cleared (with a bell, which is no output, in between): the
    // terminal would only erase an empty screen again, so it is spared that. As on a terminal, the
    // rows scrolled off above the screen stay in the scrollback.
    if (!screenCleared_) {
        pending_.append(kClearScreen);
        screen_.clear();
        screenCleared_ = true;
    }
}

void WebBackend::showsPolish(bool polish)
{
    if (polish != polish_) {
        flush();  // the text so far in the language it was written in
        polish_ = polish;
    }
}

bool WebBackend::tellReader(std::string_view words)
{
    // With the screen's own text, so that the page tells them in one announcement after it.
    write(kReaderWordsStart);
    write(words);
    write(kReaderWordsEnd);
    return true;
}

int WebBackend::waitForTypedByte(int timeoutMs)
{
    const double deadline = emscripten_get_now() + timeoutMs;
    for (;;) {
        const int waiting = takeTypedByte();
        if (waiting != kNoByteYet) {
            return waiting;
        }
        flush();  // everything so far is on the screen before the program waits
        // The page shows what the game waits for: Enter while a line is edited, else a key.
        const int byte = kestro_wait_typed_byte(timeoutMs < 0 ? -1 : millisecondsUntil(deadline), typed_.editing());
        if (byte != kSizeChanged) {
            return byte;
        }
        takeNewSize();
    }
}

std::optional<KeyPress> WebBackend::readKey()
{
    return typed_.readKey();
}

int WebBackend::takeTypedByte()
{
    return kestro_typed_byte_waiting();
}

void WebBackend::showEcho(const std::string& echo)
{
    // Not kept with the screen: the line's drawing is the line editor's, and the line as it
    // stands goes to the screen's record once it is finished.
    if (!echo.empty()) {
        pending_.append(echo);
        screenCleared_ = false;
    }
    if (pending_.size() >= kOutputChunk) {
        flush();
    }
}

bool WebBackend::editLine()
{
    if (!typed_.editLineAfter(screen_.promptLines(), columns_, rows_)) {
        return false;
    }
    // The line as it now stands on the screen, which is not always as typed.
    typed_.showLine([this](std::string_view piece) { screen_.write(piece); });
    screen_.write("\n");
    return true;
}

int WebBackend::readLineByte()
{
    if (!typed_.lineInHand() && !editLine()) {
        return kEndOfInput;
    }
    return typed_.takeLineByte();
}

void WebBackend::pause(int milliseconds)
{
    flush();
    // A change of the terminal's size meanwhile repaints the screen, which then stays for the
    // rest of the pause.
    const double deadline = emscripten_get_now() + milliseconds;
    while (kestro_sleep(millisecondsUntil(deadline)) == kSizeChanged) {
        takeNewSize();
        flush();
    }
}

long long WebBackend::nowSeconds()
{
    return static_cast<long long>(std::time(nullptr));  // the browser's clock
}

void WebBackend::endProcess(int status)
{
    // The page's end screen follows in the terminal's own colours, as a shell's prompt would.
    write(kDefaultColours);
    flush();
    kestro_end_run(status);
    std::abort();  // not reached
}

}  // namespace kestro::io

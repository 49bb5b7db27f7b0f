#include "platform/web/web_backend.h"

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
// comes before the call returns, without suspending at all). Both are named in the link's
// ASYNCIFY_IMPORTS (this folder's CMakeLists.txt), as they may suspend the program.

// clang-format off: the bodies below are JavaScript
// Shows the bytes on the terminal (Polish text, or not), sounds the bell if it was rung with them,
// and returns once the terminal has drawn them. The page is handed a view of the program's memory,
// which it copies at once.
EM_JS(void, kestro_show, (const char* text, int size, bool bell, bool polish), {
    return Asyncify.handleSleep(drawn => Module.kestroPage.show(HEAPU8.subarray(text, text + size), bell, drawn, polish));
});

// A typed byte that is already waiting, or -2 if none is.
EM_JS(int, kestro_typed_byte_waiting, (), {
    return Module.kestroPage.takeTypedByte();
});

// Waits for a typed byte for at most timeoutMs (forever if negative); -2 if none came.
EM_JS(int, kestro_wait_typed_byte, (int timeoutMs), {
    return Asyncify.handleSleep(received => Module.kestroPage.waitTypedByte(timeoutMs, received));
});

EM_JS(int, kestro_cursor_column, (), {
    return Module.kestroPage.cursorColumn();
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

EM_ASYNC_JS(void, kestro_sleep, (int milliseconds), {
    await new Promise(resolve => setTimeout(resolve, milliseconds));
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

int terminalDisplayWidth(char32_t codePoint)
{
    return kestro_display_width(static_cast<int>(codePoint));
}

}  // namespace

WebBackend::WebBackend()
{
    text::setWidthRule(&terminalDisplayWidth);  // the line editor measures as the terminal draws
}

void WebBackend::write(std::string_view text)
{
    screenCleared_ = false;
    pending_.append(text);
    if (pending_.size() >= kOutputChunk) {
        flush();
    }
}

void WebBackend::flush()
{
    if (!pending_.empty() || bellRung_) {
        kestro_show(pending_.data(), static_cast<int>(pending_.size()), bellRung_, polish_);
        pending_.clear();
        bellRung_ = false;
    }
}

void WebBackend::bell()
{
    // Not a BEL for the terminal to parse: the page sounds the bell with the text it is shown with.
    bellRung_ = true;
}

void WebBackend::setAttribute(int attribute)
{
    write(sgrForAttribute(attribute));  // a clear after it fills the screen with its background
}

void WebBackend::clearScreen()
{
    // Menus often clear a screen just cleared (with a bell, which is no output, in between): the
    // terminal would only erase an empty screen again, so it is spared that.
    if (!screenCleared_) {
        write(kClearScreen);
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
    const int waiting = takeTypedByte();
    if (waiting != kNoByteYet) {
        return waiting;
    }
    flush();  // everything so far is on the screen before the program waits
    return kestro_wait_typed_byte(timeoutMs);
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
    write(echo);
}

int WebBackend::readLineByte()
{
    if (!typed_.lineInHand()) {
        flush();  // the cursor's column is read from the terminal
        if (!typed_.editLine(kestro_cursor_column(), kestro_columns(), kestro_rows())) {
            return kEndOfInput;
        }
    }
    return typed_.takeLineByte();
}

void WebBackend::pause(int milliseconds)
{
    flush();
    kestro_sleep(milliseconds);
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

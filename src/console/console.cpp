#include "console/console.h"

#include <cstdlib>
#include <utility>

#include "console/pc_keys.h"
#include "console/plain_lines.h"
#include "console/shown_text.h"

namespace kestro::io {

namespace {

constexpr OutputHandle kStandardOutput = 1;

// What the accessible mode says before a pause that waits for Enter, in the screen's language.
constexpr std::string_view kPressEnterPolish = "Nacisnij Enter";
constexpr std::string_view kPressEnterEnglish = "Press Enter";

Console* installedConsole = nullptr;

}  // namespace

Console::Console(Backend& backend) : backend_(backend), lines_([&backend] { return backend.readLineByte(); }) {}

void Console::write(std::string_view text)
{
    if (accessible_) {
        const std::string plain = plainPiece(text);
        if (!plain.empty()) {
            backend_.write(plain);
            atLineStart_ = plain.back() == '\n';
        }
        return;
    }
    backend_.write(text);
}

void Console::writeLine(std::string_view text)
{
    if (accessible_) {
        const std::optional<std::string> plain = plainLine(text);
        if (!plain) {
            return;
        }
        line_.assign(*plain);
        atLineStart_ = true;
    } else {
        line_.assign(text);
    }  // the screens' own short lines: the buffer's memory is kept for the next
    line_.push_back('\n');
    backend_.write(line_);
}

void Console::writeUntrustedLine(std::string_view text)
{
    // As the line editor shows a typed line, on every platform; not through writeLine's kept
    // buffer, which would keep a long line's memory.
    text::showAsEchoed(text, [this](std::string_view piece) { backend_.write(piece); });
    backend_.write("\n");
}

void Console::bell()
{
    backend_.bell();
}

void Console::showsPolish(bool polish)
{
    polish_ = polish;
    backend_.showsPolish(polish);
}

void Console::clearScreen()
{
    if (accessible_ && !atLineStart_) {
        // Where a clear clears nothing (a pipe, a dumb terminal), the next screen starts a line.
        backend_.write("\n");
    }
    backend_.clearScreen();
    atLineStart_ = true;
}

OutputHandle Console::outputHandle()
{
    return kStandardOutput;
}

void Console::setAttribute(OutputHandle handle, int attribute)
{
    if (handle == kStandardOutput) {
        backend_.setAttribute(attribute);
    }
}

int Console::readKey()
{
    // Keys and lines may come down one byte stream: the key is what follows the line in hand.
    lines_.holdRestOfLine();
    if (secondCode_) {
        const int code = *secondCode_;
        secondCode_.reset();
        return code;
    }
    const std::optional<KeyPress> key = backend_.readKey();
    if (!key) {
        endOfInput();
    }
    if (key->name == KeyName::character) {
        return key->code;
    }
    const PcKeyCodes codes = pcKeyCodes(*key);
    secondCode_ = codes.scanCode;
    return codes.prefix;
}

int Console::readNumber()
{
    if (const auto number = lines_.readNumber()) {
        atLineStart_ = true;
        return *number;
    }
    endOfInput();
}

std::string Console::readWord()
{
    if (auto word = lines_.readWord()) {
        atLineStart_ = true;
        return std::move(*word);
    }
    endOfInput();
}

std::string Console::readLine()
{
    if (auto line = lines_.readLine()) {
        atLineStart_ = true;
        return std::move(*line);
    }
    endOfInput();
}

unsigned char Console::readChar()
{
    if (!lines_.holdsInput()) {
        if (accessible_ && !atLineStart_) {
            backend_.write("\n");
        }
        tellReader(polish_ ? kPressEnterPolish : kPressEnterEnglish);
    }
    if (const auto character = lines_.readChar()) {
        atLineStart_ = true;  // the Enter typed took the cursor to a new line
        return *character;
    }
    endOfInput();
}

void Console::pause(int milliseconds)
{
    backend_.pause(milliseconds);
}

void Console::seeToInterruptions()
{
    backend_.seeToInterruptions();
}

long long Console::nowSeconds()
{
    return backend_.nowSeconds();
}

void Console::exit(int status)
{
    backend_.endProcess(status);
    std::abort();  // not reached: a backend never comes back from ending the process
}

void Console::onEndOfInput(void (*handler)())
{
    endOfInputHandler_ = handler;
}

void Console::useAccessibleMode(bool on)
{
    accessible_ = on;
}

void Console::tellReader(std::string_view line)
{
    if (!backend_.tellReader(line) && accessible_) {
        writeLine(line);
    }
}

void Console::endOfInput()
{
    if (endOfInputHandler_ != nullptr) {
        endOfInputHandler_();
    }
    // The handler is meant not to return; if it does, the input is gone all the same.
    exit(0);
}

}  // namespace kestro::io

namespace kestro {

io::Console& console()
{
    return *io::installedConsole;
}

void installConsole(io::Console& installed)
{
    io::installedConsole = &installed;
}

}  // namespace kestro

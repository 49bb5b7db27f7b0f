// Fuzzes the line editor. Byte 0 gives the terminal's width (1 to 40), byte 1 the length of the
// first prompt, its top bit whether the echo is taken after each byte or only before each
// command, as when text is pasted. The rest are typed, except that 0xFE takes the byte after it
// as a command: the gap after a key press passes (finishSequence), the terminal is resized, the
// screen is repainted up to the line (redraw), or the screen is only looked at. Finished lines
// are read one after another, each after a prompt, so that Up and Down have earlier lines to
// walk. A plain model of the edit (the characters, the cursor, the history) is fed the same key
// presses; every finished line must be the model's, and the echo, fed to a model of the
// terminal's screen, must show the model's line with the cursor in its place, leaving the rows
// above it as they were.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "console/line_editor.h"
#include "screen_model.h"

namespace {

using kestro::io::KeyDecoder;
using kestro::io::KeyName;
using kestro::io::KeyPress;
using kestro::io::LineEditor;
using kestro::test::ScreenModel;

constexpr std::uint8_t kCommand = 0xfe;
constexpr int kWidestTerminal = 40;

// The screen shown when a rule breaks, to see what went wrong.
const ScreenModel* shownScreen = nullptr;

void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "line editor broke a rule: %s\n", what);
        if (shownScreen != nullptr) {
            for (const std::string& row : shownScreen->rows()) {
                std::fprintf(stderr, "|%s|\n", row.c_str());
            }
            std::fprintf(stderr, "cursor at row %d, column %d\n", shownScreen->cursorRow(),
                         shownScreen->cursorColumn());
        }
        std::abort();
    }
}

// The edit as a list of characters, each the bytes typed for it.
struct EditModel {
    using Text = std::vector<std::string>;

    KeyDecoder keys;
    Text line;
    std::size_t cursor = 0;
    std::deque<std::string> history;
    std::size_t historyPosition = 0;
    Text unfinished;
    LineEditor::State state = LineEditor::State::editing;

    void begin()
    {
        keys = KeyDecoder{};
        line.clear();
        cursor = 0;
        historyPosition = history.size();
        unfinished.clear();
        state = LineEditor::State::editing;
    }

    void feed(std::uint8_t byte)
    {
        keys.feed(byte);
        pressKeys();
    }

    void finishSequence()
    {
        keys.finish();
        pressKeys();
    }

    void pressKeys()
    {
        while (state == LineEditor::State::editing) {
            const auto key = keys.nextPress();
            if (!key) {
                return;
            }
            press(*key);
        }
    }

    void press(const KeyPress& key)
    {
        if (key.name != KeyName::character) {
            namedKey(key.name);
            return;
        }
        switch (key.code) {
        case '\r':
        case '\n':
            state = LineEditor::State::finished;
            return;
        case 0x7f:
        case 0x08:
            if (cursor > 0) {
                --cursor;
                line.erase(line.begin() + static_cast<std::ptrdiff_t>(cursor));
            }
            return;
        case 0x01:
            cursor = 0;
            return;
        case 0x05:
            cursor = line.size();
            return;
        case 0x04:
            if (line.empty()) {
                state = LineEditor::State::endOfInput;
            } else {
                namedKey(KeyName::deleteKey);
            }
            return;
        case 0x15:
            line.erase(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(cursor));
            cursor = 0;
            return;
        case 0x17: {
            std::size_t start = cursor;
            while (start > 0 && line[start - 1] == " ") {
                --start;
            }
            while (start > 0 && line[start - 1] != " ") {
                --start;
            }
            line.erase(line.begin() + static_cast<std::ptrdiff_t>(start), line.begin() + static_cast<std::ptrdiff_t>(cursor));
            cursor = start;
            return;
        }
        case 0x1b:
            line.clear();
            cursor = 0;
            return;
        default:
            break;
        }
        const bool unicodeControl = key.text.size() == 2 && key.text[0] == '\xc2' &&
                                    static_cast<unsigned char>(key.text[1]) < 0xa0;
        if (key.code >= 0x20 && !unicodeControl) {
            line.insert(line.begin() + static_cast<std::ptrdiff_t>(cursor), key.text);
            ++cursor;
        }
    }

    void namedKey(KeyName name)
    {
        if (name == KeyName::left && cursor > 0) {
            --cursor;
        } else if (name == KeyName::right && cursor < line.size()) {
            ++cursor;
        } else if (name == KeyName::home) {
            cursor = 0;
        } else if (name == KeyName::end) {
            cursor = line.size();
        } else if (name == KeyName::deleteKey && cursor < line.size()) {
            line.erase(line.begin() + static_cast<std::ptrdiff_t>(cursor));
        } else if (name == KeyName::up && historyPosition > 0) {
            recall(historyPosition - 1);
        } else if (name == KeyName::down && historyPosition < history.size()) {
            recall(historyPosition + 1);
        }
    }

    void recall(std::size_t position)
    {
        if (historyPosition == history.size()) {
            unfinished = line;
        }
        historyPosition = position;
        if (position == history.size()) {
            line = unfinished;
        } else {
            line.clear();
            KeyDecoder characters;
            for (const char byte : history[position]) {
                characters.feed(static_cast<unsigned char>(byte));
            }
            characters.finish();
            while (const auto character = characters.nextPress()) {
                line.push_back(character->text);
            }
        }
        cursor = line.size();
    }

    std::string bytes() const
    {
        std::string all;
        for (const std::string& character : line) {
            all += character;
        }
        return all;
    }

    std::string take()
    {
        const std::string text = bytes();
        if (!text.empty() && (history.empty() || history.back() != text)) {
            history.push_back(text);
            if (history.size() > LineEditor::kHistoryLimit) {
                history.pop_front();
            }
        }
        return text + "\n";
    }
};

std::string shown(const std::string& character)
{
    return character.size() == 1 && static_cast<unsigned char>(character[0]) >= 0x80 ? "?" : character;
}

std::string trimmed(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The editor, its screen and the model, read line after line.
struct Session {
    LineEditor editor;
    EditModel model;
    ScreenModel screen;
    int width;
    int height;
    int lineRow = 0;       // the row the line starts in
    int startColumn = 0;   // the column it starts in
    std::string prompt;    // what stands before it in its row
    std::vector<std::string> above;  // the rows above the line, as they must stay
    int linesRead = 0;
    bool echoEachByte = true;  // or only before each command, as when a burst is pasted

    Session(int width, int height) : screen(width, height), width(width), height(height) { shownScreen = &screen; }
    ~Session() { shownScreen = nullptr; }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Each line is read on a fresh screen, below a row of earlier text, so that the screen
    // stays as tall as one line can need.
    void begin(int promptLength)
    {
        screen = ScreenModel(width, height);
        screen.write("earlier\n");
        prompt = std::string(static_cast<std::size_t>(promptLength % width), '#');
        screen.write(prompt);
        lineRow = screen.cursorRow();
        startColumn = screen.cursorColumn();
        remember();
        editor.begin(startColumn, width);
        model.begin();
    }

    void show(const std::string& echo)
    {
        try {
            screen.write(echo);
        } catch (const ScreenModel::Fault& fault) {
            std::fprintf(stderr, "the screen got %s\n", fault.what());
            check(false, "the echo holds what the screen does not take");
        }
    }

    void remember()
    {
        above.clear();
        for (int r = 0; r < lineRow; ++r) {
            above.push_back(screen.row(r));
        }
    }

    void type(std::uint8_t byte)
    {
        editor.feed(byte);
        model.feed(byte);
        if (echoEachByte || editor.state() != LineEditor::State::editing) {
            show(editor.takeEcho());
        }
        check(editor.state() == model.state, "the line ended, or not, unlike the model's");
        check(editor.awaitingMore() == model.keys.awaitingMore(), "waits for more unlike the model");
        if (editor.state() != LineEditor::State::editing) {
            endLine();
        }
    }

    void finishSequence()
    {
        editor.finishSequence();
        model.finishSequence();
        show(editor.takeEcho());
        check(editor.state() == LineEditor::State::editing, "the gap after a key ended the line");
        checkScreen();
    }

    // What was typed since the echo was last taken is drawn with the rest, in the new width.
    void resize(int newWidth)
    {
        width = newWidth;
        screen.resize(width);
        prompt = prompt.substr(0, std::min(prompt.size(), static_cast<std::size_t>(width)));
        startColumn = std::min(startColumn, width - 1);
        prompt.resize(static_cast<std::size_t>(startColumn));
        remember();
        editor.resize(width);
        show(editor.takeEcho());
        checkScreen();
    }

    // As after a stop and continue: everything before the line is shown again, and the line's
    // rows are blank with the cursor at its start. The editor draws the line again.
    void repaint()
    {
        std::string back;
        if (screen.cursorRow() > lineRow) {
            back += "\x1b[" + std::to_string(screen.cursorRow() - lineRow) + "A";
        }
        back += "\r";
        if (startColumn > 0) {
            back += "\x1b[" + std::to_string(startColumn) + "C";
        }
        back += "\x1b[J";
        show(back);
        editor.redraw();
        show(editor.takeEcho());
        checkScreen();
    }

    // The line's rows show the model's line after the prompt, nothing follows it, and the rows
    // above are untouched.
    void checkRows() const
    {
        for (int r = 0; r < lineRow; ++r) {
            check(screen.row(r) == above[static_cast<std::size_t>(r)], "a row above the line changed");
        }
        std::string row = prompt;
        int rowNumber = lineRow;
        int column = startColumn;
        for (const std::string& character : model.line) {
            row += shown(character);
            if (++column == width) {
                check(screen.row(rowNumber) == trimmed(row), "a row of the line differs from the model's");
                row.clear();
                column = 0;
                ++rowNumber;
            }
        }
        check(screen.row(rowNumber) == trimmed(row), "the last row of the line differs from the model's");
        for (int r = rowNumber + 1; r < screen.usedRows(); ++r) {
            check(screen.row(r).empty(), "text left after the line's end");
        }
        check(!screen.wrapPending(), "the cursor left waiting to wrap");
    }

    int rowOf(std::size_t position) const
    {
        return lineRow + static_cast<int>((static_cast<std::size_t>(startColumn) + position) /
                                          static_cast<std::size_t>(width));
    }

    int columnOf(std::size_t position) const
    {
        return static_cast<int>((static_cast<std::size_t>(startColumn) + position) % static_cast<std::size_t>(width));
    }

    void checkScreen() const
    {
        checkRows();
        check(screen.cursorRow() == rowOf(model.cursor) && screen.cursorColumn() == columnOf(model.cursor),
              "the cursor is not where the model's is");
    }

    void endLine()
    {
        if (editor.state() == LineEditor::State::finished) {
            // Enter shows the whole line and takes the cursor to the start of the row after it
            // (where a line that ends in the last column has already taken it).
            checkRows();
            const std::size_t end = model.line.size();
            const bool endsInLastColumn = end > 0 && columnOf(end) == 0;
            check(screen.cursorColumn() == 0 && screen.cursorRow() == rowOf(end) + (endsInLastColumn ? 0 : 1),
                  "Enter did not leave the cursor at the start of the row below the line");
            check(editor.takeLine() == model.take(), "the finished line differs from the model's");
            check(editor.takeLine().empty(), "a line taken twice");
        } else {
            checkScreen();
        }
        ++linesRead;
        begin(linesRead * 3);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    const int width = 1 + data[0] % kWidestTerminal;
    // Tall enough that nothing scrolls: no line is longer than the input.
    Session session(width, static_cast<int>(size) + 16);
    session.echoEachByte = (data[1] & 0x80) == 0;
    session.begin(data[1]);
    for (std::size_t i = 2; i < size; ++i) {
        if (data[i] != kCommand) {
            session.type(data[i]);
            continue;
        }
        if (++i == size) {
            break;
        }
        switch (data[i] % 4) {
        case 0:
            session.finishSequence();
            break;
        case 1:
            session.resize(1 + (data[i] / 4) % kWidestTerminal);
            break;
        case 2:
            session.repaint();
            break;
        default:
            session.show(session.editor.takeEcho());
            session.checkScreen();
            break;
        }
    }
    session.finishSequence();
    return 0;
}

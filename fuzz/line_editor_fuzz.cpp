// Fuzzes the line editor. Byte 0 gives the terminal's width (1 to 40); byte 1 the length of the
// first prompt (it may be wider than the terminal), its top bit whether the echo is taken after
// each byte or only before each command, as when text is pasted; byte 2 the screen's height in
// its low four bits (0 for a screen tall enough that nothing scrolls, else 1 to 15 rows) and in
// its bit 4 the plain echo, for a terminal that takes no escape sequences. The rest are typed,
// except that 0xFE takes the byte after it as a command: the gap after a key press passes
// (finishSequence), the terminal is resized keeping its rows as xterm does, the screen is painted
// again at a new size up to the line (redraw), or the screen is only looked at. Finished lines
// are read one after another, each after a prompt, so that Up and Down have earlier lines to
// walk. Characters take the columns of the tests' width table.
//
// A plain model of the edit (the line's bytes split into characters from the start, the
// cursor, the history) is fed the same key presses; every finished line must be the model's,
// and the echo, fed to a model of the terminal's screen, must show every row of the screen as
// the model's line laid out by columns has it around the cursor, with the cursor in its place,
// the rows above the line as they were. The plain echo must hold no escape sequence and show,
// after the prompt, a run of the line's characters that holds the cursor and fills the row up
// to its last column but one, and the whole line once finished.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "console/line_editor.h"
#include "console/line_history.h"
#include "console/shown_text.h"
#include "console/text.h"
#include "model_check.h"
#include "screen_model.h"

namespace {

using kestro::io::KeyDecoder;
using kestro::io::KeyName;
using kestro::io::KeyPress;
using kestro::io::LineEditor;
using kestro::io::LineHistory;
using kestro::testing::ScreenModel;
namespace text = kestro::io::text;

constexpr std::uint8_t kCommand = 0xfe;
constexpr int kWidestTerminal = 40;

using kestro::fuzz::check;

// One character as the screen shows it: a character of text and the zero-width ones after it.
struct Character {
    std::size_t start;
    std::size_t end;
    int width;
    std::string shown;
    int marks = 0;             // the zero-width characters it carries
    bool carriesMarks = true;  // false for one past the marks of the character before
};

// The line split from its start: each UTF-8 character, or byte that is none, in turn.
std::vector<Character> charactersOf(const std::string& line, int room)
{
    std::vector<Character> characters;
    for (std::size_t at = 0; at < line.size();) {
        const auto decoded = text::decode(std::string_view(line).substr(at));
        const std::size_t length = decoded ? decoded->length : 1;
        const bool isText = decoded && text::showsAsIs(decoded->codePoint);
        const int width = isText ? text::displayWidth(decoded->codePoint) : 1;
        const std::string bytes = line.substr(at, length);
        if (isText && width == 0 && !characters.empty() && characters.back().carriesMarks &&
            characters.back().marks < text::kMostMarks) {
            characters.back().end += length;
            characters.back().shown += bytes;
            ++characters.back().marks;
        } else if (!isText || width == 0 || width > room) {
            // A mark past the ones a character carries stands alone, carrying none.
            characters.push_back({at, at + length, 1, "?", 0, !(isText && width == 0 && !characters.empty())});
        } else {
            characters.push_back({at, at + length, width, bytes});
        }
        at += length;
    }
    return characters;
}

// The edit as the line's bytes and a cursor at a character's start.
struct EditModel {
    KeyDecoder keys;
    std::string line;
    std::size_t cursor = 0;
    std::deque<std::string> history;
    std::size_t historyPosition = 0;
    std::string unfinished;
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

    std::vector<Character> characters() const { return charactersOf(line, kWidestTerminal); }

    // The first character start at or after position.
    std::size_t boundaryFrom(std::size_t position) const
    {
        for (const Character& character : characters()) {
            if (character.start >= position) {
                return character.start;
            }
        }
        return line.size();
    }

    std::size_t before(std::size_t position) const
    {
        std::size_t start = 0;
        for (const Character& character : characters()) {
            if (character.start < position) {
                start = character.start;
            }
        }
        return start;
    }

    std::size_t after(std::size_t position) const
    {
        for (const Character& character : characters()) {
            if (character.start == position) {
                return character.end;
            }
        }
        return line.size();
    }

    void erase(std::size_t from, std::size_t to)
    {
        if (from >= to) {
            return;
        }
        line.erase(from, to - from);
        if (cursor >= to) {
            cursor -= to - from;
        } else if (cursor > from) {
            cursor = from;
        }
        cursor = boundaryFrom(cursor);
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

    bool spaceBefore(std::size_t position) const
    {
        const std::size_t start = before(position);
        return position - start == 1 && line[start] == ' ';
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
                erase(before(cursor), cursor);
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
            erase(0, cursor);
            return;
        case 0x0b:
            erase(cursor, line.size());
            return;
        case 0x17: {
            std::size_t start = cursor;
            while (start > 0 && spaceBefore(start)) {
                start = before(start);
            }
            while (start > 0 && !spaceBefore(start)) {
                start = before(start);
            }
            erase(start, cursor);
            return;
        }
        case 0x1b:
            erase(0, line.size());
            return;
        default:
            break;
        }
        // Every other character is kept as typed, controls too.
        line.insert(cursor, key.text);
        cursor = boundaryFrom(cursor + key.text.size());
    }

    void namedKey(KeyName name)
    {
        if (name == KeyName::left && cursor > 0) {
            cursor = before(cursor);
        } else if (name == KeyName::right && cursor < line.size()) {
            cursor = after(cursor);
        } else if (name == KeyName::home) {
            cursor = 0;
        } else if (name == KeyName::end) {
            cursor = line.size();
        } else if (name == KeyName::deleteKey && cursor < line.size()) {
            erase(cursor, after(cursor));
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
        line = position == history.size() ? unfinished : history[position];
        cursor = line.size();
    }

    std::string take()
    {
        if (!line.empty() && line.size() <= LineHistory::kLongestLine && (history.empty() || history.back() != line)) {
            history.push_back(line);
            if (history.size() > LineHistory::kMostLines) {
                history.pop_front();
            }
        }
        return line + "\n";
    }
};

std::string trimmed(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The line laid out by columns from its start column: the text of each row, and where the
// cursor stands.
struct Layout {
    std::vector<std::string> rows{""};
    std::size_t cursorRow = 0;
    int cursorColumn = 0;
    int endColumn = 0;
};

Layout layOut(const std::string& line, std::size_t cursor, int startColumn, int width, int room)
{
    Layout layout;
    int column = startColumn;
    bool cursorPlaced = false;
    for (const Character& character : charactersOf(line, room)) {
        if (column + character.width > width) {
            layout.rows.emplace_back();
            column = 0;
        }
        if (character.start == cursor) {
            layout.cursorRow = layout.rows.size() - 1;
            layout.cursorColumn = column;
            cursorPlaced = true;
        }
        layout.rows.back() += character.shown;
        column += character.width;
        if (column == width) {
            layout.rows.emplace_back();
            column = 0;
        }
    }
    layout.endColumn = column;
    if (!cursorPlaced) {
        layout.cursorRow = layout.rows.size() - 1;
        layout.cursorColumn = column;
    }
    return layout;
}

// The editor, its screen and the model, read line after line.
struct Session {
    LineEditor editor;
    EditModel model;
    ScreenModel screen;
    int width;
    int height;
    bool plain;
    std::string prompt;              // as written before the line
    std::vector<std::string> above;  // the rows written before the line's first row
    std::string promptRow;           // what stands in the line's first row before it
    bool promptRowKnown = true;      // false once a resize may have cut or blanked it
    int startColumn = 0;
    int placedColumn = 0;  // as the prompt placed it
    int plainRow = 0;      // the screen row of a plainly echoed line
    int linesRead = 0;
    bool echoEachByte = true;

    Session(int screenWidth, int screenHeight, bool plainEcho)
        : editor(plainEcho ? LineEditor::Echo::plain : LineEditor::Echo::terminal),
          screen(ScreenModel(screenWidth, screenHeight)),
          width(screenWidth),
          height(screenHeight),
          plain(plainEcho)
    {
    }

    // The screen, to see what went wrong when a rule breaks.
    std::string shownScreen() const
    {
        std::string shown;
        for (const std::string& row : screen.rows()) {
            shown += "|" + row + "|\n";
        }
        return shown + "cursor at row " + std::to_string(screen.cursorRow()) + ", column " +
               std::to_string(screen.cursorColumn());
    }

    // The rows written so far, the prompt's last row and the line's start, as the terminal has
    // them after "earlier", a line end and the prompt.
    void paintPrompt()
    {
        screen = ScreenModel(width, height);
        screen.write("earlier\n");
        screen.write(prompt);
        above.clear();
        const int lastRow = screen.cursorRow() - (screen.wrapPending() ? 0 : 1);
        for (int r = 0; r <= lastRow; ++r) {
            above.push_back(screen.row(r));
        }
        if (screen.wrapPending()) {
            promptRow.clear();
            startColumn = 0;
            plainRow = screen.cursorRow() + 1;
        } else {
            promptRow = screen.row(screen.cursorRow());
            promptRow.resize(static_cast<std::size_t>(screen.cursorColumn()), ' ');
            startColumn = screen.cursorColumn();
            plainRow = screen.cursorRow();
        }
        promptRowKnown = true;
        placedColumn = startColumn;
    }

    // Each line is read on a fresh screen, below a row of earlier text.
    void begin(int promptLength)
    {
        prompt =
            std::string(static_cast<std::size_t>(promptLength % (plain ? std::max(width / 2, 1) : 2 * width + 1)), '#');
        paintPrompt();
        editor.beginAfter(prompt, width, height);
        model.begin();
    }

    void show(const std::string& echo)
    {
        check(!plain || echo.find('\x1b') == std::string::npos, "the plain echo holds an escape sequence");
        try {
            screen.write(echo);
        } catch (const ScreenModel::Fault& fault) {
            check(false, std::string("the echo holds what the screen does not take: ") + fault.what());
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
        for (std::string& row : above) {
            row = row.substr(0, std::min(row.size(), static_cast<std::size_t>(width)));
        }
        if (plain) {
            // The editor writes the prompt's last row again, as placed in the new width.
            paintPromptPlacement();
        } else {
            // The line starts in the column it started in, or the last one; a prompt's row cut
            // once is no longer known.
            startColumn = std::min(placedColumn, width - 1);
            promptRowKnown = promptRowKnown && startColumn == placedColumn;
        }
        editor.resize(width, height);
        show(editor.takeEcho());
        checkScreen();
    }

    // The editor writes the prompt's last row again from the row's start, as placed in the new
    // width; where that fills the row, the line goes on in the next.
    void paintPromptPlacement()
    {
        ScreenModel placed = ScreenModel(width, 2 * kWidestTerminal + 4);
        placed.write(prompt);
        if (placed.wrapPending()) {
            above.resize(static_cast<std::size_t>(plainRow));
            above.emplace_back(static_cast<std::size_t>(width), '#');
            ++plainRow;
            startColumn = 0;
            promptRow.clear();
        } else {
            startColumn = placed.cursorColumn();
            promptRow = std::string(static_cast<std::size_t>(startColumn), '#');
        }
    }

    // As after a stop and continue, or a resize the backend paints again for: everything before
    // the line is shown again on a cleared screen of the new size, and the editor draws the line.
    void repaint(int newWidth, int newHeight)
    {
        width = newWidth;
        if (newHeight > 0) {
            height = newHeight;
        }
        paintPrompt();
        editor.redraw(width, height);
        show(editor.takeEcho());
        checkScreen();
    }

    std::string expectedRow(const Layout& layout, long layoutRow) const
    {
        if (layoutRow < 0) {
            const long index = static_cast<long>(above.size()) + layoutRow;
            return index >= 0 ? above[static_cast<std::size_t>(index)] : std::string();
        }
        if (static_cast<std::size_t>(layoutRow) >= layout.rows.size()) {
            return {};
        }
        const std::string& row = layout.rows[static_cast<std::size_t>(layoutRow)];
        return trimmed(layoutRow == 0 ? promptRow + row : row);
    }

    // Every row of the screen is what the model's line laid out shows there, given where the
    // cursor's row is; the rows above the line are the earlier ones.
    void checkRows(const Layout& layout, std::size_t cursorLayoutRow) const
    {
        check(!screen.wrapPending(), "the cursor left waiting to wrap");
        const long offset = static_cast<long>(cursorLayoutRow) - screen.cursorRow();
        for (int y = 0; y < screen.usedRows(); ++y) {
            const long layoutRow = offset + y;
            const std::string shownRow = screen.row(y);
            if (layoutRow == 0 && !promptRowKnown) {
                check(screen.rowFrom(y, startColumn) == trimmed(layout.rows[0]), "the first row of the line differs");
                continue;
            }
            check(shownRow == expectedRow(layout, layoutRow), "a row of the screen differs from the model's");
        }
    }

    void checkScreen() const
    {
        if (plain) {
            checkPlainRow();
            return;
        }
        const Layout layout = layOut(model.line, model.cursor, startColumn, width, width);
        checkRows(layout, layout.cursorRow);
        check(screen.cursorColumn() == layout.cursorColumn, "the cursor is not where the model's is");
    }

    // The plain echo's row: the prompt, then characters of the line from some character on, as
    // many as fit short of the last column, the cursor among them.
    void checkPlainRow() const
    {
        check(screen.cursorRow() == plainRow, "the plain echo left its row");
        const int room = std::max(0, width - startColumn - 1);
        const std::vector<Character> characters = charactersOf(model.line, room);
        const int cursorColumn = screen.cursorColumn() - startColumn;
        check(cursorColumn >= 0 && cursorColumn <= room, "the plain echo's cursor is out of its room");
        // The first character shown: the one that many columns before the cursor.
        std::size_t first = 0;
        while (first < characters.size() && characters[first].start < model.cursor) {
            ++first;
        }
        for (int columns = 0; columns < cursorColumn;) {
            check(first > 0, "the plain echo's cursor is past the line's start");
            --first;
            columns += characters[first].width;
            check(columns <= cursorColumn, "the plain echo's cursor stands inside a character");
        }
        std::string expected = promptRow;
        int total = 0;
        for (std::size_t i = first; i < characters.size() && total + characters[i].width <= room; ++i) {
            expected += characters[i].shown;
            total += characters[i].width;
        }
        // Short of the last column, which the plain echo never writes (a resize may leave text there).
        check(screen.row(plainRow, width - 1) == trimmed(expected), "the plain echo's row differs from the model's");
        for (int r = 0; r < plainRow && static_cast<std::size_t>(r) < above.size(); ++r) {
            check(screen.row(r) == above[static_cast<std::size_t>(r)], "a row above the plain echo changed");
        }
        for (int r = plainRow + 1; r < screen.usedRows(); ++r) {
            check(screen.row(r).empty(), "text below the plain echo");
        }
    }

    void endLine()
    {
        if (editor.state() == LineEditor::State::finished) {
            // Enter shows the whole line and takes the cursor to the start of the row after it
            // (where a line that ends in the last column has already taken it).
            const Layout layout = layOut(model.line, model.line.size(), startColumn, width, width);
            const std::size_t end = layout.rows.size() - 1;
            const bool wrapped =
                model.line.empty() ? startColumn == 0 && promptRow.empty() && !prompt.empty() : layout.endColumn == 0;
            if (plain) {
                // A line that fits in the first row leaves its last column as a resize may have left it.
                const int firstRowColumns = layout.rows.size() > 1 ? width : layout.endColumn;
                for (std::size_t r = 0; r < layout.rows.size(); ++r) {
                    const int y = plainRow + static_cast<int>(r);
                    const std::string shownRow =
                        r == 0 && firstRowColumns < width ? screen.row(y, width - 1) : screen.row(y);
                    check(shownRow == expectedRow(layout, static_cast<long>(r)),
                          "the finished plain line differs from the model's");
                }
                check(screen.cursorRow() == plainRow + static_cast<int>(end) + (wrapped ? 0 : 1),
                      "Enter did not leave the cursor below the plain line");
            } else {
                checkRows(layout, end + (wrapped ? 0 : 1));
            }
            check(screen.cursorColumn() == 0, "Enter did not leave the cursor at a row's start");
            check(editor.takeLine() == model.take(), "the finished line differs from the model's");
            check(editor.takeLine().empty(), "a line taken twice");
        } else {
            checkScreen();
        }
        ++linesRead;
        begin(linesRead * 3);
    }
};

// Types the input into the session, carrying out its commands.
void play(Session& session, const std::uint8_t* data, std::size_t size)
{
    session.echoEachByte = (data[1] & 0x80) == 0;
    session.begin(data[1] & 0x7f);
    for (std::size_t i = 3; i < size; ++i) {
        if (data[i] != kCommand) {
            session.type(data[i]);
            continue;
        }
        if (++i == size) {
            break;
        }
        const int newWidth = 1 + (data[i] / 4) % kWidestTerminal;
        switch (data[i] % 4) {
        case 0:
            session.finishSequence();
            break;
        case 1:
            session.resize(newWidth);
            break;
        case 2:
            session.repaint(newWidth, session.plain || (data[2] & 0x0f) == 0 ? 0 : 1 + (data[i] / 4) % 15);
            break;
        default:
            session.show(session.editor.takeEcho());
            session.checkScreen();
            break;
        }
    }
    session.finishSequence();
}

}  // namespace

void kestro::fuzz::checkLineEditor(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) {
        return;
    }
    text::setWidthRule(kestro::testing::tableColumns);
    const int width = 1 + data[0] % kWidestTerminal;
    const bool plain = (data[2] & 0x10) != 0;
    // Tall enough that nothing scrolls, unless a height is given: no line is longer than the
    // input. The plain echo stays in its row, on a screen of any height.
    const int tall = static_cast<int>(size) + 2 * kWidestTerminal + 16;
    const int height = plain || (data[2] & 0x0f) == 0 ? tall : data[2] & 0x0f;
    Session session(width, height, plain);
    try {
        play(session, data, size);
    } catch (const kestro::fuzz::RuleBroken& broken) {
        throw kestro::fuzz::RuleBroken(std::string(broken.what()) + "\n" + session.shownScreen());
    }
}

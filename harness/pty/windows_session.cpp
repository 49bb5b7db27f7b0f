// Plays the Windows build as a player at a terminal meets it: under wine on a pseudo-terminal of
// its own, wine's console between the two, with the console probe
// (tests/platform/windows/wine_session/) around kestro.exe. Sessions, each in a fresh folder:
//   - an English easy game won by halving, with a nick of Polish letters and a CJK character
//     typed at the console; the board shows it, score.txt holds it in UTF-8 with CR LF; the exit;
//   - Ctrl-C typed during a guess, which ends the game with STATUS_CONTROL_C_EXIT;
//   - a fault of the program's own (an uncaught exception, an abort, a crash), in ABNORMAL_END,
//     a program on the game's console backend that ends so;
//   - the window resized (the probe puts the change into the console's input) during the main
//     menu and during the nick's line, and after a guess: the screen painted again, the typed
//     guess with it, and the game going on;
//   - every way out of ABNORMAL_END (its end, Ctrl-C, the faults, a stack overflow among them) on
//     each way to its own screen:
//     the terminal's own screen by escape sequences, which wine's console passes to the terminal
//     (and keeps as text in its buffer), and a screen buffer of its own; quick edit off meanwhile.
// After each, the probe must find the console as it was before kestro.exe started: the user's
// screen buffer shown, its text and colours, its cursor and the input's mode.
//
//   kestro_windows_session WINE PROBE KESTRO ABNORMAL_END     (the last three: Windows programs)

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "expected_screens.h"
#include "player.h"
#include "pty_process.h"
#include "temporary_folder.h"

namespace {

using namespace kestro::testing;
using namespace std::chrono_literals;

// Wine's console draws the screen on the terminal in its own way, with its own escape sequences:
// texts are looked for in that, as they are, and keys are typed ahead into the console's input.
bool atOnce(DrivenProgram& /*program*/)
{
    return true;
}
std::string asIs(std::string_view text)
{
    return std::string(text);
}
const Connection kWineConsole{"WineConsole", true, "\r", atOnce, asIs};

const std::string kMenuTop = "SELECT | WYBIERZ";
const std::string kAsItWas = "kestro_console_probe: the console is as it was";
const std::string kWrittenAfter = ", with text written after";
// The status Windows gives a program that Ctrl-C ends, STATUS_CONTROL_C_EXIT, as the probe says it.
const std::string kEndedByCtrlC = "the program ended with status 3221225786";

// Text as wine's console drew it, its rows joined again: without its escape sequences (ESC [,
// parameters, a final letter) and line ends, so that a report wrapped at the terminal's edge
// reads whole.
std::string rowsJoined(std::string_view drawn)
{
    std::string text;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i] == '\x1b' && i + 1 < drawn.size() && drawn[i + 1] == '[') {
            i += 2;
            while (i < drawn.size() && !std::isalpha(static_cast<unsigned char>(drawn[i]))) {
                ++i;
            }
        } else if (drawn[i] != '\r' && drawn[i] != '\n') {
            text.push_back(drawn[i]);
        }
    }
    return text;
}

// True if the probe's report, after from, says Ctrl-C's status.
bool endedByCtrlC(const std::string& output, std::size_t from)
{
    const std::size_t report = output.find("kestro_console_probe: ", from);
    return report != std::string::npos &&
           rowsJoined(std::string_view(output).substr(report)).find(kEndedByCtrlC) != std::string::npos;
}

// A Windows program's path as wine takes it: on its drive Z:, the whole file system.
std::string windowsPath(const std::string& path)
{
    std::string windows = "Z:" + std::filesystem::absolute(path).string();
    for (char& c : windows) {
        if (c == '/') {
            c = '\\';
        }
    }
    return windows;
}

class Session {
public:
    Session(const std::vector<std::string>& command, const char* name) : name_(name), game_(command, folder_.path())
    {
        game_.resize(80, 25);
    }

    bool waitFor(const std::string& text, std::chrono::milliseconds timeout = 30s)
    {
        const auto end = game_.waitFor(text, timeout, from_);
        if (end) {
            from_ = *end;
        }
        return end.has_value();
    }

    // The probe's last word, once the program and the probe have ended: the console as it was,
    // and with nothing written after the user's text unless a message is expected there.
    bool endsWithTheConsoleAsItWas(bool messageAfter = false)
    {
        game_.waitForExit(30s);
        const std::string& output = game_.output();
        const std::size_t report = output.find(kAsItWas, from_);
        return report != std::string::npos && (messageAfter || output.find(kWrittenAfter, report) == std::string::npos);
    }

    int failed(const std::string& what) const
    {
        const std::string& output = game_.output();
        const std::size_t tail = output.size() > 1500 ? output.size() - 1500 : 0;
        std::fprintf(stderr, "kestro_windows_session: %s: %s; the last output:\n%s\n", name_, what.c_str(),
                     output.substr(tail).c_str());
        return 1;
    }

    TemporaryFolder folder_;
    const char* name_;
    PtyProcess game_;
    std::size_t from_ = 0;
};

// From the start to the first prompt of a game of the variant: what did not come, or nothing.
std::string startAGame(Session& session, const Variant& variant)
{
    if (!session.waitFor(kMenuTop, 60s)) {
        return "no main menu";
    }
    session.game_.send(std::string(1, variant.languageKey) + std::string(1, variant.levelKey));
    return session.waitFor(variant.prompt(1)) ? "" : "no first prompt";
}

int playAGameWithAUnicodeNick(const std::vector<std::string>& command)
{
    Session session(command, "the game with a nick in Polish and Chinese");
    DrivenProgram& game = session.game_;
    const Variant& variant = englishEasy();
    // The first start of a Windows program under wine may take a while.
    if (!session.waitFor(kMenuTop, 60s)) {
        return session.failed("no main menu");
    }
    game.send(std::string(1, variant.languageKey));
    if (!session.waitFor("CHOICE OF DIFFICULTY LEVEL")) {
        return session.failed("no English menu");
    }
    game.send(std::string(1, variant.levelKey));
    const auto played = playByHalving(game, variant, kWineConsole, session.from_);
    if (!played) {
        return session.failed("the game did not answer as its hints and rules say");
    }
    session.from_ = played->end;
    game.send("\r");
    if (!session.waitFor(variant.nickPrompt)) {
        return session.failed("no nick asked for");
    }
    const std::string nick = "\xc5\x81ukasz \xc5\xbb\xc3\xb3\xc5\x82\xc4\x87 \xe6\xbc\xa2";  // Łukasz Żółć 漢
    const std::string record = nick + ": " + std::to_string(played->guesses.size());
    game.send(nick + "\r\r");
    if (!session.waitFor(kMenuTop)) {
        return session.failed("no main menu after the nick");
    }
    game.send("5");
    if (!session.waitFor(record)) {
        return session.failed("the board did not show \"" + record + "\"");
    }
    game.send("2\r");  // keeps the file
    if (!session.waitFor(kMenuTop)) {
        return session.failed("no main menu after the board");
    }
    game.send("3");
    if (!session.waitFor("Wylaczanie programu...")) {
        return session.failed("no exit routine");
    }
    if (!session.endsWithTheConsoleAsItWas()) {
        return session.failed("the console was not given back as it was");
    }
    const std::string scores = readFile(session.folder_.file("score.txt"));
    if (scores != record + "\r\n") {
        return session.failed("score.txt holds \"" + scores + "\"");
    }
    std::printf("won in %zu attempts; the board showed \"%s\"; score.txt holds it in UTF-8; the console given back\n",
                played->guesses.size(), record.c_str());
    return 0;
}

int pressCtrlCDuringAGuess(const std::vector<std::string>& command)
{
    Session session(command, "Ctrl-C during a guess");
    const Variant& variant = englishEasy();
    if (const std::string missing = startAGame(session, variant); !missing.empty()) {
        return session.failed(missing);
    }
    session.game_.send("5\x03");
    if (!session.endsWithTheConsoleAsItWas()) {
        return session.failed("the console was not given back as it was");
    }
    if (!endedByCtrlC(session.game_.output(), session.from_)) {
        return session.failed("Ctrl-C did not end the game with STATUS_CONTROL_C_EXIT");
    }
    std::printf("Ctrl-C during a guess: the console given back, the status STATUS_CONTROL_C_EXIT\n");
    return 0;
}

// A fault of the program's own, in the program that ends so on the game's backend: what the
// runtime or wine says of it comes after the user's text, on the user's screen.
int endByAFault(const std::vector<std::string>& probe, const std::string& abnormalEnd)
{
    // Wine's debugger, which a crash starts, would write its report over the user's lines.
    const char* overrides = std::getenv("WINEDLLOVERRIDES");
    const std::string before = overrides != nullptr ? overrides : "";
    setenv("WINEDLLOVERRIDES", (before + (before.empty() ? "" : ";") + "winedbg.exe=d").c_str(), 1);
    for (const char* how : {"throw", "abort", "crash"}) {
        std::vector<std::string> command = probe;
        command.push_back(abnormalEnd + " " + how);
        Session session(command, how);
        if (!session.endsWithTheConsoleAsItWas(true)) {
            return session.failed("the console was not given back as it was");
        }
    }
    std::printf("an uncaught exception, an abort and a crash: the console given back\n");
    return 0;
}

// The window resized while the screen waits: the probe is asked for a change of size, and once it
// has taken the request, the screen's text is to be seen again.
bool resizeAndSeeAgain(Session& session, const std::string& text)
{
    const std::string request = session.folder_.file("resize");
    writeFile(request, "");
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::filesystem::exists(request)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        session.game_.collectFor(20ms);
    }
    return session.waitFor(text);
}

int resizeDuringAMenuAndALine(const std::vector<std::string>& game)
{
    Session session(game, "the window resized during a menu and a line");
    const Variant& variant = englishEasy();
    if (!session.waitFor(kMenuTop, 60s)) {
        return session.failed("no main menu");
    }
    if (!resizeAndSeeAgain(session, kMenuTop)) {
        return session.failed("the main menu was not painted again after a resize");
    }
    session.game_.send(std::string(1, variant.languageKey));
    if (!session.waitFor("CHOICE OF DIFFICULTY LEVEL")) {
        return session.failed("no English menu after the resize");
    }
    session.game_.send(std::string(1, variant.levelKey));
    const auto played = playByHalving(session.game_, variant, kWineConsole, session.from_);
    if (!played) {
        return session.failed("the game did not answer as its hints and rules say");
    }
    session.from_ = played->end;
    session.game_.send("\r");
    if (!session.waitFor(variant.nickPrompt)) {
        return session.failed("no nick asked for");
    }
    if (!resizeAndSeeAgain(session, variant.nickPrompt)) {
        return session.failed("the nick's prompt was not painted again after a resize");
    }
    session.game_.send("resized\r\r");
    if (!session.waitFor(kMenuTop)) {
        return session.failed("no main menu after the nick");
    }
    session.game_.send("3");
    if (!session.endsWithTheConsoleAsItWas()) {
        return session.failed("the console was not given back as it was");
    }
    const std::string scores = readFile(session.folder_.file("score.txt"));
    if (scores != "resized: " + std::to_string(played->guesses.size()) + "\r\n") {
        return session.failed("score.txt holds \"" + scores + "\"");
    }
    std::printf("the window resized during the main menu and the nick's line: both painted again, the game went on\n");
    return 0;
}

// A guess typed and answered, then the window resized: the repaint shows the guess again beside
// its prompt, as the console echoed it, and the answer after it.
int resizeAfterAGuess(const std::vector<std::string>& game)
{
    Session session(game, "the window resized after a guess");
    const Variant& variant = englishEasy();
    if (const std::string missing = startAGame(session, variant); !missing.empty()) {
        return session.failed(missing);
    }
    // Out of the range, so that the game goes on whatever its secret.
    session.game_.send("0\r");
    if (!session.waitFor(variant.outOfRange) || !session.waitFor(variant.promptTail)) {
        return session.failed("no answer to a guess out of the range");
    }
    const std::size_t beforeTheResize = session.from_;
    if (!resizeAndSeeAgain(session, variant.prompt(1)) || !session.waitFor(variant.outOfRange)) {
        return session.failed("the guess's prompt and answer were not painted again after a resize");
    }
    const std::string repainted = rowsJoined(std::string_view(session.game_.output()).substr(beforeTheResize));
    if (repainted.find(variant.prompt(1) + "0" + variant.outOfRange) == std::string::npos) {
        return session.failed("the guess was not painted again between its prompt and its answer");
    }
    session.game_.send("\x03");
    if (!session.endsWithTheConsoleAsItWas()) {
        return session.failed("the console was not given back as it was");
    }
    std::printf("the window resized after a guess: the guess and its answer painted again\n");
    return 0;
}

// Every way out, on each way to the program's own screen. By escape sequences, the terminal gets
// the terminal's own screen first and leaves it, in its own colours, on every way out; wine's
// console keeps the sequences as text in its buffer, so there the probe finds the modes and
// colours as they were, and the text after the user's changed.
int endEveryWayOnBothScreens(const std::vector<std::string>& probe, const std::string& abnormalEnd)
{
    const std::string enter = "\x1b[?1049h";
    const std::string leave = "\x1b[0m\x1b[?1049l";
    for (const char* screen : {"sequences", "buffer"}) {
        const bool sequences = std::string(screen) == "sequences";
        for (const char* how : {"end", "ctrl-c", "throw", "abort", "crash", "overflow"}) {
            std::vector<std::string> command = probe;
            command.push_back(abnormalEnd + " " + how + " " + screen);
            const std::string name = std::string(how) + " on the " + screen + " way";
            Session session(command, name.c_str());
            const std::size_t start = session.from_;
            if (!session.waitFor("ready, quick edit off", 60s)) {
                return session.failed("quick edit was not off while the program ran");
            }
            const std::string& output = session.game_.output();
            const std::size_t entered = output.find(enter, start);
            if (sequences != (entered != std::string::npos && entered < session.from_)) {
                return session.failed(sequences ? "the terminal's own screen was not entered"
                                                : "escape sequences on the buffer's way");
            }
            if (!session.endsWithTheConsoleAsItWas(true)) {
                return session.failed("the console was not given back as it was");
            }
            if (sequences && output.find(leave, session.from_) == std::string::npos) {
                return session.failed("the terminal's own screen was not left");
            }
            if (std::string(how) == "ctrl-c" && !endedByCtrlC(output, session.from_)) {
                return session.failed("Ctrl-C did not end the program with STATUS_CONTROL_C_EXIT");
            }
        }
    }
    std::printf(
        "its end, Ctrl-C, 3 faults, a stack overflow, on both screens: quick edit off, the console given back\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s WINE PROBE KESTRO ABNORMAL_END\n", argv[0]);
        return 2;
    }
    // The terminal reads and sends UTF-8, as a player's does; wine's console takes its encoding
    // from the locale.
    setenv("LC_ALL", "C.UTF-8", 1);
    const std::vector<std::string> probe{argv[1], windowsPath(argv[2])};
    std::vector<std::string> game = probe;
    game.push_back(windowsPath(argv[3]));
    return playAGameWithAUnicodeNick(game) != 0 || pressCtrlCDuringAGuess(game) != 0 ||
                   endByAFault(probe, windowsPath(argv[4])) != 0 || resizeDuringAMenuAndALine(game) != 0 ||
                   resizeAfterAGuess(game) != 0 || endEveryWayOnBothScreens(probe, windowsPath(argv[4])) != 0
               ? 1
               : 0;
}

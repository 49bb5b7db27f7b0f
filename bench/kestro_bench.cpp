// Measures the real program on pseudo-terminals against plain tools doing the same job on the
// same kind of terminal, and prints the figures side by side. It asserts nothing: it stops with
// status 1 only when the program did not show what a measurement waits for, as then there is
// no figure to give.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "process_state.h"
#include "pty_process.h"

namespace {

using kestro::testing::DrivenProgram;
using kestro::testing::PipeProcess;
using kestro::testing::PtyProcess;
using kestro::testing::TemporaryFolder;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string kGame = KESTRO_BINARY;
const std::string kOneLine = ONE_LINE_BINARY;
const std::string kLineAnswer = LINE_ANSWER_BINARY;

// The last bytes of the screens waited for: each screen ends with its cursor line.
const std::string kMainMenuEnd = "                =====================\r\n              ";
const std::string kPolishMenuEnd = "                =============================\r\n               ";
const std::string kEnglishMenuEnd = "                ===============================\r\n               ";
const std::string kQuestionEnd = "===== ==================eggs!======\r\n";
const std::string kClear = "\x1b[H\x1b[2J";

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

[[noreturn]] void giveUp(const std::string& what, const DrivenProgram& process)
{
    const std::string& output = process.output();
    const std::size_t tail = output.size() > 300 ? output.size() - 300 : 0;
    std::fprintf(stderr, "benchmark stopped: %s did not arrive; last output:\n%s\n", what.c_str(),
                 output.substr(tail).c_str());
    std::exit(1);
}

// Waits for needle after from and gives the position just past it.
std::size_t expect(DrivenProgram& process, const std::string& needle, std::size_t from,
                   std::chrono::milliseconds timeout = 15s)
{
    const auto end = process.waitFor(needle, timeout, from);
    if (!end) {
        giveUp("\"" + needle + "\"", process);
    }
    return *end;
}

// Waits until the program's side of the terminal is in the wanted mode.
void expectMode(const PtyProcess& process, bool keyMode)
{
    const auto deadline = Clock::now() + 5s;
    for (;;) {
        const struct termios settings = process.settings();
        const bool inKeyMode = (settings.c_lflag & (ICANON | ECHO)) == 0;
        if (inKeyMode == keyMode) {
            return;
        }
        if (Clock::now() > deadline) {
            giveUp(keyMode ? "key mode" : "line mode", process);
        }
        std::this_thread::sleep_for(100us);
    }
}

// Waits until the program waits for input, so that a key or line is typed only once it is
// really waiting for it (the game keeps its key mode all along).
void expectReading(PtyProcess& process)
{
    if (!process.waitUntilReading(5s)) {
        giveUp("a wait for input", process);
    }
}

// Sends bytes and gives the time until needle has arrived after them.
double timeUntil(PtyProcess& process, const std::string& bytes, const std::string& needle)
{
    const std::size_t from = process.output().size();
    const auto start = Clock::now();
    process.send(bytes);
    expect(process, needle, from);
    return millisecondsSince(start);
}

// A game in its own folder, past the splash and waiting at the main menu.
struct Game {
    explicit Game(const std::string& folder, const std::vector<std::string>& command = {kGame})
        : process(command, folder)
    {
        atMenu = expect(process, kMainMenuEnd, 0);
        expectReading(process);
    }
    // From the main menu: '3', the farewell, and the end of the process.
    void quit()
    {
        process.send("3");
        process.waitForExit(10s);
    }
    long peakKilobytes() const { return process.usage().ru_maxrss; }

    PtyProcess process;
    std::size_t atMenu = 0;
};

void printRow(const char* figure, const std::string& kestro, const std::string& reference, const std::string& ratio,
              const char* aim)
{
    std::printf("%-44s %14s %14s %8s   %s\n", figure, kestro.c_str(), reference.c_str(), ratio.c_str(), aim);
}

std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string ratioOf(double a, double b)
{
    return b > 0 ? format("%.2f", a / b) : "-";
}

void keyToScreen(const std::string& folder)
{
    constexpr int kRounds = 101;
    Game game(folder);
    // cat on a terminal in the game's key mode: the byte goes in, cat reads it and writes it back.
    PtyProcess cat({"sh", "-c", "stty -icanon -echo min 1 time 0 && exec cat"}, folder);
    expectMode(cat, true);
    // The two take turns, so that a change in the machine's load falls on both alike.
    std::vector<double> toPolishMenu;
    std::vector<double> backToMainMenu;
    std::vector<double> roundTrip;
    for (int round = 0; round <= kRounds; ++round) {
        const double there = timeUntil(game.process, "1", kPolishMenuEnd);
        expectReading(game.process);
        const double catThere = timeUntil(cat, "1", "1");
        const double back = timeUntil(game.process, "4", kMainMenuEnd);
        expectReading(game.process);
        const double catBack = timeUntil(cat, "4", "4");
        if (round > 0) {  // the first round only warms up
            toPolishMenu.push_back(there);
            backToMainMenu.push_back(back);
            roundTrip.push_back(catThere);
            roundTrip.push_back(catBack);
        }
    }
    game.quit();

    const double catMedian = median(roundTrip);
    printRow("key '1' to the whole Polish menu, median ms", format("%.3f", median(toPolishMenu)),
             format("%.3f", catMedian), ratioOf(median(toPolishMenu), catMedian), "ratio < 1.5");
    printRow("key '4' to the whole main menu, median ms", format("%.3f", median(backToMainMenu)),
             format("%.3f", catMedian), ratioOf(median(backToMainMenu), catMedian), "ratio < 1.5");
    std::fflush(stdout);
}

// From the main menu to the English easy game's first prompt: the position just past it.
std::size_t startEnglishEasy(Game& game)
{
    game.process.send("2");
    expect(game.process, kEnglishMenuEnd, game.atMenu);
    expectReading(game.process);
    const std::size_t at = game.process.output().size();
    game.process.send("1");
    return expect(game.process, "(It's your 1 attempt)\r\n", at);
}

// A guess typed and ended with Enter, to the game's whole answer (the hint and the next prompt),
// beside a line typed to a program reading in the terminal's own line mode, to its answer.
void lineToAnswer(const std::string& folder)
{
    constexpr int kRounds = 101;
    Game game(folder);
    startEnglishEasy(game);
    PtyProcess reference(kLineAnswer, folder);
    std::vector<double> guesses;
    std::vector<double> lines;
    // The two take turns, so that a change in the machine's load falls on both alike. A guess
    // of 0 is out of range: a wrong attempt, then the next prompt.
    for (int round = 0; round <= kRounds; ++round) {
        expectReading(game.process);
        const double guess =
            timeUntil(game.process, "0\r", "(It's your " + std::to_string(round + 2) + " attempt)\r\n");
        expectReading(reference);
        const double line = timeUntil(reference, "0\r", "answer " + std::to_string(round + 1) + "\r\n");
        if (round > 0) {  // the first round only warms up
            guesses.push_back(guess);
            lines.push_back(line);
        }
    }
    printRow("a guess and Enter to the answer, median ms", format("%.3f", median(guesses)),
             format("%.3f", median(lines)), ratioOf(median(guesses), median(lines)), "ratio < 1.5");
    std::fflush(stdout);
}

// From the main menu through '#', the access digit and its pause, to the command prompt.
void openHiddenConsole(Game& game)
{
    expectReading(game.process);
    std::size_t at = game.process.output().size();
    game.process.send("#");
    at = expect(game.process, kClear, at);
    expectReading(game.process);
    game.process.send("7\n");
    expect(game.process, "\aEnter command", at, 10s);
}

// The peak memory of a C++ program that prints one line, on the same kind of terminal.
long oneLinePeakKilobytes(const std::string& folder)
{
    PtyProcess oneLine(kOneLine, folder);
    oneLine.waitForExit(5s);
    return oneLine.usage().ru_maxrss;
}

void printPeak(const char* figure, long kilobytes, long reference)
{
    printRow(figure, std::to_string(kilobytes), std::to_string(reference),
             ratioOf(static_cast<double>(kilobytes), static_cast<double>(reference)), "ratio < 1.3");
}

void infAgainstSeq(const std::string& folder)
{
    constexpr int kRuns = 3;
    const std::string lastLine = "\r\n29999\r\n";
    std::vector<double> infTimes;
    std::vector<double> seqTimes;
    Game game(folder);
    // Each run of inf is followed by one of seq, so that a change in load falls on both alike.
    for (int run = 0; run < kRuns; ++run) {
        openHiddenConsole(game);
        const std::size_t from = game.process.output().size();
        infTimes.push_back(timeUntil(game.process, "inf\n", lastLine));
        expect(game.process, kMainMenuEnd, from);

        const auto start = Clock::now();
        PtyProcess seq({"seq", "1", "2", "29999"}, folder);
        expect(seq, lastLine, 0);
        seqTimes.push_back(millisecondsSince(start));
        seq.waitForExit(5s);
    }
    expectReading(game.process);
    game.quit();
    printRow("inf's 15000 lines vs seq 1 2 29999, median ms", format("%.1f", median(infTimes)),
             format("%.1f", median(seqTimes)), ratioOf(median(infTimes), median(seqTimes)), "ratio < 1");
    printPeak("peak memory: three runs of inf, KiB", game.peakKilobytes(), oneLinePeakKilobytes(folder));
}

// The English easy game's answer to a guess out of range, as the first attempt.
const std::string kFirstOutOfRange = "(It's your 2 attempt)";

// A 10 MB guess pasted at the English easy game's first prompt: the game's peak memory while it
// still runs, less what it held before the paste, per byte of the line; beside the same line
// piped in, which the line channel takes without the editor.
void pastedLineMemory(const std::string& folder)
{
    constexpr std::size_t kLength = std::size_t{10} << 20;
    const std::string guess(kLength, '9');
    Game game(folder);
    const std::size_t at = startEnglishEasy(game);
    expectReading(game.process);
    const long before = kestro::testing::peakKilobytes(game.process.pid());
    game.process.send(guess + "\r", 120s);
    expect(game.process, kFirstOutOfRange, at, 120s);
    expectReading(game.process);
    const long typed = kestro::testing::peakKilobytes(game.process.pid());
    game.process.send("3");  // the next guess, so that the game goes on to its third prompt
    game.process.signal(SIGTERM);
    game.process.waitForExit(10s);

    PipeProcess piped(kGame, folder);
    piped.send("21" + guess + "\n", 120s);
    expect(piped, kFirstOutOfRange, 0, 120s);
    const long pipedPeak = kestro::testing::peakKilobytes(piped.pid());
    piped.signal(SIGTERM);
    piped.waitForExit(10s);

    printRow("peak memory: a 10 MB guess typed vs piped, KiB", std::to_string(typed), std::to_string(pipedPeak),
             ratioOf(static_cast<double>(typed), static_cast<double>(pipedPeak)), "");
    const double perByte = static_cast<double>(typed - before) * 1024.0 / static_cast<double>(kLength);
    printRow("  held per byte of the typed line, bytes", format("%.2f", perByte), "-", "-", "about 2");
}

void peakMemory(const std::string& folder)
{
    Game game(folder);
    game.quit();
    printPeak("peak memory: splash, menu, exit, KiB", game.peakKilobytes(), oneLinePeakKilobytes(folder));
    pastedLineMemory(folder);
}

// The CPU time the program has taken so far; the benchmark stops where /proc does not say.
kestro::testing::CpuTime cpuUse(pid_t pid)
{
    const auto use = kestro::testing::cpuTimeOf(pid);
    if (!use) {
        std::fprintf(stderr, "benchmark stopped: no CPU figures in /proc for the program\n");
        std::exit(1);
    }
    return *use;
}

struct PauseFigure {
    std::string name;
    double nominal;
    double measured;
};

// Something typed on the way to a pause, once the program waits for it: the bytes, and what to
// see before going on (nothing if empty).
struct Typed {
    std::string bytes;
    std::string then;
};

// One pause: what leads to it, the text shown right before it and right after it, and whether
// the main menu comes back next.
struct PauseCase {
    const char* name;
    double nominal;
    std::vector<Typed> typed;
    std::string before;
    std::string after;
    bool menuFollows;
};

// The gap between the arrival of the text before a pause and of the text after it.
struct PauseClock {
    PtyProcess& process;
    std::size_t at = 0;
    Clock::time_point last;

    void mark(const std::string& needle, std::chrono::milliseconds timeout = 15s)
    {
        at = expect(process, needle, at, timeout);
        last = Clock::now();
    }
    double gapUntil(const std::string& needle)
    {
        const auto before = last;
        mark(needle);
        return std::chrono::duration<double, std::milli>(last - before).count();
    }
    void type(const Typed& typed)
    {
        expectReading(process);
        at = process.output().size();
        process.send(typed.bytes);
        if (!typed.then.empty()) {
            mark(typed.then);
        }
    }
    PauseFigure measure(const PauseCase& pause)
    {
        for (const Typed& typed : pause.typed) {
            type(typed);
        }
        mark(pause.before);
        PauseFigure figure{pause.name, pause.nominal, gapUntil(pause.after)};
        if (pause.menuFollows) {
            mark(kMainMenuEnd);
        }
        return figure;
    }
};

std::vector<Typed> withCommand(const std::string& word)
{
    return {{"#", kClear}, {"7\n", "\aEnter command"}, {word + "\n", ""}};
}

const std::string kLastCatLine = "|_| |_|    |_| |_|    \r\n";
const std::string kLastBombLine = "             8MMMMMMM8                 \r\n";

// The pauses met from the main menu while there is no score file.
// clang-format off
const std::vector<PauseCase> kPausesWithoutScores = {
    {"invalid key at the main menu", 3000, {{"x", ""}},
     "Nie ma takiej opcji w menu | There is no such option in the menu", kClear, true},
    {"invalid key at the Polish menu", 3000, {{"1", kPolishMenuEnd}, {"x", ""}},
     "Nie ma takiej opcji w menu", kClear, true},
    {"score board, no score file", 1100, {{"5", ""}},
     " Program nie odnalazl pliku lub brak wynikow|Program doesn't find file or no results", kClear, true},
    {"hidden console, before the prompt", 5000, {{"#", kClear}, {"7\n", ""}}, "7\r\n" + kClear,
     "\aEnter command", false},
    {"greeting", 4000, {{"pozdrowienia\n", ""}}, "greetings from creator of the program KESTRO :)\r\n",
     kClear, true},
    {"cat", 5000, withCommand("showacat"), kLastCatLine, kClear, true},
    {"bomb, picture to 10 (3000 + 1000)", 4000, withCommand("bomb"), kLastBombLine, "10\r\n", false},
};
// clang-format on

// The pauses met from the main menu with a score file of one record.
// clang-format off
const std::vector<PauseCase> kPausesWithScores = {
    {"score board, unlisted answer", 2000, {{"5", kQuestionEnd}, {"9\n", ""}},
     "Nie ma takiej opcji w menu|There is no such options in menu;\r\n", kClear, true},
    {"score board, hint text", 8000,
     {{"5", kQuestionEnd},
      {"7\n", "||5. SCORES        ||\r\n                =====================\r\n"},
      {"\n", ""},
      {"\n", ""}},
     "wait...  and enter comands: inf, showacat, bomb, pozdrowienia", kClear, true},
};
// clang-format on

void idleAndPauses(const std::string& folder)
{
    std::vector<PauseFigure> pauses;
    PtyProcess game(kGame, folder);
    PauseClock clock{game, 0, Clock::now()};

    clock.mark("KESTRO");
    pauses.push_back({"splash, first text", 1000, clock.gapUntil(" - zgadnij liczbe | guess the number")});
    pauses.push_back({"splash, second text", 1500, clock.gapUntil(kClear)});
    clock.mark(kMainMenuEnd);
    expectReading(game);

    const kestro::testing::CpuTime before = cpuUse(game.pid());
    game.collectFor(10s);
    const kestro::testing::CpuTime after = cpuUse(game.pid());

    for (const PauseCase& pause : kPausesWithoutScores) {
        pauses.push_back(clock.measure(pause));
    }
    // The bomb goes on counting down from 10, then stays a while on BOOM!!!.
    double worstTick = 1000;
    for (int count = 9; count >= 0; --count) {
        const double tick = clock.gapUntil(std::to_string(count) + "\r\n");
        if (std::abs(tick - 1000) > std::abs(worstTick - 1000)) {
            worstTick = tick;
        }
    }
    pauses.push_back({"bomb, countdown (the worst of ten)", 1000, worstTick});
    pauses.push_back(clock.measure({"bomb, after BOOM!!!", 4000, {}, "BOOM!!!\r\n", kClear, true}));

    kestro::testing::writeFile(folder + "/score.txt", "bench: 1\n");
    for (const PauseCase& pause : kPausesWithScores) {
        pauses.push_back(clock.measure(pause));
    }

    clock.type({"3", "Wylaczanie programu...\r\n"});
    // The terminal closes when the process ends; nothing more is written after the farewell.
    const auto farewell = clock.last;
    game.waitFor("never written", 10s, clock.at);
    pauses.push_back({"exit routine", 2000, millisecondsSince(farewell)});
    game.waitForExit(5s);

    const long long ticks = after.ticks - before.ticks;
    const double microseconds = static_cast<double>(after.nanoseconds - before.nanoseconds) / 1000.0;
    printRow("CPU while waiting 10 s at the menu, ticks", std::to_string(ticks), "-", "-", "0 ticks");
    printRow("CPU while waiting 10 s at the menu, us", format("%.0f", microseconds), "-", "-", "");
    std::printf("\n%-44s %14s %14s %8s   %s\n", "pause", "measured ms", "nominal ms", "error", "aim");
    for (const PauseFigure& pause : pauses) {
        std::printf("%-44s %14.1f %14.0f %8.1f   < 20 ms\n", pause.name.c_str(), pause.measured, pause.nominal,
                    pause.measured - pause.nominal);
    }
}

// Opens the board from the main menu, gives the time until its question has arrived, and
// answers "keep" to be back at the menu.
double openBoardOnce(Game& game)
{
    expectReading(game.process);
    const double time = timeUntil(game.process, "5", kQuestionEnd);
    expectReading(game.process);
    timeUntil(game.process, "2\n", kMainMenuEnd);
    return time;
}

void writeScores(const std::string& path, long records)
{
    std::ofstream file(path);
    std::string chunk;
    for (long record = 1; record <= records; ++record) {
        chunk += "player" + std::to_string(record) + ": " + std::to_string(record % 37 + 1) + '\n';
        if (chunk.size() > (1U << 20)) {
            file << chunk;
            chunk.clear();
        }
    }
    file << chunk;
}

// A score file of one line of the given length, written a chunk at a time.
void writeOneLine(const std::string& path, std::size_t length)
{
    std::ofstream file(path, std::ios::binary);
    const std::string chunk(std::size_t{1} << 20, 'a');
    for (std::size_t left = length; left > 0; left -= std::min(left, chunk.size())) {
        file.write(chunk.data(), static_cast<std::streamsize>(std::min(left, chunk.size())));
    }
}

// Times the board opened on a hostile file against the board on ten records, in turn, and the
// peak memory of each program while it still runs.
void hostileBoard(const char* timeFigure, const char* memoryFigure, const std::string& hostileFolder,
                  const std::string& fewFolder)
{
    constexpr int kOpenings = 3;
    Game few(fewFolder);
    Game hostile(hostileFolder);
    std::vector<double> fewTimes;
    std::vector<double> hostileTimes;
    for (int opening = 0; opening < kOpenings; ++opening) {
        fewTimes.push_back(openBoardOnce(few));
        hostileTimes.push_back(openBoardOnce(hostile));
    }
    const long fewPeak = kestro::testing::peakKilobytes(few.process.pid());
    const long hostilePeak = kestro::testing::peakKilobytes(hostile.process.pid());
    expectMode(few.process, true);
    few.quit();
    expectMode(hostile.process, true);
    hostile.quit();
    printRow(timeFigure, format("%.3f", median(hostileTimes)), format("%.3f", median(fewTimes)),
             ratioOf(median(hostileTimes), median(fewTimes)), "");
    printRow(memoryFigure, std::to_string(hostilePeak), std::to_string(fewPeak),
             ratioOf(static_cast<double>(hostilePeak), static_cast<double>(fewPeak)), "ratio < 1.3");
}

void scoreBoard(const std::string&)
{
    constexpr int kOpenings = 31;
    TemporaryFolder small;
    TemporaryFolder big;
    writeScores(small.file("score.txt"), 10);
    writeScores(big.file("score.txt"), 10'000'000);
    // Both games run at once and take turns, so that a change in load falls on both alike.
    Game few(small.path());
    Game many(big.path());
    std::vector<double> fewTimes;
    std::vector<double> manyTimes;
    for (int opening = 0; opening <= kOpenings; ++opening) {
        const double fewTime = openBoardOnce(few);
        const double manyTime = openBoardOnce(many);
        if (opening > 0) {  // the first round only warms up
            fewTimes.push_back(fewTime);
            manyTimes.push_back(manyTime);
        }
    }
    expectReading(few.process);
    few.quit();
    expectReading(many.process);
    many.quit();
    printRow("score board opened, 10M vs 10 records, ms", format("%.3f", median(manyTimes)),
             format("%.3f", median(fewTimes)), ratioOf(median(manyTimes), median(fewTimes)), "ratio < 1.5");
    printRow("score board peak memory, 10M vs 10, KiB", std::to_string(many.peakKilobytes()),
             std::to_string(few.peakKilobytes()),
             ratioOf(static_cast<double>(many.peakKilobytes()), static_cast<double>(few.peakKilobytes())), "");

    // Files no game writes: the board keeps 4096 bytes of a line and skips the rest unheld.
    TemporaryFolder giant;
    writeOneLine(giant.file("score.txt"), 200'000'000);
    hostileBoard("score board opened, 200 MB line vs 10, ms", "score board peak memory, 200 MB line, KiB", giant.path(),
                 small.path());
    TemporaryFolder sparse;
    kestro::testing::writeFile(sparse.file("score.txt"), "");
    std::filesystem::resize_file(sparse.file("score.txt"), std::uintmax_t{2} << 30);
    hostileBoard("score board opened, 2 GB sparse vs 10, ms", "score board peak memory, 2 GB sparse, KiB",
                 sparse.path(), small.path());
}

// A paste of 4 MB as one guess, from the paste to the game's answer, in a UTF-8 locale: combining
// marks (past the thirty a character carries), wide characters, and a mix with controls.
void pasteOfFourMegabytes(const std::string& folder)
{
    constexpr std::size_t kSize = std::size_t{4} << 20;
    const auto repeated = [](const std::string& piece) {
        std::string text;
        while (text.size() + piece.size() <= kSize) {
            text += piece;
        }
        return text;
    };
    const struct {
        const char* figure;
        std::string pasted;
    } kPastes[] = {
        {"a 4 MB paste of marks to the answer, ms", "a" + repeated("\u0301")},
        {"a 4 MB paste of CJK to the answer, ms", repeated("\u674e")},
        {"a 4 MB paste of a mix with controls, ms", repeated("\u674e\u0301\tx\u202e")},
    };
    for (const auto& paste : kPastes) {
        Game game(folder, {"env", "LC_ALL=C.UTF-8", kGame});
        const std::size_t at = startEnglishEasy(game);
        expectReading(game.process);
        const auto start = Clock::now();
        game.process.send(paste.pasted + "\r");
        expect(game.process, "(It's your 2 attempt)\r\n", at, 120s);
        printRow(paste.figure, format("%.0f", millisecondsSince(start)), "", "", "< 5000 ms");
        std::fflush(stdout);
    }
}

struct Section {
    const char* name;
    void (*run)(const std::string& folder);
};

// clang-format off
const Section kSections[] = {
    {"keys", keyToScreen}, {"line", lineToAnswer}, {"inf", infAgainstSeq},
    {"memory", peakMemory}, {"board", scoreBoard},  {"pauses", idleAndPauses}, {"paste", pasteOfFourMegabytes},
};
// clang-format on

}  // namespace

// With no arguments every section runs; otherwise only those named (keys, line, inf, memory,
// board, pauses, paste).
int main(int argc, char** argv)
{
    const std::vector<std::string> wanted(argv + 1, argv + argc);
    const auto start = Clock::now();
    TemporaryFolder folder;
    std::printf("KESTRO benchmarks (one run on this machine)\n\n");
    std::printf("%-44s %14s %14s %8s   %s\n", "figure", "kestro", "reference", "ratio", "aim");
    for (const Section& section : kSections) {
        if (wanted.empty() || std::find(wanted.begin(), wanted.end(), section.name) != wanted.end()) {
            std::fflush(stdout);
            section.run(folder.path());
        }
    }
    // clang-format off
    std::printf("\nreferences: cat on a pty in key mode (one byte back), a C++ program answering lines in the "
                "terminal's line mode, seq on a pty, a C++ program printing one line, the board on 10 records\n");
    // clang-format on
    std::printf("whole run: %.0f s\n", millisecondsSince(start) / 1000);
}

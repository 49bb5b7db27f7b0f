/*
 * Drives a number-guessing game from the outside: it sends keys and guesses, waits for the text
 * that should answer them and gives up with nullopt or false when it does not come. A Connection
 * supplies what differs between terminals and pipes: the Enter byte, the wait before a key and the
 * form in which text is shown. The program's output only grows, so a position in it is handed from
 * step to step, and each search starts past what was already seen. The clock matters in one place,
 * where the secret is worked out from the second in which the game starts.
 */
#include "player.h"

#include <ctime>
#include <thread>

#include "expected_screens.h"

namespace kestro::testing {

using namespace text;

namespace {

using namespace std::chrono_literals;

bool readyAtOnce(DrivenProgram&)
{
    return true;
}

// The wait goes on reading the program's output, so a program still busy writing its screen can
// finish and get to its read.
bool readyWhenReading(DrivenProgram& program)
{
    return program.waitUntilReading(10s);
}

// Wall-clock time, not a steady clock, because the secret follows from the calendar second.
double secondsNow()
{
    struct timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

const Connection kTerminal{"Terminal", true, "\r", readyWhenReading, onTerminal};
const Connection kDumbTerminal{"DumbTerminal", true, "\r", readyWhenReading, pipedWithCrLf};
const Connection kPipe{"Pipe", false, "\n", readyAtOnce, piped};
const Connection kPipeWithCrLf{"PipeWithCrLf", false, "\n", readyAtOnce, pipedWithCrLf};

std::optional<std::size_t> waitForFirstMenu(DrivenProgram& program, const Connection& via)
{
    const auto end = program.waitFor(via.shown(kMainMenu), 10s);
    if (!end || !via.readyForKey(program)) {
        return std::nullopt;
    }
    return end;
}

bool waitForScreen(DrivenProgram& program, const Connection& via, const std::string& text, std::size_t from,
                   std::chrono::milliseconds timeout)
{
    const std::string shown = via.shown(text);
    // Waits for the length only; the comparison then covers all output after from, so one surplus
    // byte already read fails it as well as a wrong one.
    program.waitUntil([&] { return program.output().size() >= from + shown.size(); }, timeout);
    return program.output().compare(from, std::string::npos, shown) == 0;
}

// With a maximum of 100 and a secret of 40, 70 is too big and 12 too small, while 0 and 101 are
// out of range.
Hint hintFor(const Variant& variant, int guess, int secret)
{
    if (guess == secret) {
        return Hint::win;
    }
    if (guess > secret && guess <= variant.max) {
        return Hint::tooBig;
    }
    if (guess < secret && guess >= 1) {
        return Hint::tooSmall;
    }
    return Hint::outOfRange;
}

std::string answerText(const Variant& variant, Hint hint, int attempt)
{
    switch (hint) {
    case Hint::tooBig:
        return kHintColour + variant.tooBig + "\n";
    case Hint::tooSmall:
        return kHintColour + variant.tooSmall + "\n";
    case Hint::outOfRange:
        return kHintColour + variant.outOfRange + "\n";
    case Hint::win:
        break;
    }
    return kWinColour + variant.winLine(attempt) + "\n";
}

std::optional<PlayedGame> playByHalving(DrivenProgram& program, const Variant& variant, const Connection& via,
                                        std::size_t from, std::chrono::milliseconds timeout)
{
    PlayedGame game{{}, from};
    int low = 1;
    int high = variant.max;
    // For 1..100 the first guess is 50; "too small" makes the range 51..100 and the next guess 75.
    // Hints that contradict each other leave low above high, which ends the loop without a win.
    for (int attempt = 1; low <= high; ++attempt) {
        const auto prompted = program.waitFor(variant.prompt(attempt), timeout, game.end);
        if (!prompted) {
            return std::nullopt;
        }
        const int guess = low + (high - low) / 2;
        program.send(std::to_string(guess) + std::string(via.enter));
        // In the order of Hint.
        const auto answer = program.waitForAny(
            {variant.tooBig, variant.tooSmall, variant.outOfRange, variant.winLine(attempt)}, timeout, *prompted);
        if (!answer) {
            return std::nullopt;
        }
        game.end = answer->end;
        // The index of the needle found is the enum value, so the list above and Hint must change
        // together.
        const auto hint = static_cast<Hint>(answer->which);
        game.guesses.push_back({guess, hint});
        if (hint == Hint::win) {
            return game;
        }
        if (hint == Hint::tooBig) {
            high = guess - 1;
        } else if (hint == Hint::tooSmall) {
            low = guess + 1;
        } else {
            return std::nullopt;  // a guess in range is never out of range
        }
    }
    return std::nullopt;
}

std::optional<int> winAGame(DrivenProgram& program, const Connection& via, const std::string& nick, std::size_t& from)
{
    const Variant& variant = englishEasy();
    program.send(std::string(1, variant.languageKey));
    // The menu's last 40 characters show that it has arrived to its end. A shorter menu text would
    // make substr throw.
    if (!program.waitFor(via.shown(variant.menu().substr(variant.menu().size() - 40)), 10s, from) ||
        !via.readyForKey(program)) {
        return std::nullopt;
    }
    program.send(std::string(1, variant.levelKey));
    const auto played = playByHalving(program, variant, via, from);
    if (!played) {
        return std::nullopt;
    }
    program.send(via.enter);
    if (!program.waitFor(variant.nickPrompt, 10s, played->end)) {
        return std::nullopt;
    }
    program.send(nick + std::string(via.enter) + std::string(via.enter));
    const auto backAtTheMenu = program.waitFor(via.shown(kMainMenu), 10s, played->end);
    if (!backAtTheMenu || !via.readyForKey(program)) {
        return std::nullopt;
    }
    // Set only on success; after a failure the caller's position is unchanged.
    from = *backAtTheMenu;
    return static_cast<int>(played->guesses.size());
}

std::optional<int> startGameKnowingTheSecret(DrivenProgram& program, const Variant& variant, const Connection& via,
                                             std::size_t& from)
{
    if (!via.readyForKey(program)) {
        return std::nullopt;
    }
    program.send(std::string(1, variant.languageKey));
    const auto menuShown = program.waitFor(via.shown(variant.menu().substr(variant.menu().size() - 40)), 10s, from);
    if (!menuShown || !via.readyForKey(program)) {
        return std::nullopt;
    }
    // Half a second of margin on either side of the moment the game reads the clock.
    const double now = secondsNow();
    const double intoSecond = now - static_cast<double>(static_cast<long long>(now));
    // At 0.7 into a second this sleeps 0.32 s, to 0.02 past the next one; at 0.3 it goes on at
    // once.
    if (intoSecond > 0.5) {
        std::this_thread::sleep_for(std::chrono::duration<double>(1.0 - intoSecond + 0.02));
    }
    const auto before = static_cast<long long>(std::time(nullptr));
    program.send(std::string(1, variant.levelKey));
    const auto prompted = program.waitFor(variant.prompt(1), 10s, *menuShown);
    const auto after = static_cast<long long>(std::time(nullptr));
    if (!prompted) {
        return std::nullopt;
    }
    // Moved before the secret is settled, so a nullopt from the loop below leaves from past the
    // prompt.
    from = *prompted;
    const int secret = secretAt(before, variant.max);
    // The game read the clock somewhere from before to after. If they are 100 and 102, seconds 101
    // and 102 must give the same secret as 100; if they are equal, nothing is left to check.
    for (long long second = before + 1; second <= after; ++second) {
        if (secretAt(second, variant.max) != secret) {
            return std::nullopt;
        }
    }
    return secret;
}

}  // namespace kestro::testing

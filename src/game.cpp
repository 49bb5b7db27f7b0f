/*
 * Plays one round of the guessing game, from drawing the secret to storing the score. playGame
 * sets the secret and the attempt count in the MainState and hands over to playOn, which asks for
 * guesses until one matches and then shows the win screens. playOn takes both values as it finds
 * them, so they must be set before it is called. The texts and the upper limit come from one table
 * entry per language and level, which both functions look up for themselves.
 */
#include <climits>
#include <cstdlib>
#include <string>

#include "score_file.h"
#include "screens.h"

namespace kestro {

namespace {

// The range and texts of one language and level. Heads and tails are joined directly around the
// attempt number, so they carry their own spaces: "You win in " + 3 + " attempt".
struct GameVariant {
    int max;
    const char* promptHead;
    const char* promptTail;
    const char* tooBig;
    const char* tooSmall;
    const char* outOfRange;
    const char* winHead;
    const char* winTail;
    const char* scoreLabel;
    const char* nickPrompt;
    const char* scoreFileBusy;
};

// The result refers to a static table, so it stays valid after the call.
const GameVariant& variantFor(Language language, Level level)
{
    static const GameVariant kPolishEasy{
        100,
        "Pomyslalem liczbe 1-100, zgadnij jaka: (to twoja ",
        " proba)",
        "Liczba, ktora wpisales jest za duza",
        "Liczba, ktora wpisales jest za mala",
        "Zly zakres!",
        "SUPER udalo Ci sie!!! w ",
        " probie",
        "WYNIK:",
        "Twoj nick to:",
        "Plik wynikow jest zajety, wynik nie zapisany",
    };
    static const GameVariant kPolishHard{
        10000,
        "Pomyslalem liczbe 1-10000, zgadnij jaka: (to Twoja ",
        " proba)",
        "Liczba, ktora wpisales jest za duza",
        "Liczba, ktora wpisales jest za mala",
        "Zly zakres!",
        "SUPER udalo Ci sie!!! za ",
        " razem",
        "WYNIK:",
        "Twoj nick to:",
        "Plik wynikow jest zajety, wynik nie zapisany",
    };
    static const GameVariant kEnglishEasy{
        100,
        "I thought a number between 1 to 100, guess what: (It's your ",
        " attempt)",
        "Its too much!",
        "It is not enough...",
        "Wrong scope!",
        "SUPER!!! You win in ",
        " attempt!!!",
        "SCORE:",
        "Your nick is:",
        "The score file is busy, score not saved",
    };
    static const GameVariant kEnglishHard{
        10000,
        "I thought a number between 1 to 10000, guess what: (It's your ",
        " attempt)",
        "It's too much!",
        "it is not enough...",
        "Wrong scope!",
        "SUPER!!! You win in ",
        " attempt",
        "SCORE:",
        "Your nick is:",
        "The score file is busy, score not saved",
    };
    if (language == Language::polish) {
        return level == Level::easy ? kPolishEasy : kPolishHard;
    }
    return level == Level::easy ? kEnglishEasy : kEnglishHard;
}

// Expects a wrong guess: an equal one would fall through to outOfRange, which playOn avoids by
// leaving its loop first. With max 100 and secret 40, 70 is too big, 12 too small, and 0 or 101
// out of range.
const char* hintFor(const GameVariant& variant, int guess, int secret)
{
    if (guess > secret && guess <= variant.max) {
        return variant.tooBig;
    }
    if (guess < secret && guess >= 1) {
        return variant.tooSmall;
    }
    return variant.outOfRange;
}

}  // namespace

void playGame(MainState& state, Language language, Level level)
{
    const GameVariant& variant = variantFor(language, level);
    console().bell();
    std::srand(static_cast<unsigned>(console().nowSeconds()));
    // The remainder runs from 0 to max - 1, so adding 1 gives 1 to max: for 100, a remainder of 0
    // becomes 1 and 99 becomes 100.
    state.number = std::rand() % variant.max + 1;
    state.attempt = 1;
    playOn(state, language, level);
}

void playOn(MainState& state, Language language, Level level)
{
    const GameVariant& variant = variantFor(language, level);
    for (;;) {
        console().setAttribute(state.hOut, kPromptColour);
        console().writeLine(variant.promptHead + std::to_string(state.attempt) + variant.promptTail);
        state.mysl = console().readNumber();
        // Leaves before the count goes up, as it starts at 1 and already includes this guess: two
        // wrong guesses and a right one make 3.
        if (state.mysl == state.number) {
            break;
        }
        console().setAttribute(state.hOut, kHintColour);
        console().writeLine(hintFor(variant, state.mysl, state.number));
        // The count stops at the int limit: a later wrong guess shows the same number again.
        if (state.attempt < INT_MAX) {
            ++state.attempt;
        }
    }

    console().setAttribute(state.hOut, kWinColour);
    console().writeLine(variant.winHead + std::to_string(state.attempt) + variant.winTail);
    // The first read takes the line end the winning guess left; the second waits for Enter.
    console().readChar();
    console().readChar();
    console().clearScreen();
    console().writeLine(variant.scoreLabel + std::to_string(state.attempt));
    console().write(variant.nickPrompt);
    state.nick = console().readLine();
    const score_file::Result saved = score_file::appendRecord(state.file, state.nick, state.attempt);
    if (saved.outcome == score_file::Outcome::busy) {
        console().writeLine(variant.scoreFileBusy);
    } else if (saved.outcome == score_file::Outcome::failed) {
        // Unlike the busy text, this message shows both languages at once, whichever one is being
        // played.
        const score_file::Reason reason = score_file::reasonFor(saved.failure);
        console().writeLine(std::string("Wynik nie zapisany (") + reason.polish + ")|Score not saved (" +
                            reason.english + ")");
    }
    // Holds the screen until there is input, so that a message about the score can be read before
    // it is cleared.
    console().readChar();
    console().clearScreen();
}

}  // namespace kestro

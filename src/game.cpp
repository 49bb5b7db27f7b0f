#include <cstdlib>
#include <string>

#include "console/file_lock.h"
#include "screens.h"

namespace kestro {



namespace {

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
};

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
    };
    if (language == Language::polish) {
        return level == Level::easy ? kPolishEasy : kPolishHard;
    }
    return level == Level::easy ? kEnglishEasy : kEnglishHard;
}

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

// Appends one record to the score file. The record goes out in a single write to a file opened
// for appending, so that games ending at the same moment in several copies of the program never
// mix their records. A file whose last line lacks its line end gets one first, so the record
// never joins that line. If the file cannot be opened or written, the record is lost quietly.
void appendRecord(std::fstream& file, const std::string& nick, int attempt)
{
    file.open("score.txt", std::ios::in | std::ios::out | std::ios::app);
    if (!file.is_open()) {
        return;
    }
    // Another copy of the program may be halfway through its own record, whose last byte is then
    // not yet a line end: the last byte is looked at and the record written under the lock.
    const io::FileLock lock("score.txt");
    file.clear();
    std::string record;
    if (file.seekg(-1, std::ios::end) && file.peek() != '\n') {
        record.push_back('\n');
    }
    file.clear();
    record += nick + ": " + std::to_string(attempt) + '\n';
    file.seekp(0, std::ios::end);
    file.write(record.data(), static_cast<std::streamsize>(record.size()));
    file.close();
}

}  // namespace

void playGame(MainState& state, Language language, Level level)
{
    const GameVariant& variant = variantFor(language, level);
    console().bell();
    std::srand(static_cast<unsigned>(console().nowSeconds()));
    state.number = std::rand() % variant.max + 1;
    state.attempt = 1;

    for (;;) {
        console().setAttribute(state.hOut, kPromptColour);
        console().writeLine(variant.promptHead + std::to_string(state.attempt) + variant.promptTail);
        state.mysl = console().readNumber();
        if (state.mysl == state.number) {
            break;
        }
        console().setAttribute(state.hOut, kHintColour);
        console().writeLine(hintFor(variant, state.mysl, state.number));
        ++state.attempt;
    }

    console().setAttribute(state.hOut, kWinColour);
    console().writeLine(variant.winHead + std::to_string(state.attempt) + variant.winTail);
    console().readChar();
    console().readChar();
    console().clearScreen();
    console().writeLine(variant.scoreLabel + std::to_string(state.attempt));
    console().write(variant.nickPrompt);
    state.nick = console().readLine();
    appendRecord(state.file, state.nick, state.attempt);
    console().readChar();
    console().clearScreen();
}

}  // namespace kestro

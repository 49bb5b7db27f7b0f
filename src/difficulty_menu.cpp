#include <array>
#include <string>

#include "procedures.h"
#include "screens.h"

namespace kestro {

namespace {

struct DifficultyMenuTexts {
    bool clearsFirst;
    std::array<const char*, 10> lines;
    const char* noSuchOption;
};

const DifficultyMenuTexts& textsFor(Language language)
{
    static const std::string kEnglishTopRule =
        "                --------------------------1/5/" + std::to_string(kAccessDigit);
    static const DifficultyMenuTexts kPolish{
        false,
        {{
            "                -----------------------------",
            "                            MENU             ",
            "                =============================",
            "                ||WYBIERZ POZIOM TRUDNOSCI ||",
            "                ||-------------------------||",
            "                ||1. LATWY                 ||",
            "                ||2. TRUDNY                ||",
            "                ||3. EXIT                  ||",
            "                ||4. POWROT | RETURN       ||",
            "                =============================",
        }},
        "Nie ma takiej opcji w menu",
    };
    static const DifficultyMenuTexts kEnglish{
        true,
        {{
            kEnglishTopRule.c_str(),
            "                             MENU              ",
            "                ===============================",
            "                ||CHOICE OF DIFFICULTY LEVEL:||",
            "                ||---------------------------||",
            "                ||1. EASY                    ||",
            "                ||2. HARD                    ||",
            "                ||3. EXIT                    ||",
            "                ||4. POWROT | RETURN         ||",
            "                ===============================",
        }},
        "There is no such option in the menu",
    };
    return language == Language::polish ? kPolish : kEnglish;
}

}  // namespace

void difficultyMenu(MainState& state, Language language)
{
    const DifficultyMenuTexts& texts = textsFor(language);
    console().bell();
    if (texts.clearsFirst) {
        console().clearScreen();
    }
    console().writeLine();
    for (const char* line : texts.lines) {
        console().writeLine(line);
    }
    console().write("               ");
    state.choice2 = static_cast<signed char>(console().readKey());
    console().clearScreen();
    switch (state.choice2) {
    case '1':
        playGame(state, language, Level::easy);
        break;
    case '2':
        playGame(state, language, Level::hard);
        break;
    case '3':
        KESTROexit();
    case '4':
        console().bell();
        break;
    default:
        console().bell();
        console().write(texts.noSuchOption);
        console().pause(3000);
        console().clearScreen();
        break;
    }
}

}  // namespace kestro

/*
 * Shows the difficulty menu in the chosen language, reads one key and acts on it once: a game at
 * one of two levels, the end of the program, or a return. There is no loop here, so after a game
 * or an unknown key control also goes back to the caller. The texts of both languages are static
 * tables that textsFor picks from.
 */
#include <array>
#include <string>

#include "procedures.h"
#include "screen_shapes.h"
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
    // This must be static and stand before kEnglish, which keeps a pointer into its characters for
    // the whole run. With kAccessDigit at 7 the line ends in 1/5/7.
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
    // Set on each entry, before any text is written, because the main menu sets it to false every
    // time it is shown.
    console().showsPolish(language == Language::polish);  // the menu and its game
    console().bell();
    if (texts.clearsFirst) {
        console().clearScreen();
    }
    state.choice2 = readMenuKey(texts.lines, "               ");
    switch (state.choice2) {
    case '1':
        playGame(state, language, Level::easy);
        break;
    case '2':
        playGame(state, language, Level::hard);
        break;
    case '3':
        // No break follows: the case counts on KESTROexit not returning, or control would run on
        // into case '4'.
        KESTROexit();
    case '4':
        console().bell();
        break;
    default:
        console().bell();
        showForAWhile(texts.noSuchOption, 3000);
        break;
    }
}

}  // namespace kestro

/*
 * Runs the program as an endless loop over the main menu. Each turn of poczatek shows the menu,
 * reads one key and calls the chosen screen, which comes back here by returning. One MainState
 * lives through all turns, and the loop has no exit of its own: the program is left through
 * KESTROexit.
 */
#include "procedures.h"
#include "screen_shapes.h"
#include "screens.h"

namespace kestro {

const MainMenuLines& mainMenuLines()
{
    static constexpr MainMenuLines kMainMenu{{
        "                ---------------------",
        "                         MENU        ",
        "                =====================",
        "                ||SELECT | WYBIERZ ||",
        "                ||-----------------||",
        "                ||1. POLSKI        ||",
        "                ||2. ENGLISH       ||",
        "                ||3. EXIT          ||",
        "                ||4. ABOUT         ||",
        "                ||5. SCORES        ||",
        "                =====================",
    }};
    return kMainMenu;
}

void run()
{
    // Registered before start, so that it is already in place for the first screen.
    console().onEndOfInput(KESTROexit);
    MainState state;
    start();
    for (;;) {
        poczatek(state);
    }
}

void poczatek(MainState& state)
{
    state.hOut = console().outputHandle();
    console().showsPolish(false);  // the menu in both languages, English first
    // Needed on every turn, since a finished game leaves kWinColour set; the handle must be
    // fetched first.
    console().setAttribute(state.hOut, kMenuColour);
    state.choice1 = readMenuKey(mainMenuLines(), "              ");
    switch (state.choice1) {
    case '1':
        difficultyMenu(state, Language::polish);
        break;
    case '2':
        difficultyMenu(state, Language::english);
        break;
    case '3':
        KESTROexit();
    case '4':
        aboutScreen();
        break;
    case '5':
        scoreBoard(state);
        break;
    // This key works although mainMenuLines does not list it.
    case '#':
        hiddenConsole(state);
        break;
    default:
        invalidKeyMessage();
        break;
    }
}

void aboutScreen()
{
    console().bell();
    console().clearScreen();
    console().writeLine("KESTRO 2016-12-18 by the KESTRO team");
    console().writeLine();
    console().write("   ~~KESTRO team - creator of the program KESTRO~~");
    console().readChar();
    console().clearScreen();
}

void invalidKeyMessage()
{
    showForAWhile("Nie ma takiej opcji w menu | There is no such option in the menu", 3000);
}

}  // namespace kestro

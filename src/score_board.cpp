#include <array>
#include <optional>
#include <string>

#include "score_file.h"
#include "screen_shapes.h"
#include "screens.h"

namespace kestro {

namespace {

void hintScreen(MainState& state)
{
    console().clearScreen();
    console().setAttribute(state.hOut, kMenuColour);
    console().writeLine();
    console().writeLine("                ----------------good!");
    const MainMenuLines& menu = mainMenuLines();
    // Starts at 1 because the "good!" line above stands in for the menu's first line; the other
    // ten are copied as they are.
    for (std::size_t i = 1; i < menu.size(); ++i) {
        console().writeLine(menu[i]);
    }
    // The first read takes the line end the board's answer left; the other two each wait for
    // Enter.
    console().readChar();
    console().readChar();
    console().readChar();
    console().clearScreen();
    showForAWhile(" 1menu=#, #menu=" + std::to_string(kAccessDigit) +
                      ", wait...  and enter comands: inf, showacat, bomb, pozdrowienia",
                  8000);
}

// Another copy of the program kept the file to itself for all of the wait.
void showBusy()
{
    showForAWhile("Plik wynikow jest zajety|The score file is busy\n", 2000);
}

void showNotFound()
{
    showForAWhile(" Program nie odnalazl pliku lub brak wynikow|Program doesn't find file or no results", 1100);
}

void showBoard(const score_file::Lines& lines)
{
    for (const std::string& line : lines) {
        console().writeUntrustedLine(line);
    }
    // The array below keeps a pointer into this string, so it must be static too and be
    // initialised first.
    static const std::string kQuestionTop = std::to_string(kAccessDigit) + "---------------------------------.";
    static const std::array<const char*, 9> kQuestion{{
        kQuestionTop.c_str(),
        "                MENU               ",
        "===================================",
        "||CZY USUNAC ZASPIS?|REMOVE SAVE?||",
        "-----------------------------------",
        "||1. YES|TAK                     ||",
        "||2. NO|NIE                      ||",
        "||                               ||",
        "===== ==================eggs!======",
    }};
    for (const char* questionLine : kQuestion) {
        console().writeLine(questionLine);
    }
}

// A delete that failed.
void showNotRemoved(score_file::Failure failure)
{
    const score_file::Reason reason = score_file::reasonFor(failure);
    showForAWhile(std::string("Plik wynikow nie usuniety (") + reason.polish + ")|The score file was not removed (" +
                      reason.english + ")\n",
                  2000);
}

// False when the board is to be shown again: the file to delete is no longer the one shown.
bool answer(MainState& state, const score_file::Stamp& shown)
{
    // The question looks like a menu of keys, but its answer is a number and Enter.
    console().tellReader("Wpisz numer i nacisnij Enter | Type the number and press Enter");
    state.remov = console().readNumber();
    if (state.remov == 2) {
        console().clearScreen();
    } else if (state.remov == kAccessDigit) {
        hintScreen(state);
    } else if (state.remov == 1) {
        const score_file::Result removed = score_file::remove(shown);
        if (removed.outcome == score_file::Outcome::busy) {
            showBusy();
        } else if (removed.outcome == score_file::Outcome::failed) {
            showNotRemoved(removed.failure);
        } else if (removed.outcome == score_file::Outcome::changed) {
            return false;
        } else {
            console().clearScreen();
        }
    } else {
        showForAWhile("Nie ma takiej opcji w menu|There is no such options in menu;\n", 2000);
    }
    return true;
}

}  // namespace

void scoreBoard(MainState& state)
{
    for (bool answered = false; !answered;) {
        console().bell();
        console().clearScreen();
        const score_file::Board found = score_file::readFirstLines(state.file);
        if (found.outcome == score_file::Outcome::busy) {
            showBusy();
            return;
        }
        if (!found.lines) {
            showNotFound();
            return;
        }
        showBoard(*found.lines);
        answered = answer(state, found.shown);
    }
}

}  // namespace kestro

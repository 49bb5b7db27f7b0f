/*
 * Plays fixed text screens on the shared console as runs of writes and timed pauses, asking
 * nothing of the player and keeping no state of their own. The screens that return leave the
 * console cleared, so the caller draws on an empty one; some get that clear from the helpers in
 * screen_shapes. KESTROexit ends the process instead.
 */
#include "procedures.h"

#include <string>

#include "console/console.h"
#include "screen_shapes.h"

namespace kestro {

void start()
{
    console().write("KESTRO");
    console().pause(1000);
    // Neither write ends its line, so this text continues the row that already shows KESTRO.
    console().write(" - zgadnij liczbe | guess the number");
    console().pause(1500);
    console().clearScreen();
}

void KESTROexit()
{
    console().showsPolish(true);
    console().bell();
    console().writeLine("Wylaczanie programu...");
    console().pause(2000);
    // The header declares this function [[noreturn]], so this call must not come back: running off
    // the end would be undefined behaviour.
    console().exit(0);
}

void showcat()
{
    // clang-format off
    static const char* const kCat[] = {
        R"(                         ^                    )",
        R"(                        ((           /\_/\  )",
        R"(                         ))         | ^ ^ |   )",
        R"(                        ((__________\  *  /  )",
        R"(                        |                |    )",
        R"(                        |  _   ____   _  |    )",
        R"(                        | | | |    | | | |    )",
        R"(                        | | | |    | | | |    )",
        R"(                        |_| |_|    |_| |_|    )",
    };
    // clang-format on
    showLinesForAWhile(kCat, 5000);
}

void inf()
{
    // The odd numbers from 1 to 29999 make 15000 lines, written with no pause between them.
    for (int odd = 1; odd <= 29999; odd += 2) {
        console().writeLine(std::to_string(odd));
    }
    console().clearScreen();
}

void bomb()
{
    // clang-format off
    static const char* const kBomb[] = {
        "                                  M    ",
        "                                 M     ",
        "                         MMMM  MMM     ",
        "                        MMMMMMMM       ",
        "                       MMMMMMMMMMM     ",
        "           MMMMMMMMMMMMMMMMMMMMMMMZ    ",
        "       MMMMMMMMMMMMMMMMMMMMMMMMMMMM    ",
        "      MMMMMMMMMMMMMMMMMMMMMMMMMMMM     ",
        "    7MMMMMMMMMMMMMMMMMMMMMMMMMMMM      ",
        "   NMMMMMMMMMMMMMMMMMMMMMMMMMMMM       ",
        "  7MMMMMMMMMMMMMMMMMMMMMMMMMMMMMZ      ",
        "  MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM      ",
        "  MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM     ",
        " OMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM     ",
        " NMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM     ",
        " $MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM     ",
        "  MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM$     ",
        "  MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM      ",
        "   MMMMMMMMMMMMMMMMMMMMMMMMMMMMM       ",
        "    MMMMMMMMMMMMMMMMMMMMMMMMMMM$       ",
        "     MMMMMMMMMMMMMMMMMMMMMMMMM         ",
        "      +MMMMMMMMMMMMMMMMMMMMMD          ",
        "         MMMMMMMMMMMMMMMMM             ",
        "             8MMMMMMM8                 ",
    };
    // clang-format on
    for (const char* line : kBomb) {
        console().writeLine(line);
    }
    console().pause(3000);
    // The pause comes before each number, so 10 appears 4 seconds after the picture and 0 after
    // 14, with BOOM right behind it. The clear in the last call removes picture and countdown
    // together.
    for (int count = 10; count >= 0; --count) {
        console().pause(1000);
        console().writeLine(std::to_string(count));
    }
    showForAWhile("BOOM!!!\n", 4000);
}

void greet()
{
    showForAWhile("greetings from creator of the program KESTRO :)\n", 4000);
}

}  // namespace kestro

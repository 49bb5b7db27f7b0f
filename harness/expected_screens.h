#pragma once

#include <array>
#include <string>
#include <string_view>

// What the program shows, for the tests of the screens on the scripted console and of the real
// program alike. The texts hold marks where the program clears the screen or sets a colour, and
// around what the terminal echoes of typed lines; piped() and onTerminal() turn a text into the
// bytes that arrive on a pipe (text, line ends and the bell byte only) or on a terminal (with
// "\r\n" line ends, escape sequences and the echo), pipedWithCrLf() into those the Windows
// build writes to a pipe, and transcript() into the markers of the scripted console. Defined
// here, inline, so that tables of cases in other files may be built from them before main.
namespace kestro::testing {

namespace text {

// Marks: a screen clear and the four colours.
inline const std::string kClearMark = "\f";
inline const std::string kMenuColour = "\x11";
inline const std::string kPromptColour = "\x12";
inline const std::string kHintColour = "\x13";
inline const std::string kWinColour = "\x14";

// Both splash texts, on one line.
inline const std::string kSplash = "KESTRO - zgadnij liczbe | guess the number";

// The main menu's lines under its top rule, shared with the hint screen's imitation.
inline const std::string kMenuBody = R"(                         MENU        
                =====================
                ||SELECT | WYBIERZ ||
                ||-----------------||
                ||1. POLSKI        ||
                ||2. ENGLISH       ||
                ||3. EXIT          ||
                ||4. ABOUT         ||
                ||5. SCORES        ||
                =====================
)";

// The main menu from its colour to its cursor.
inline const std::string kMainMenu =
    kMenuColour + "\n                ---------------------\n" + kMenuBody + "              ";

// The difficulty menus from their bell to their cursor.
inline const std::string kPolishMenu =
    "\a" R"(
                -----------------------------
                            MENU             
                =============================
                ||WYBIERZ POZIOM TRUDNOSCI ||
                ||-------------------------||
                ||1. LATWY                 ||
                ||2. TRUDNY                ||
                ||3. EXIT                  ||
                ||4. POWROT | RETURN       ||
                =============================
               )";

inline const std::string kEnglishMenu =
    "\a\f" R"(
                --------------------------1/5/7
                             MENU              
                ===============================
                ||CHOICE OF DIFFICULTY LEVEL:||
                ||---------------------------||
                ||1. EASY                    ||
                ||2. HARD                    ||
                ||3. EXIT                    ||
                ||4. POWROT | RETURN         ||
                ===============================
               )";

// About, from its bell to its banner.
inline const std::string kAbout =
    "\a\fKESTRO 2016-12-18 by the KESTRO team\n\n   ~~KESTRO team - creator of the program KESTRO~~";

// The main menu's message for a key it does not know.
inline const std::string kInvalidKey = "Nie ma takiej opcji w menu | There is no such option in the menu";

// The exit routine, which ends every run.
inline const std::string kFarewell = "\aWylaczanie programu...\n";

// The score board: without a score file; the question box; the message for an unlisted answer.
inline const std::string kNotFound =
    " Program nie odnalazl pliku lub brak wynikow|Program doesn't find file or no results";

inline const std::string kQuestion = R"(7---------------------------------.
                MENU               
===================================
||CZY USUNAC ZASPIS?|REMOVE SAVE?||
-----------------------------------
||1. YES|TAK                     ||
||2. NO|NIE                      ||
||                               ||
===== ==================eggs!======
)";

// The board's message when another copy kept the score file to itself too long.
inline const std::string kBoardBusy = "Plik wynikow jest zajety|The score file is busy\n";

inline const std::string kNoSuchAnswer = "Nie ma takiej opcji w menu|There is no such options in menu;\n";

// The hint screen from its clear to its imitation of the main menu.
inline const std::string kHintMenu = kClearMark + kMenuColour + "\n                ----------------good!\n" + kMenuBody;

// What the greet extra writes.
inline const std::string kGreeting = "greetings from creator of the program KESTRO :)\n";

// What the inf extra writes: the odd numbers below 30000, one a line.
inline const std::string kOddNumbers = [] {
    std::string numbers;
    for (int odd = 1; odd < 30000; odd += 2) {
        numbers += std::to_string(odd) + "\n";
    }
    return numbers;
}();

// Marks of the terminal's echo.
inline const std::string kEchoStart = "\x15";
inline const std::string kEchoEnd = "\x16";

// Marks of the game's own screen on a terminal: entered, with the cursor at the top left, when the
// program starts, and left, with the colours reset, when it ends.
inline const std::string kOwnScreen = "\x17";
inline const std::string kUserScreen = "\x18";

}  // namespace text

// A game variant: the keys that start it from the main menu, its bound and its texts.
struct Variant {
    const char* name;
    char languageKey;  // the main menu key of its difficulty menu
    char levelKey;     // the difficulty menu key of the game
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
    const char* scoreFileBusy;  // after the nick, when another copy kept the score file too long

    std::string prompt(int attempt) const { return promptHead + std::to_string(attempt) + promptTail; }
    std::string winLine(int attempt) const { return winHead + std::to_string(attempt) + winTail; }
    // Its difficulty menu, with the marks of the texts above.
    const std::string& menu() const;
};

const std::array<Variant, 4>& variants();
const Variant& englishEasy();

// The secret a game draws when it starts the generator at the given second of the clock.
int secretAt(long long second, int max);

// A line typed at the terminal, as its echo shows it.
std::string echoed(std::string_view typed);

std::string piped(std::string_view text);
std::string pipedWithCrLf(std::string_view text);
std::string onTerminal(std::string_view text);
// On a terminal without escape sequences (TERM=dumb): the echo, "\r\n" line ends, and a clear as
// a line end where it comes in the middle of a row.
std::string onDumbTerminal(std::string_view text);
std::string transcript(std::string_view text);

}  // namespace kestro::testing

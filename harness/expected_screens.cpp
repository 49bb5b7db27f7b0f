/*
 * Turns a text with marks in it into the bytes that one kind of output should show, so a single
 * expected text serves pipes, terminals and the scripted console. The functions at the end each
 * hand render() one constant View, and render() walks the text once, replacing every mark by what
 * the view holds for it. The table of variants keeps the wording of the four games, and secretAt()
 * works out the number to guess. Only secretAt() touches state that outlives a call: the C
 * library's random generator.
 */
#include "expected_screens.h"

#include <array>
#include <cstdlib>

namespace kestro::testing {

using namespace text;

namespace {

// How one kind of output shows each mark of a text.
struct View {
    std::string_view lineEnd;
    std::string_view bell;
    std::string_view clear;
    // Indexed by a mark's distance from kMenuColour, so the order must follow the marks' codes:
    // "\x13" is 2 past "\x11" and picks the third entry.
    std::array<std::string_view, 4> colours;  // the menu, prompt, hint and win colours
    bool showsEcho;
    std::string_view ownScreen;
    std::string_view userScreen;
    // A terminal that cannot clear: a clear ends the row it comes in, unless at the row's start.
    bool clearEndsARow = false;
};

const View kPipe{"\n", "\a", "", {"", "", "", ""}, false, "", ""};
// The Windows build ends its lines with CR LF, on a pipe too.
const View kPipeWithCrLf{"\r\n", "\a", "", {"", "", "", ""}, false, "", ""};
// The clear moves the cursor home itself, because ESC [2J erases without moving it. The user
// screen resets the colours before it leaves the alternate screen.
const View kTerminal{"\r\n",
                     "\a",
                     "\x1b[H\x1b[2J",
                     {"\x1b[0;94m", "\x1b[0;91m", "\x1b[0;35m", "\x1b[0;93m"},
                     true,
                     "\x1b[?1049h\x1b[H",
                     "\x1b[0m\x1b[?1049l"};
const View kDumbTerminal{"\r\n", "\a", "", {"", "", "", ""}, true, "", "", true};
// The scripted console shows typed lines as markers of their own, so it leaves the echo out.
const View kTranscript{"\n", "{bell}", "{clear}", {"{attr 9}", "{attr 12}", "{attr 5}", "{attr 14}"}, false, "", ""};

// Marks are single bytes, so comparing with the first character of each is enough. Any byte that
// is no mark, line end or bell is copied as it is.
std::string render(std::string_view text, const View& view)
{
    std::string shown;
    bool inEcho = false;
    bool atRowStart = true;
    for (const char c : text) {
        if (c == kEchoStart[0] || c == kEchoEnd[0]) {
            inEcho = c == kEchoStart[0];
        } else if (inEcho && !view.showsEcho) {
            continue;
        } else if (c == '\n') {
            shown += view.lineEnd;
            atRowStart = true;
        } else if (c == '\a') {
            shown += view.bell;
        } else if (c == kClearMark[0]) {
            // With clearEndsARow, "ab\f" gives "ab\r\n", while "ab\n\f" gives the same bytes,
            // since its row has already ended.
            shown += view.clearEndsARow && !atRowStart ? view.lineEnd : view.clear;
            atRowStart = true;
        } else if (c == kOwnScreen[0]) {
            shown += view.ownScreen;
        } else if (c == kUserScreen[0]) {
            shown += view.userScreen;
        } else if (c >= kMenuColour[0] && c <= kWinColour[0]) {
            shown += view.colours[static_cast<std::size_t>(c - kMenuColour[0])];
        } else {
            shown += c;
            atRowStart = false;
        }
    }
    return shown;
}

// clang-format off
const std::array<Variant, 4> kVariants{{
    {"PolishEasy", '1', '1', 100, "Pomyslalem liczbe 1-100, zgadnij jaka: (to twoja ", " proba)",
     "Liczba, ktora wpisales jest za duza", "Liczba, ktora wpisales jest za mala", "Zly zakres!",
     "SUPER udalo Ci sie!!! w ", " probie", "WYNIK:", "Twoj nick to:",
     "Plik wynikow jest zajety, wynik nie zapisany"},
    {"PolishHard", '1', '2', 10000, "Pomyslalem liczbe 1-10000, zgadnij jaka: (to Twoja ", " proba)",
     "Liczba, ktora wpisales jest za duza", "Liczba, ktora wpisales jest za mala", "Zly zakres!",
     "SUPER udalo Ci sie!!! za ", " razem", "WYNIK:", "Twoj nick to:",
     "Plik wynikow jest zajety, wynik nie zapisany"},
    {"EnglishEasy", '2', '1', 100, "I thought a number between 1 to 100, guess what: (It's your ", " attempt)",
     "Its too much!", "It is not enough...", "Wrong scope!", "SUPER!!! You win in ", " attempt!!!", "SCORE:",
     "Your nick is:", "The score file is busy, score not saved"},
    {"EnglishHard", '2', '2', 10000, "I thought a number between 1 to 10000, guess what: (It's your ",
     " attempt)", "It's too much!", "it is not enough...", "Wrong scope!", "SUPER!!! You win in ", " attempt",
     "SCORE:", "Your nick is:", "The score file is busy, score not saved"},
}};
// clang-format on

}  // namespace

// Any key but '1' gets the English menu.
const std::string& Variant::menu() const
{
    return languageKey == '1' ? kPolishMenu : kEnglishMenu;
}

const std::array<Variant, 4>& variants()
{
    return kVariants;
}

const Variant& englishEasy()
{
    // Bound to the table's order: EnglishEasy must stay third.
    return kVariants[2];
}

// Gives 1 to max, which must be above 0: a rand() of 250 with max 100 makes 51. The same second
// gives the same number only with the same C library's rand().
int secretAt(long long second, int max)
{
    std::srand(static_cast<unsigned>(second));
    return std::rand() % max + 1;
}

// The newline goes inside the marks, so a view without echo drops the whole typed line, its end
// included.
std::string echoed(std::string_view typed)
{
    return kEchoStart + std::string(typed) + "\n" + kEchoEnd;
}

std::string piped(std::string_view text)
{
    return render(text, kPipe);
}

std::string pipedWithCrLf(std::string_view text)
{
    return render(text, kPipeWithCrLf);
}

std::string onTerminal(std::string_view text)
{
    return render(text, kTerminal);
}

std::string onDumbTerminal(std::string_view text)
{
    return render(text, kDumbTerminal);
}

std::string transcript(std::string_view text)
{
    return render(text, kTranscript);
}

}  // namespace kestro::testing

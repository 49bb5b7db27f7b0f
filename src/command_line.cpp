/*
 * Decides from the arguments whether the program prints a text instead of playing, and whether
 * accessible mode is wanted. The two questions are answered separately, and neither function
 * prints or keeps state: the caller gets a string, nullopt or a bool. The usage text is built once
 * in UTF-8 and, for a terminal without it, passed through a letter table.
 */
#include "command_line.h"

#include <utility>

namespace kestro {

namespace {

// Each Polish letter in UTF-8 and the ASCII letter it falls back to.
const std::pair<std::string_view, char> kPolishLetters[] = {
    {"ą", 'a'}, {"ć", 'c'}, {"ę", 'e'}, {"ł", 'l'}, {"ń", 'n'}, {"ó", 'o'}, {"ś", 's'}, {"ź", 'z'}, {"ż", 'z'},
    {"Ą", 'A'}, {"Ć", 'C'}, {"Ę", 'E'}, {"Ł", 'L'}, {"Ń", 'N'}, {"Ó", 'O'}, {"Ś", 'S'}, {"Ź", 'Z'}, {"Ż", 'Z'},
};

// Scans left to right, so "liczbę" becomes "liczbe", one byte shorter. A UTF-8 lead byte never
// equals a continuation byte, so no match can start inside another character.
std::string withoutPolishLetters(const std::string& text)
{
    std::string plain;
    for (std::size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& [letter, ascii] : kPolishLetters) {
            // compare cuts the range at the end of text, so a letter longer than what is left just
            // fails to match.
            if (text.compare(at, letter.size(), letter) == 0) {
                plain += ascii;
                at += letter.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            // Bytes of characters outside the table pass through unchanged, one at a time.
            plain += text[at++];
        }
    }
    return plain;
}

}  // namespace

std::string usageText(const Manuals& manuals, PolishLetters letters)
{
    const std::string text =
        "kestro - zgadnij liczbę | guess the number\n"
        "\n"
        "Gra w zgadywanie liczb, po polsku i po angielsku. Program nie przyjmuje\n"
        "argumentów: język i poziom wybiera się w menu pojedynczym klawiszem.\n"
        "Wygrane są dopisywane do pliku score.txt w bieżącym katalogu.\n"
        "Instrukcja: " + std::string(manuals.polish) + "\n"
        "\n"
        "A number-guessing game in Polish and English. It takes no arguments:\n"
        "the menus pick the language and the level, one key each.\n"
        "Wins are appended to the file score.txt in the current directory.\n"
        "Manual: " + std::string(manuals.english) + "\n"
        "\n"
        "kestro --help, -h   ten tekst | this text\n"
        "kestro --version    wersja | the version\n"
        "kestro --accessible dla czytnika ekranu: zwykłe wiersze bez ramek, a czekanie\n"
        "                    na Enter powiedziane słowami; to samo: KESTRO_ACCESSIBLE=1\n"
        "                    | for a screen reader: plain lines without box art, waits\n"
        "                    for Enter said in words; the same: KESTRO_ACCESSIBLE=1\n";
    // The manuals' locations are already in the text, so Polish letters in them are replaced too.
    return letters == PolishLetters::utf8 ? text : withoutPolishLetters(text);
}

std::string versionText()
{
    // KESTRO_VERSION must be a string literal, since it is joined to its neighbours at compile
    // time.
    return "kestro " KESTRO_VERSION "\n";
}

bool asksForAccessibleMode(const std::vector<std::string_view>& arguments, const char* environmentValue)
{
    // The null test must come before the dereference. Even "0" turns the mode on.
    if (environmentValue != nullptr && *environmentValue != '\0') {
        return true;
    }
    for (const std::string_view argument : arguments) {
        if (argument == "--accessible") {
            return true;
        }
    }
    return false;
}

std::optional<std::string> answerToArguments(const std::vector<std::string_view>& arguments, const Manuals& manuals,
                                             PolishLetters (*lettersShown)())
{
    for (const std::string_view argument : arguments) {
        // Matches are exact and argument order decides: "--version --help" gives the version.
        if (argument == "--help" || argument == "-h") {
            return usageText(manuals, lettersShown());
        }
        if (argument == "--version") {
            return versionText();
        }
    }
    return std::nullopt;
}

}  // namespace kestro

#include "command_line.h"

namespace kestro {

std::string usageText(std::string_view manual)
{
    const std::string where(manual);
    return "kestro - zgadnij liczbe | guess the number\n"
           "\n"
           "Gra w zgadywanie liczby, po polsku i po angielsku. Program nie przyjmuje\n"
           "argumentow: jezyk i poziom wybiera sie w menu, jednym klawiszem.\n"
           "Wygrane sa dopisywane do pliku score.txt w biezacym katalogu.\n"
           "Instrukcja: " + where + "\n"
           "\n"
           "A number-guessing game in Polish and English. It takes no arguments:\n"
           "the menus pick the language and the level, one key each.\n"
           "Wins are appended to the file score.txt in the current directory.\n"
           "Manual: " + where + "\n"
           "\n"
           "kestro --help, -h   ten tekst | this text\n"
           "kestro --version    wersja | the version\n"
           "kestro --accessible dla czytnika ekranu: zwykle wiersze bez ramek, slowa\n"
           "                    zamiast ciszy przed Enter; to samo: KESTRO_ACCESSIBLE=1\n"
           "                    | for a screen reader: plain lines without box art, waits\n"
           "                    for Enter said in words; the same: KESTRO_ACCESSIBLE=1\n";
}

std::string versionText()
{
    return "kestro " KESTRO_VERSION "\n";
}

bool asksForAccessibleMode(const std::vector<std::string_view>& arguments, const char* environmentValue)
{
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

std::optional<std::string> answerToArguments(const std::vector<std::string_view>& arguments, std::string_view manual)
{
    for (const std::string_view argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            return usageText(manual);
        }
        if (argument == "--version") {
            return versionText();
        }
    }
    return std::nullopt;
}

}  // namespace kestro

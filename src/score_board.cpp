#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "console/file_lock.h"
#include "screens.h"

namespace kestro {



namespace {

constexpr std::size_t kShownRecords = 10;

// A line as it may be shown: without the CR of a CR LF file, and with every control character
// made a '?', so that the file cannot drive the terminal.
std::string printable(std::string line)
{
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    for (char& c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            c = '?';
        }
    }
    return line;
}

void hintScreen(MainState& state)
{
    console().clearScreen();
    console().setAttribute(state.hOut, kMenuColour);
    console().writeLine();
    console().writeLine("                ----------------good!");
    const MainMenuLines& menu = mainMenuLines();
    for (std::size_t i = 1; i < menu.size(); ++i) {
        console().writeLine(menu[i]);
    }
    console().readChar();
    console().readChar();
    console().readChar();
    console().clearScreen();
    console().write(" 1menu=#, #menu=" + std::to_string(kAccessDigit) +
                    ", wait...  and enter comands: inf, showacat, bomb, pozdrowienia");
    console().pause(8000);
    console().clearScreen();
}

}  // namespace

void scoreBoard(MainState& state)
{
    console().bell();
    console().clearScreen();
    std::array<std::string, kShownRecords> line;

    bool found = false;
    {
        const io::FileLock lock("score.txt");
        // Only a plain file is read: a device or a pipe of that name (a link to /dev/full, say)
        // could feed the board one endless line, and a folder holds no records.
        std::error_code notThere;
        if (std::filesystem::is_regular_file("score.txt", notThere)) {
            state.file.open("score.txt", std::ios::in);
            found = state.file.good();
        }
        // Only the lines shown are read, however long the file has grown.
        std::string linia;
        for (std::size_t nrlini = 1; found && nrlini <= kShownRecords && std::getline(state.file, linia); ++nrlini) {
            line[nrlini - 1] = printable(linia);
        }
        state.file.close();
    }
    if (!found) {
        console().write(" Program nie odnalazl pliku lub brak wynikow|Program doesn't find file or no results");
        console().pause(1100);
        console().clearScreen();
        return;
    }

    for (const std::string& record : line) {
        console().writeLine(record);
    }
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

    state.remov = console().readNumber();
    if (state.remov == 2) {
        console().clearScreen();
    } else if (state.remov == kAccessDigit) {
        hintScreen(state);
    } else if (state.remov == 1) {
        const io::FileLock lock("score.txt");
        std::remove("score.txt");
        console().clearScreen();
    } else {
        console().writeLine("Nie ma takiej opcji w menu|There is no such options in menu;");
        console().pause(2000);
        console().clearScreen();
    }
}

}  // namespace kestro

#pragma once

#include <string>

#include "console/console.h"
#include "score_file.h"

namespace kestro {

// What the program keeps for its whole run; every screen works on it.
//
// Its fields and the game's procedures keep the game's own names, Polish and English, spelt as
// the game spells them (mysl, comand, remov, poczatek, KESTROexit, ...): on purpose, not by slip.
struct MainState {
    score_file::Stream file;                // the score file, opened right before each use and closed right after
    std::string comand;                     // the last word typed at the hidden console
    std::string nick;                       // the last nick entered after a win
    signed char choice1 = 0;                // the last main menu key
    signed char choice2 = 0;                // the last difficulty menu key
    int attempt = 1;                        // attempt counter of the current game
    int number = 0;                         // the secret of the current game
    int mysl = 0;                           // the last guess
    int code = 0;                           // the last number typed at the hidden console
    int remov = 0;                          // the last answer to the score board's question
    io::OutputHandle hOut = io::kNoHandle;  // fetched anew at every main menu
};

// The number that opens the hidden console and the score board's hint screen.
inline constexpr int kAccessDigit = 7;
// The colours of the screens, as console text attributes.
inline constexpr int kMenuColour = 9;     // bright blue
inline constexpr int kPromptColour = 12;  // bright red
inline constexpr int kHintColour = 5;     // magenta
inline constexpr int kWinColour = 14;     // yellow

}  // namespace kestro

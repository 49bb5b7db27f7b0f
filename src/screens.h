#pragma once

#include <array>

#include "main_state.h"

namespace kestro {

// The whole program: the splash, then the main menu over and over until the exit routine.
[[noreturn]] void run();

// The top of the main menu loop: draws the menu, reads one key and opens its screen.
void poczatek(MainState& state);

// The eleven lines of the main menu, also imitated by the score board's hint screen.
using MainMenuLines = std::array<const char*, 11>;
const MainMenuLines& mainMenuLines();

void aboutScreen();
void invalidKeyMessage();

enum class Language { polish, english };
void difficultyMenu(MainState& state, Language language);

enum class Level { easy, hard };
void playGame(MainState& state, Language language, Level level);
// The game from its current guess on: the secret and the attempt count as state holds them.
void playOn(MainState& state, Language language, Level level);

void scoreBoard(MainState& state);
void hiddenConsole(MainState& state);

}  // namespace kestro

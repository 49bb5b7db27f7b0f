#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

// The game takes no arguments, but answers the two questions a new user asks of any command:
// --help (or -h) prints a short usage text in both languages, --version the version. The first
// of these among the arguments counts; any other argument is ignored and the game is played.
// A player who hears the screen through a screen reader asks for the accessible mode by
// --accessible or by setting KESTRO_ACCESSIBLE to anything but empty (see
// Console::useAccessibleMode).

// Where the manual is read on a platform, in each language.
struct Manuals {
    std::string_view english;
    std::string_view polish;
};

// How the usage text writes Polish: with its letters where the terminal shows UTF-8, else in
// plain ASCII (the letters without their marks), as the game's own texts are.
enum class PolishLetters { utf8, ascii };

// The text to print instead of playing, or nullopt to play. lettersShown is asked only when the
// usage text is printed.
std::optional<std::string> answerToArguments(const std::vector<std::string_view>& arguments, const Manuals& manuals,
                                             PolishLetters (*lettersShown)());

std::string usageText(const Manuals& manuals, PolishLetters letters);

// environmentValue: KESTRO_ACCESSIBLE's value, or null where it is not set.
bool asksForAccessibleMode(const std::vector<std::string_view>& arguments, const char* environmentValue);
inline constexpr const char* kAccessibleModeVariable = "KESTRO_ACCESSIBLE";
std::string versionText();

}  // namespace kestro

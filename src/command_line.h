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

// The text to print instead of playing, or nullopt to play. manual says where the manual is
// read on this platform.
std::optional<std::string> answerToArguments(const std::vector<std::string_view>& arguments, std::string_view manual);

// environmentValue: KESTRO_ACCESSIBLE's value, or null where it is not set.
bool asksForAccessibleMode(const std::vector<std::string_view>& arguments, const char* environmentValue);
inline constexpr const char* kAccessibleModeVariable = "KESTRO_ACCESSIBLE";

std::string usageText(std::string_view manual);
std::string versionText();

}  // namespace kestro

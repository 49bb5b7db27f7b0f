#include "console/plain_lines.h"

namespace kestro::io {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kBoxSide = "||";
constexpr std::string_view kSignatureMark = "~~";

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Takes one mark off each end where it stands, then the blanks it kept apart.
std::string_view withoutMarkAtEnds(std::string_view text, std::string_view mark)
{
    if (text.substr(0, mark.size()) == mark) {
        text.remove_prefix(mark.size());
    }
    if (text.size() >= mark.size() && text.substr(text.size() - mark.size()) == mark) {
        text.remove_suffix(mark.size());
    }
    return trimmed(text);
}

}  // namespace

std::optional<std::string> plainLine(std::string_view line)
{
    if (line.find("---") != std::string_view::npos || line.find("===") != std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view words = trimmed(line);
    words = withoutMarkAtEnds(words, kBoxSide);
    words = withoutMarkAtEnds(words, kSignatureMark);
    if (words.empty()) {
        return std::nullopt;
    }
    return std::string(words);
}

std::string plainPiece(std::string_view piece)
{
    const std::optional<std::string> words = plainLine(piece);
    if (!words) {
        return {};
    }
    return std::string(piece.substr(0, piece.find_first_not_of(kBlanks))) + *words;
}

}  // namespace kestro::io

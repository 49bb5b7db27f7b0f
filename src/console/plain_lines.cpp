#include "console/plain_lines.h"

namespace kestro::io {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kBoxSide = "||";
constexpr std::string_view kSignatureMark = "~~";
constexpr std::string_view kDigits = "0123456789";
// Between the two languages of a bilingual line: the bar shown, a clause's pause heard.
constexpr char kLanguageBar = '|';
constexpr std::string_view kBetweenLanguages = ", ";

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

// "1. POLSKI" as "1 POLSKI": a menu entry's number without the dot a reader stops at.
std::string withoutNumbersDot(std::string_view words)
{
    const std::size_t digits = words.find_first_not_of(kDigits);
    if (digits == 0 || digits == std::string_view::npos || words.substr(digits, 2) != ". ") {
        return std::string(words);
    }
    std::string plain(words.substr(0, digits));
    plain.append(words.substr(digits + 1));
    return plain;
}

// "SELECT | WYBIERZ" as "SELECT, WYBIERZ": a line of exactly two halves, neither empty.
std::string withoutLanguageBar(std::string words)
{
    const std::size_t bar = words.find(kLanguageBar);
    if (bar == std::string::npos || words.find(kLanguageBar, bar + 1) != std::string::npos) {
        return words;
    }
    const std::string_view first = trimmed(std::string_view(words).substr(0, bar));
    const std::string_view second = trimmed(std::string_view(words).substr(bar + 1));
    if (first.empty() || second.empty()) {
        return words;
    }
    std::string plain(first);
    plain.append(kBetweenLanguages);
    plain.append(second);
    return plain;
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
    return withoutLanguageBar(withoutNumbersDot(words));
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

// The two manual pages, doc/kestro.6 in English and doc/pl/kestro.6 in Polish, are kept in step:
// they name the same options, keys, files and environment variables, have the same sections,
// paragraphs and tagged items in the same order, and carry the same date and version. Formatted
// by groff as the text manuals they are, they split no word across lines, and the Windows
// build's manuals name nothing of a POSIX system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "case_names.h"

namespace {

using kestro::testing::operator<<;

// What a page names and how it is laid out.
struct Page {
    std::string dateAndVersion;       // the .TH line's date and source
    std::vector<std::string> layout;  // the requests that make its sections and paragraphs
    std::set<std::string> names;      // options, keys, files, variables, commands
};

// A piece of text in one font: 'R'oman, 'B'old or 'I'talic.
struct Run {
    char font;
    std::string text;
};

// The arguments of a request, double quotes keeping words together.
std::vector<std::string> argumentsOf(const std::string& line)
{
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    bool inArgument = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (c == ' ' && !quoted) {
            if (inArgument) {
                arguments.push_back(current);
            }
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) {
        arguments.push_back(current);
    }
    return arguments;
}

// Splits TEXT, which starts in FONT, at its font escapes (\fB, \fI, \fR and \fP, the font
// before).
void appendRuns(const std::string& text, char font, std::vector<Run>& runs)
{
    char previous = 'R';
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 2 < text.size() && text[i + 1] == 'f') {
            runs.push_back({font, current});
            current.clear();
            const char next = text[i + 2];
            if (next == 'P') {
                std::swap(font, previous);
            } else {
                previous = font;
                font = next;
            }
            i += 2;
        } else {
            current += text[i];
        }
    }
    runs.push_back({font, current});
}

std::string trimmed(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) {
        return "";
    }
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

bool hasLetterOrDigit(const std::string& text)
{
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            return true;
        }
    }
    return false;
}

// A name as a reader sees it: roff's escaped minus and backslash as the characters.
std::string plain(std::string name)
{
    for (const auto& [escape, character] : {std::pair<std::string, std::string>{"\\-", "-"}, {"\\e", "\\"}}) {
        for (std::size_t at = name.find(escape); at != std::string::npos; at = name.find(escape, at)) {
            name.replace(at, escape.size(), character);
            at += character.size();
        }
    }
    return name;
}

Page readPage(const std::string& path)
{
    std::ifstream file(path);
    EXPECT_TRUE(file) << "cannot read " << path;
    Page page;
    std::set<std::string> headings;
    std::vector<Run> runs;
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind(".\\\"", 0) == 0 || line.rfind("'\\\"", 0) == 0) {
            continue;  // a comment
        }
        if (line.empty() || line[0] != '.') {
            appendRuns(line, 'R', runs);
            continue;
        }
        const std::size_t space = line.find(' ');
        const std::string request = line.substr(0, space);
        const std::vector<std::string> arguments =
            argumentsOf(space == std::string::npos ? "" : line.substr(space + 1));
        if (request == ".TH") {
            page.dateAndVersion = arguments.size() >= 4 ? arguments[2] + " " + arguments[3] : "";
        } else if (request == ".SH" || request == ".SS") {
            page.layout.push_back(request);
            std::string heading;
            for (const std::string& argument : arguments) {
                heading += (heading.empty() ? "" : " ") + argument;
            }
            headings.insert(heading);
        } else if (request == ".TP" || request == ".IP" || request == ".PP") {
            page.layout.push_back(line);
        } else if (request == ".if" || request == ".ie" || request == ".el") {
            // A condition is part of the layout; what it governs is read like any other line.
            page.layout.push_back(request + (arguments.empty() || request == ".el" ? "" : " " + arguments[0]));
        } else if (request == ".B" || request == ".I") {
            std::string text;
            for (const std::string& argument : arguments) {
                text += (text.empty() ? "" : " ") + argument;
            }
            appendRuns(text, request[1], runs);
        } else if (request.size() == 3 && std::string("BIR").find(request[1]) != std::string::npos &&
                   std::string("BIR").find(request[2]) != std::string::npos) {
            // .BR, .RB, .IR, .RI, .BI, .IB: the arguments in the two fonts in turn.
            for (std::size_t i = 0; i < arguments.size(); ++i) {
                appendRuns(arguments[i], request[1 + i % 2], runs);
            }
        }
        // Other requests (.br, .nh and such) name nothing and shape no paragraph.
    }

    const std::regex chord(R"(Ctrl-(\\e|[A-Z]))");
    const std::regex option(R"((\\-\\-|\\-)[a-z][a-z-]*)");
    for (const Run& run : runs) {
        const std::string text = trimmed(run.text);
        // Set in bold: an option, a key, a variable, a command; a section's own name is only a
        // reference to it, in the page's language.
        if (run.font == 'B' && hasLetterOrDigit(text) && headings.count(text) == 0) {
            page.names.insert(plain(text));
        }
        // In italics, a file's name (other italics are messages and placeholders, in the page's
        // language).
        if (run.font == 'I' && text.find(' ') == std::string::npos &&
            (text.find_first_of("./") != std::string::npos ||
             (hasLetterOrDigit(text) && std::all_of(text.begin(), text.end(), [](char c) {
                  return std::isupper(static_cast<unsigned char>(c)) != 0;
              })))) {
            page.names.insert(plain(text));
        }
        // In any font, a key chord and an option.
        for (const std::regex& pattern : {chord, option}) {
            for (std::sregex_iterator it(run.text.begin(), run.text.end(), pattern), end; it != end; ++it) {
                page.names.insert(plain(it->str()));
            }
        }
    }
    return page;
}

std::string namesOnlyIn(const Page& page, const Page& other)
{
    std::string only;
    for (const std::string& name : page.names) {
        if (other.names.count(name) == 0) {
            only += " [" + name + "]";
        }
    }
    return only.empty() ? " (none)" : only;
}

class ManualPages : public testing::Test {
protected:
    const Page english = readPage(KESTRO_DOC_DIR "/kestro.6");
    const Page polish = readPage(KESTRO_DOC_DIR "/pl/kestro.6");
};

TEST_F(ManualPages, NameTheSameOptionsKeysAndFiles)
{
    EXPECT_EQ(english.names, polish.names) << "only in doc/kestro.6:" << namesOnlyIn(english, polish)
                                           << "\nonly in doc/pl/kestro.6:" << namesOnlyIn(polish, english);
}

// The names are found at all: a page that lost its markup would otherwise agree with another.
TEST_F(ManualPages, NameWhatTheGameTakes)
{
    for (const char* name :
         {"--help", "-h", "--version", "--accessible", "KESTRO_ACCESSIBLE", "score.txt", "Enter", "Esc", "Ctrl-Z",
          "Ctrl-\\", "NO_COLOR", "TERM", "LICENSE", "/usr/share/doc/kestro/copyright", "kill %1"}) {
        EXPECT_EQ(english.names.count(name), 1U) << name;
    }
}

TEST_F(ManualPages, HaveTheSameSectionsAndParagraphs)
{
    EXPECT_GT(english.layout.size(), 20U);
    EXPECT_EQ(english.layout, polish.layout);
}

TEST_F(ManualPages, CarryTheSameDateAndTheVersion)
{
    EXPECT_EQ(english.dateAndVersion, polish.dateAndVersion);
    EXPECT_NE(english.dateAndVersion.find(" KESTRO " KESTRO_VERSION), std::string::npos) << english.dateAndVersion;
}

// A page formatted as text, as the Windows zip's manuals are and as man shows a page: DEVICE
// ascii or utf8, the register windows set to WINDOWS; groff's complaints come with it.
std::string formatted(const std::string& page, bool windows, const std::string& device)
{
    const std::string command = std::string(KESTRO_GROFF) + " -k -man -T" + device +
                                " -P-cbou -rwindows=" + (windows ? "1" : "0") + " '" + page + "' 2>&1";
    FILE* const output = ::popen(command.c_str(), "r");
    if (output == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return "";
    }
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, output)) > 0;) {
        text.append(buffer, got);
    }
    EXPECT_EQ(::pclose(output), 0) << command << "\n" << text;
    return text;
}

struct TextManual {
    const char* name;
    const char* page;  // under doc/
    bool windows;
    const char* device;
    const char* windowsHeading;  // the section only the Windows build's manual has
};

const TextManual kTextManuals[] = {
    {"English", "kestro.6", false, "utf8", "The Windows console"},
    {"Polish", "pl/kestro.6", false, "utf8", "Konsola Windows"},
    {"EnglishForWindows", "kestro.6", true, "ascii", "The Windows console"},
    {"PolishForWindows", "pl/kestro.6", true, "utf8", "Konsola Windows"},
};

struct TextManuals : ::testing::TestWithParam<TextManual> {
    void SetUp() override
    {
        if (std::string(KESTRO_GROFF).empty()) {
            GTEST_SKIP() << "groff was not found when the tests were configured";
        }
    }
};

// A word split at a line end reads as two, and a key, an option or a path split there is not
// what is typed: hyphenation is off, and so is a break after a hyphen (Ctrl-Break).
TEST_P(TextManuals, SplitNoWordAcrossLines)
{
    const std::string text =
        formatted(std::string(KESTRO_DOC_DIR "/") + GetParam().page, GetParam().windows, GetParam().device);
    EXPECT_NE(text.find("KESTRO"), std::string::npos) << text;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line.erase(line.find_last_not_of(' ') + 1);
        const bool endsInHyphen =
            !line.empty() &&
            (line.back() == '-' || (line.size() >= 3 && line.compare(line.size() - 3, 3, "\u2010") == 0));
        EXPECT_FALSE(endsInHyphen) << line;
    }
}

// The Windows build's manual has the page's Windows console part and none of what a POSIX
// system has (its signals, locks, job control, named pipes, terminal variables, Debian's paths);
// the terminal's manual has those, which shows the words are still the page's.
TEST_P(TextManuals, NameOnlyTheirOwnSystemsFacts)
{
    const std::string text =
        formatted(std::string(KESTRO_DOC_DIR "/") + GetParam().page, GetParam().windows, GetParam().device);
    EXPECT_EQ(text.find(GetParam().windowsHeading) != std::string::npos, GetParam().windows);
    std::string found;
    for (const char* posix :
         {"fcntl", "flock", "SIGKILL", "SIGABRT", "SIGTSTP", "stopped", "wstrzyman", "named pipe", "potok nazwany",
          " fg", " bg", "kill %1", "TERM", "NO_COLOR", "alternate screen", "ekran alternatywny", "/usr/share"}) {
        if (text.find(posix) != std::string::npos) {
            found += std::string(" [") + posix + "]";
        }
    }
    if (GetParam().windows) {
        EXPECT_EQ(found, "") << "POSIX facts in the Windows build's manual";
    } else {
        EXPECT_GE(std::count(found.begin(), found.end(), '['), 12) << found;
    }
}

INSTANTIATE_TEST_SUITE_P(Groff, TextManuals, ::testing::ValuesIn(kTextManuals), kestro::testing::CaseName());

}  // namespace

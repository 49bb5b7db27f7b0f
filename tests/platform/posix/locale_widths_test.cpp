#include "platform/posix/locale_widths.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "console/text.h"
#include "screen_model.h"

namespace kestro::io {
namespace {

constexpr char kUtf8Locale[] = "C.UTF-8";

// Leaves the rule the other tests of this program count by (the tests' width table).
struct LocaleWidths : ::testing::Test {
    void TearDown() override { text::setWidthRule(testing::tableColumns); }
};

struct Width {
    char32_t codePoint;
    int columns;
};

// Characters whose widths the C library gives in a UTF-8 locale as the terminals the game is
// played on have them, and as the tests' own width table has them.
// clang-format off
const Width kWidths[] = {
    {U'A', 1},      {U'\u0142', 1}, {U'\u20ac', 1},     {U'\u0301', 0},     {U'\u200b', 0},
    {U'\ufe0f', 0}, {U'\u674e', 2}, {U'\u9f8d', 2},     {U'\uac00', 2},     {U'\u3000', 2},
    {U'\uff21', 2}, {U'\U0001F600', 2}, {U'\U0001F44D', 2},
};
// clang-format on

TEST_F(LocaleWidths, InAUtf8LocaleAreTheCLibrarysAndTheTerminalsWidths)
{
    ASSERT_TRUE(useLocaleWidths(kUtf8Locale)) << "no " << kUtf8Locale << " locale";
    for (const Width& width : kWidths) {
        SCOPED_TRACE(static_cast<unsigned>(width.codePoint));
        EXPECT_EQ(text::displayWidth(width.codePoint), width.columns);
        EXPECT_EQ(testing::tableColumns(width.codePoint), width.columns);
    }
    // A character the library does not know takes one column, as terminals give it.
    EXPECT_EQ(text::displayWidth(U'\u0378'), 1);
}

// A locale that is not UTF-8, or one that is not installed, leaves every character one column.
TEST_F(LocaleWidths, InAnyOtherLocaleEveryCharacterTakesOneColumn)
{
    for (const char* name : {"C", "POSIX", "xx_XX.UTF-8"}) {
        SCOPED_TRACE(name);
        text::setWidthRule(nullptr);
        EXPECT_FALSE(useLocaleWidths(name));
        for (const Width& width : kWidths) {
            EXPECT_EQ(text::displayWidth(width.codePoint), 1);
        }
    }
}

// The user's own widths where they are UTF-8's; where the locale is not UTF-8, or names a UTF-8
// one that is not installed (as ssh brings one over to a host without it), the terminal still
// shows UTF-8, so the widths are C.UTF-8's and the line's columns stay those on the screen.
TEST_F(LocaleWidths, OfTheUserAreUtf8sWhateverTheLocaleNamed)
{
    const char* saved = std::getenv("LC_ALL");
    const std::string before = saved != nullptr ? saved : "";
    for (const char* name : {"C.UTF-8", "xx_XX.UTF-8", "POSIX", "C", ""}) {
        SCOPED_TRACE(name);
        ::setenv("LC_ALL", name, 1);
        text::setWidthRule(nullptr);
        useUsersLocaleWidths();
        for (const Width& width : kWidths) {
            SCOPED_TRACE(static_cast<unsigned>(width.codePoint));
            EXPECT_EQ(text::displayWidth(width.codePoint), width.columns);
        }
    }
    if (saved != nullptr) {
        ::setenv("LC_ALL", before.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
}

// The locale is loaded on the first width asked, and that first answer is the locale's already,
// whatever the character: a wide one, a mark, a letter.
TEST_F(LocaleWidths, OfTheUserAreRightFromTheFirstWidthAsked)
{
    const char* saved = std::getenv("LC_ALL");
    const std::string before = saved != nullptr ? saved : "";
    ::setenv("LC_ALL", kUtf8Locale, 1);
    for (const Width first : {Width{U'\u674e', 2}, Width{U'\u0301', 0}, Width{U'\U0001F600', 2}, Width{U'A', 1}}) {
        SCOPED_TRACE(static_cast<unsigned>(first.codePoint));
        text::setWidthRule(nullptr);
        useUsersLocaleWidths();
        EXPECT_EQ(text::displayWidth(first.codePoint), first.columns);
        EXPECT_EQ(text::displayWidth(first.codePoint), first.columns);
    }
    if (saved != nullptr) {
        ::setenv("LC_ALL", before.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
}

// The user's locale is used for the widths alone: the program's own locale stays "C", so that
// numbers, say, are read and written as ever.
TEST_F(LocaleWidths, LeaveTheProgramsLocaleAsItIs)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_TRUE(useLocaleWidths(kUtf8Locale));
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
    EXPECT_EQ(before, "C");
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 2.5);
    EXPECT_EQ(std::string(printed), "2.5");
}

}  // namespace
}  // namespace kestro::io

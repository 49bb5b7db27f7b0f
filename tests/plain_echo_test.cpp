#include "console/plain_echo.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screen_model.h"

namespace kestro::io {
namespace {

using Rows = std::vector<std::string>;

// A prompt of two columns on a terminal ten wide: the line's room is seven columns.
struct Row {
    Row() : screen(10, 4) { screen.write("> "); }

    void show(const std::string& line, std::size_t cursor)
    {
        std::string echo;
        plain.show(line, cursor, 2, 10, echo);
        EXPECT_EQ(echo.find('\x1b'), std::string::npos);
        screen.write(echo);
    }

    PlainEcho plain;
    testing::ScreenModel screen;
};

TEST(PlainEcho, ShowsThePartOfTheLineThatHoldsTheCursor)
{
    Row row;
    // Past the room's end, half the room (three columns) before the cursor is shown.
    row.show("abcdefghij", 10);
    EXPECT_EQ(row.screen.rows(), (Rows{"> hij"}));
    EXPECT_EQ(row.screen.cursorColumn(), 5);
    row.show("abcdefghij", 9);
    EXPECT_EQ(row.screen.rows(), (Rows{"> hij"}));
    EXPECT_EQ(row.screen.cursorColumn(), 4);
    // Past its start likewise, and as much after the cursor as the room holds.
    row.show("abcdefghij", 6);
    EXPECT_EQ(row.screen.rows(), (Rows{"> defghij"}));
    EXPECT_EQ(row.screen.cursorColumn(), 5);
    row.show("abcdefghij", 0);
    EXPECT_EQ(row.screen.rows(), (Rows{"> abcdefg"}));
    EXPECT_EQ(row.screen.cursorColumn(), 2);
    row.show("bcdefghij", 0);  // the first character deleted: the rest pulled back
    EXPECT_EQ(row.screen.rows(), (Rows{"> bcdefgh"}));
    row.show("", 0);
    EXPECT_EQ(row.screen.rows(), (Rows{">"}));
    EXPECT_EQ(row.screen.cursorColumn(), 2);
}

TEST(PlainEcho, AFinishedLineIsWrittenWholeWhereItDidNotFit)
{
    Row row;
    row.show("abcdefghij", 0);
    std::string echo;
    row.plain.finish("abcdefghij", 2, 10, echo);
    row.screen.write(echo);
    EXPECT_EQ(row.screen.rows(), (Rows{"> abcdefgh", "ij"}));

    Row fits;
    fits.show("abc", 1);
    echo.clear();
    fits.plain.finish("abc", 2, 10, echo);
    EXPECT_EQ(echo, "bc");  // only the cursor's way to the end
}

// After a resize the row may hold anything: all of the line is written again, the rest of its
// room blanked.
TEST(PlainEcho, WritesAllAgainOverARowItDoesNotKnow)
{
    Row row;
    row.screen.write("XXXXXXX\r> ");
    row.plain.showsUnknown(7);
    row.show("ab", 2);
    EXPECT_EQ(row.screen.rows(), (Rows{"> ab"}));
    EXPECT_EQ(row.screen.cursorColumn(), 4);
}

}  // namespace
}  // namespace kestro::io

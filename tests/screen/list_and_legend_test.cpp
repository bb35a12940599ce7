// The list window and the key legend on the screen model, without a keyboard:
// expected cells written from the texts, columns and colours of the menu screen.
#include <gtest/gtest.h>

#include "platform/terminal/console_output.h"
#include "platform/terminal/screen_model.h"
#include "render/ansi_write.h"
#include "screen/legend.h"
#include "screen/list_view.h"
#include "store/menu_store.h"
#include "support/legend_check.h"
#include "support/program_fixture.h"
#include "support/screen_check.h"

namespace {

class MenuScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheScreen() = ScreenModel{};
        ResetSgrMemory();
        MenuTable = {};
        TheListWindow.TopEntry = 1;
    }
};

TEST(NumberTextTest, AlwaysThreeCharacters) {
    const struct {
        int entry;
        const char* text;
    } cases[] = {{1, "1. "}, {9, "9. "}, {10, "10."}, {34, "34."}, {50, "50."}};
    for (const auto& c : cases) EXPECT_EQ(NumberText(c.entry), c.text) << c.entry;
}

TEST_F(MenuScreenTest, ListShowsSeventeenEntriesFromTopEntryInTheirColours) {
    MenuTable[1].Name = "`%M`7S-`%D`7OS `%E`7ditor";
    MenuTable[2].Name = "Plain name";
    MenuTable[3].Name = "A name far longer than twenty-three";
    for (int e = 4; e <= 50; ++e) MenuTable[e].Name = "Entry " + std::to_string(e);
    DrawMenuList();
    ExpectRow(3, {{51, "1. ", 4}, {54, "M", 15}, {55, "S-", 7}, {57, "D", 15}, {58, "OS ", 7}, {61, "E", 15},
                  {62, "ditor" + Blanks(10), 7}});
    ExpectRow(4, {{51, "2. ", 4}, {54, "Plain name" + Blanks(13), 12}});
    ExpectRow(5, {{51, "3. ", 4}, {54, "A name far longer than ", 12}});
    ExpectRow(12, {{51, "10.", 4}, {54, "Entry 10" + Blanks(15), 12}});
    ExpectRow(19, {{51, "17.", 4}, {54, "Entry 17" + Blanks(15), 12}});
    for (int row = 1; row <= 25; ++row) {
        if (row >= 3 && row <= 19) {
            ExpectUntouched(row, 1, 50);
            ExpectUntouched(row, 77, 80);
        } else {
            ExpectUntouched(row, 1, 80);
        }
    }
}

TEST_F(MenuScreenTest, WindowFromTopEntry34ShowsTheLastSeventeen) {
    for (int e = 1; e <= 50; ++e) MenuTable[e].Name = "E" + std::to_string(e);
    TheListWindow.TopEntry = 34;
    DrawMenuList();
    ExpectRow(3, {{51, "34.", 4}, {54, "E34" + Blanks(20), 12}});
    ExpectRow(19, {{51, "50.", 4}, {54, "E50" + Blanks(20), 12}});
}

TEST_F(MenuScreenTest, EmptyNamesAreListedAsBlanksInTheNameColour) {
    DrawMenuList();
    for (int row = 3; row <= 19; ++row)
        ExpectRow(row, {{51, ListedNumber(row - 2), 4}, {54, Blanks(23), 12}});
}

TEST_F(MenuScreenTest, ListRowOverwritesAnEarlierLongerName) {
    DrawListRow(7, 5, "A long name of twenty-three");
    DrawListRow(7, 5, "Short");
    ExpectRow(7, {{51, "5. ", 4}, {54, "Short" + Blanks(18), 12}});
    ExpectUntouched(7, 77, 80);
}

TEST_F(MenuScreenTest, CodesBehindTheCutWidenTheRow) {
    // 30 letters and two codes after them: the width is 27, so the row shows
    // 27 letters and reaches column 80.
    DrawListRow(3, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd`5`6");
    ExpectRow(3, {{51, "1. ", 4}, {54, "ABCDEFGHIJKLMNOPQRSTUVWXYZa", 12}});
}

TEST_F(MenuScreenTest, CutThatLeavesABacktickLastDropsIt) {
    // 24 letters and a code: the width of 25 cuts between the backtick and its
    // code character, and the markup drops the backtick.
    DrawListRow(3, 1, "ABCDEFGHIJKLMNOPQRSTUVWX`5");
    ExpectRow(3, {{51, "1. ", 4}, {54, "ABCDEFGHIJKLMNOPQRSTUVWX", 12}});
    ExpectUntouched(3, 78, 80);
}

TEST_F(MenuScreenTest, DoubledBacktickIsOneCodeForTheMarkupButTwoForTheWidth) {
    DrawListRow(3, 1, "ABCDEFGHIJKLMNOPQRSTUV``5");
    // Width 23 + 4 keeps the whole text and two blanks: the pair `` selects
    // colour 7, in which the 5 and the blanks follow.
    ExpectRow(3, {{54, "ABCDEFGHIJKLMNOPQRSTUV", 12}, {76, "5  ", 7}});
}

TEST_F(MenuScreenTest, TheLegendRowsTextsAndColours) {
    SetColor(12, 0);  // as the list leaves it
    DrawLegend();
    ExpectLegend(12);
    ExpectUntouched(22, 75, 80);
    ExpectUntouched(23, 76, 80);
    ExpectUntouched(24, 75, 80);
    ExpectUntouched(25, 79, 80);
    EXPECT_EQ(CursorRow(), 25);
    EXPECT_EQ(CursorColumn(), 72);
    EXPECT_EQ(TheScreen().foreground, 15);
    EXPECT_EQ(TheScreen().background, 0);
}

TEST_F(MenuScreenTest, TheLegendDrawnTwiceGivesTheSameScreenAndNeverScrolls) {
    for (int row = 1; row <= 21; ++row) {
        MoveCursor(row, 1);
        WriteText("row " + std::to_string(row));
    }
    SetColor(12, 0);
    DrawLegend();
    const ScreenModel once = TheScreen();
    SetColor(12, 0);
    DrawLegend();
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            ASSERT_EQ(CellAt(row, column), once.cells[row - 1][column - 1]) << row << "," << column;
    EXPECT_EQ(RowText(1, 1, 5), "row 1");
    EXPECT_EQ(RowText(21, 1, 6), "row 21");
    EXPECT_EQ(TheScreen().scrollsSinceFlush, 0);
}

}  // namespace

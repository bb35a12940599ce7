// The first screen of a run and the ways a run starts and ends: the default
// menu, the exit screen, CD.DAT, an existing menu file left as it is.
#include "platform/terminal/console_output.h"
#include "support/program_fixture.h"

namespace {

using FirstScreenTest = ProgramTest;

// The default entries' list rows: the number in 4, then the name in its colours.
void ExpectDefaultRows() {
    ExpectRow(4, {{51, "2. ", 4}, {54, "M", 15}, {55, "S-", 7}, {57, "D", 15}, {58, "OS ", 7}, {61, "E", 15},
                  {62, "ditor" + Blanks(10), 7}});
    ExpectRow(5, {{51, "3. ", 4}, {54, "Q", 13}, {55, "-Basic" + Blanks(16), 5}});
    ExpectRow(6, {{51, "4. ", 4}, {54, "D", 14}, {55, "os ", 6}, {58, "H", 14}, {59, "elp" + Blanks(15), 6}});
    ExpectRow(7, {{51, "5. ", 4}, {54, "W", 7}, {55, "indows" + Blanks(16), 2}});
    for (int row = 8; row <= 19; ++row) ExpectRow(row, {{51, ListedNumber(row - 2), 4}, {54, Blanks(23), 12}});
}

TEST_F(FirstScreenTest, MissingMenuFileGivesTheDefaultMenuOnTheFirstScreen) {
    EmptyPicture();
    EXPECT_FALSE(Run());
    ExpectBar(3, "1. Shell to Dos");
    ExpectDefaultRows();
    EXPECT_EQ(ThumbRowOnScreen(), 3);
    ExpectRun(3, {78, "\xB2", 15, 0});
    ExpectLegend(12);
    for (int row : {1, 2, 20, 21}) ExpectUntouched(row, 1, 80);
    for (int row = 3; row <= 19; ++row) {
        ExpectUntouched(row, 1, 50);
        ExpectUntouched(row, 77, 77);
        if (row != 3) ExpectUntouched(row, 78, 78);
        ExpectUntouched(row, 79, 80);
    }

    const std::string file = ReadFile(Dir() / "MENU.ZEL");
    ASSERT_EQ(file.size(), 12000u);
    EXPECT_EQ(file.substr(0, 240), Record({"`@S`3hell `@t`3o `@D`3os", "COMMAND", "C:\\"}));
    EXPECT_EQ(file.substr(4 * 240, 240), Record({"`7W`2indows", "WIN", "C:\\WINDOWS"}));
    EXPECT_EQ(file.substr(5 * 240), std::string(45 * 240, ' '));
}

TEST_F(FirstScreenTest, EscShowsTheRestartHintAndEndsWithStatusZero) {
    EmptyPicture();
    Type({keys::Esc});
    ASSERT_TRUE(Run());
    EXPECT_EQ(status, 0);
    for (int row : {1, 2, 4, 5}) ExpectUntouched(row, 1, 80);
    ExpectRow(3, {{1, "  Type ", 2}, {8, "MENU ", 10}, {13, "to re-start the ", 2}, {29, "ZEL-MENU ", 12},
                  {38, "program.", 2}});
    ExpectUntouched(3, 46, 80);
    EXPECT_EQ(CursorRow(), 5);
    EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(FirstScreenTest, StartDirectoryIsWrittenToCdDatAndLeftThere) {
    Type({keys::Esc});
    ASSERT_TRUE(Run());
    EXPECT_EQ(ReadFile(Dir() / "CD.DAT"), "C:\\MENU\r\n");
}

TEST_F(FirstScreenTest, MissingPictureLeavesTheInterpretersComplaintAndTheMenuWorks) {
    Type({keys::Down});
    EXPECT_FALSE(Run());
    EXPECT_EQ(RowText(1, 1, 30), "File not found - ZELMENU1.ANS ");
    ExpectBar(4, "2. MS-DOS Editor");
}

TEST_F(FirstScreenTest, ExistingMenuFileIsNeverReplacedWhateverItHolds) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short", "Only a name"},
        {"longer than 50 records", MenuFile({{"First", "true", "C:\\"}}) + "tail bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Dir() / "MENU.ZEL", c.bytes);
        EmptyPicture();
        NewHost(TEN_O_CLOCK);
        Type({keys::Esc});
        ASSERT_TRUE(Run());
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ReadFile(Dir() / "MENU.ZEL"), c.bytes);
    }
}

TEST_F(FirstScreenTest, EmptyMenuFileListsEntriesOfZeroCharacters) {
    WriteFile(Dir() / "MENU.ZEL", "");
    EmptyPicture();
    EXPECT_FALSE(Run());
    // 23 characters of value 0 in the name colour, and a bar of 23 of them.
    ExpectRow(4, {{51, "2. ", 4}, {54, std::string(23, '\0'), 12}});
    EXPECT_EQ(RowText(3, 54, 76), std::string(23, '\0'));
}

TEST_F(FirstScreenTest, EveryRunStartsAfresh) {
    // The window, the trap state and the colour memory of one run do not leak
    // into the next. Entry 2's sequence names no colour: it takes them from the
    // memory, which starts at 0, 0 (the first run's exit text left it 32 on 40).
    WriteMenu({{}, {"\x1b[1mX", "", ""}});
    EmptyPicture();
    Type({keys::End, keys::Esc});
    ASSERT_TRUE(Run());
    NewHost(TEN_O_CLOCK);
    EXPECT_FALSE(Run());
    ExpectBar(3, "1.");
    ExpectRun(4, {54, "X", 0, 0});
    ExpectRow(19, {{51, "17.", 4}});
}

}  // namespace

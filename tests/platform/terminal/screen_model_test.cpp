// The screen model as plain data: wrap, past-the-end, scroll and colour rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/terminal/screen_model.h"
#include "support/screen_text.h"

namespace {

// These tests call the model's free functions on a local ScreenModel and check its cells, cursor,
// colours and the counts kept for the next flush. Calls take rows and columns from 1, while the
// cells and touched arrays are indexed from 0. After a character in column 80 the stored cursor
// stays there and pastEnd is set; the reported position is already the start of the next line, and
// the line end happens when more is written. Rows 1 to 24 scroll and row 25 stays put, which the
// numbered rows make visible.
struct Position {
    int row;
    int column;
};

// Where the cursor says it is and whether the next character goes past the end.
std::string Where(const ScreenModel& screen) {
    // Uses the reported position, which differs from screen.row and screen.column past the end.
    // The suffix keeps a pending line end apart from a cursor that really stands in column 1.
    return std::to_string(CursorRow(screen)) + "," + std::to_string(CursorColumn(screen)) +
           (screen.pastEnd ? " past-the-end" : "");
}

// Builds the same text as Where, so a failed comparison prints both positions readably.
std::string At(int row, int column, bool pastEnd = false) {
    return std::to_string(row) + "," + std::to_string(column) + (pastEnd ? " past-the-end" : "");
}

// A screen whose rows 1..25 hold "row N" so that scrolls show.
ScreenModel NumberedScreen() {
    ScreenModel screen;
    // Placing the cursor for every row avoids line ends, so even row 25 is filled without a
    // scroll.
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        MoveCursor(screen, row, 1);
        WriteText(screen, "row " + std::to_string(row));
    }
    return screen;
}

// From column c there is room for 81 - c characters. At column 60 that is 21: a text of 21 stays
// on row 5, while one of 22 moves to row 6 as a whole and ends before column 23. From column 1
// moving would gain nothing, so 81 characters fill row 5 and put the last one on row 6.
TEST(WriteText, WrapCheckBeforeWriting) {
    struct Case {
        int column;
        int length;
        int firstRow, firstColumn;  // where the first character lands
        std::string after;
    } cases[] = {
        {60, 30, 6, 1, At(6, 31)},         // does not fit: line end first
        {1, 30, 5, 1, At(5, 31)},          // from column 1 it stays on the row
        {60, 21, 5, 60, At(6, 1, true)},   // exactly fits: columns 60..80, past the end
        {60, 22, 6, 1, At(6, 23)},         // one too many
        {80, 1, 5, 80, At(6, 1, true)},    // one character in column 80
        {80, 2, 6, 1, At(6, 3)},
        {1, 80, 5, 1, At(6, 1, true)},     // a whole row from column 1
        {1, 81, 5, 1, At(6, 2)},           // longer than a row from column 1: no line end first
    };
    for (const Case& c : cases) {
        ScreenModel screen;
        MoveCursor(screen, 5, c.column);
        std::string text(c.length, 'x');
        // The marked first character shows where the text began, which the equal characters after
        // it could not.
        text[0] = 'A';
        WriteText(screen, text);
        SCOPED_TRACE("column " + std::to_string(c.column) + ", length " + std::to_string(c.length));
        EXPECT_EQ(screen.cells[c.firstRow - 1][c.firstColumn - 1].character, 'A');
        if (c.firstRow == 6) {
            EXPECT_EQ(RowText(screen, 5), Blanks(80)) << "row 5 must stay blank";
        }
        EXPECT_EQ(Where(screen), c.after);
    }
}

// The reported row is the next one but at most 24, since a line end on row 24 or 25 scrolls and
// continues on row 24.
TEST(WriteText, PastTheEndReportsNextRowAndWritesThere) {
    struct Case {
        int row;
        int reportedRow;
    } cases[] = {{1, 2}, {10, 11}, {23, 24}, {24, 24}, {25, 24}};
    for (const Case& c : cases) {
        ScreenModel screen = NumberedScreen();
        MoveCursor(screen, c.row, 80);
        WriteText(screen, "Z");
        SCOPED_TRACE("row " + std::to_string(c.row));
        EXPECT_EQ(CursorRow(screen), c.reportedRow);
        EXPECT_EQ(CursorColumn(screen), 1);
        // Asking moves nothing and scrolls nothing.
        EXPECT_EQ(screen.row, c.row);
        EXPECT_EQ(screen.column, 80);
        EXPECT_EQ(RowText(screen, 1, 1, 5), "row 1");
        WriteText(screen, "Q");
        EXPECT_EQ(screen.cells[c.reportedRow - 1][0].character, 'Q');
        EXPECT_EQ(Where(screen), At(c.reportedRow, 2));
        // The scroll comes with the Q, not with the Z that filled column 80. From row 23 the Q
        // just moves down to row 24, so nothing scrolls.
        if (c.row >= 24) {
            EXPECT_EQ(RowText(screen, 1, 1, 5), "row 2") << "rows 1..24 scrolled once";
            EXPECT_EQ(RowText(screen, 25, 1, 6), "row 25") << "row 25 kept";
        }
    }
}

TEST(WriteText, PastTheEndLastCellOfRow25) {
    ScreenModel screen = NumberedScreen();
    MoveCursor(screen, 25, 80);
    WriteText(screen, "Z");
    EXPECT_EQ(screen.cells[24][79].character, 'Z');
    EXPECT_EQ(RowText(screen, 1, 1, 5), "row 1") << "writing the last cell scrolls nothing";
    EXPECT_EQ(Where(screen), At(24, 1, true));
}

TEST(WriteLine, EightyCharactersLeaveNoEmptyRow) {
    ScreenModel screen;
    MoveCursor(screen, 3, 1);
    // The text fills row 3 and leaves a line end pending. The line end of WriteLine uses up that
    // one instead of adding a second, so the cursor lands on row 4 and not on row 5.
    WriteLine(screen, std::string(80, 'a'));
    EXPECT_EQ(Where(screen), At(4, 1));
    WriteLine(screen, "b");
    EXPECT_EQ(RowText(screen, 4, 1, 2), "b ");
    EXPECT_EQ(Where(screen), At(5, 1));
}

TEST(WriteLine, EightyCharactersOnRows24And25ScrollOnce) {
    for (int row : {24, 25}) {
        ScreenModel screen = NumberedScreen();
        MoveCursor(screen, row, 1);
        WriteLine(screen, std::string(80, 'a'));
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(screen.scrollsSinceFlush, 1);
        EXPECT_EQ(Where(screen), At(24, 1));
        EXPECT_EQ(RowText(screen, 24), Blanks(80));
        // The full row 24 moves up to 23 with the scroll, while a full row 25 stays where it is.
        // Either way row 24 is the new blank row.
        EXPECT_EQ(RowText(screen, row == 24 ? 23 : 25), std::string(80, 'a'));
        EXPECT_EQ(RowText(screen, 1, 1, 5), "row 2");
    }
}

TEST(WriteLine, LineEndRules) {
    struct Case {
        int row;
        int column;
        std::string after;
        std::string firstRow;  // row 1 afterwards
    } cases[] = {
        {1, 1, At(2, 1), "row 1"},
        {23, 40, At(24, 1), "row 1"},
        {24, 1, At(24, 1), "row 2"},
        {25, 1, At(24, 1), "row 2"},
        {25, 79, At(24, 1), "row 2"},
    };
    // Above row 24 a line end just moves down. On row 24 or 25 it scrolls rows 1 to 24 and leaves
    // the cursor at the start of row 24, whatever the column was.
    for (const Case& c : cases) {
        ScreenModel screen = NumberedScreen();
        MoveCursor(screen, c.row, c.column);
        WriteLine(screen, "");
        SCOPED_TRACE("row " + std::to_string(c.row));
        EXPECT_EQ(Where(screen), c.after);
        EXPECT_EQ(RowText(screen, 1, 1, 5), c.firstRow);
        EXPECT_EQ(RowText(screen, 25, 1, 6), "row 25");
    }
}

TEST(WriteLine, OnRow25ScrollsRows1To24AndKeepsRow25) {
    ScreenModel screen = NumberedScreen();
    // Set after the rows were filled, so the row that scrolls in can be told from the old ones by
    // its colours.
    SetColor(screen, 2, 1);
    MoveCursor(screen, 25, 10);
    WriteLine(screen, "hello");
    // After one scroll each row holds what a fresh numbered screen has one row further down.
    for (int row = 1; row <= 22; ++row) EXPECT_EQ(RowText(screen, row, 1, 7), RowText(NumberedScreen(), row + 1, 1, 7));
    EXPECT_EQ(RowText(screen, 23, 1, 6), "row 24");
    EXPECT_EQ(RowText(screen, 24), Blanks(80));
    EXPECT_EQ(screen.cells[23][0].attribute, (Attribute{2, 1, false})) << "new row in the current colours";
    // The old "row 25" fills columns 1 to 6, 7 to 9 stay blank, and the text starts at column 10.
    EXPECT_EQ(RowText(screen, 25, 1, 14), "row 25   hello");
    EXPECT_EQ(Where(screen), At(24, 1));
    EXPECT_EQ(screen.scrollsSinceFlush, 1);
}

TEST(MoveCursor, Bounds) {
    struct Case {
        int row, column;
        bool valid;
    } cases[] = {
        {25, 1, true}, {1, 1, true}, {25, 80, true}, {1, 80, true},
        {0, 5, false}, {26, 1, false}, {5, 81, false}, {5, 0, false}, {-1, -1, false},
    };
    for (const Case& c : cases) {
        ScreenModel screen;
        // A known position away from the corner, so a refused move that still changed the row or
        // the column would show.
        MoveCursor(screen, 3, 4);
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        if (c.valid) {
            MoveCursor(screen, c.row, c.column);
            EXPECT_EQ(Where(screen), At(c.row, c.column));
        } else {
            try {
                MoveCursor(screen, c.row, c.column);
                // Reached when the call did not throw. It records the failure without throwing
                // itself, so the check below and the remaining cases still run.
                ADD_FAILURE() << "no failure";
            } catch (const Failure& failure) {
                EXPECT_EQ(failure.Kind(), FailureKind::IllegalFunctionCall);
            }
            EXPECT_EQ(Where(screen), At(3, 4)) << "nothing moved";
        }
    }
}

TEST(MoveCursor, EndsThePastTheEndState) {
    ScreenModel screen;
    MoveCursor(screen, 10, 80);
    WriteText(screen, "x");
    // Moves to the cell the cursor already stands on, which still has to cancel the pending line
    // end: y then replaces x in column 80 and row 11 stays blank.
    MoveCursor(screen, 10, 80);
    EXPECT_EQ(Where(screen), At(10, 80));
    WriteText(screen, "y");
    EXPECT_EQ(RowText(screen, 11, 1, 1), " ");
}

// Foregrounds 16 to 31 mean 0 to 15 with the third field set, so 20 gives 4 and true. Backgrounds
// 8 to 15 lose 8, so 9 gives 1. A value left out keeps the colour in force.
TEST(SetColor, RangesAndForms) {
    struct Case {
        std::optional<int> foreground, background;
        bool valid;
        Attribute written;  // starting from 3 on 2
    } cases[] = {
        {14, 1, true, {14, 1, false}},
        {5, std::nullopt, true, {5, 2, false}},
        {std::nullopt, 6, true, {3, 6, false}},
        {0, 0, true, {0, 0, false}},
        {16, std::nullopt, true, {0, 2, true}},
        {31, 15, true, {15, 7, true}},
        {20, 9, true, {4, 1, true}},
        {std::nullopt, 8, true, {3, 0, false}},
        {32, 1, false, {3, 2, false}},
        {-1, std::nullopt, false, {3, 2, false}},
        {4, 16, false, {3, 2, false}},
        {std::nullopt, -1, false, {3, 2, false}},
        {40, 40, false, {3, 2, false}},
    };
    for (const Case& c : cases) {
        ScreenModel screen;
        // Starting from 3 on 2 shows which part was kept when a value is left out or the call
        // fails.
        SetColor(screen, 3, 2);
        SCOPED_TRACE(std::to_string(c.foreground.value_or(-99)) + " on " + std::to_string(c.background.value_or(-99)));
        if (c.valid) {
            SetColor(screen, c.foreground, c.background);
        } else {
            // A refused call must change neither colour: with 4 on 16 the valid foreground 4 is
            // not taken over either.
            EXPECT_THROW(SetColor(screen, c.foreground, c.background), Failure);
        }
        WriteText(screen, "w");
        EXPECT_EQ(screen.cells[0][0].attribute, c.written);
        EXPECT_EQ(CurrentAttribute(screen), c.written);
    }
}

TEST(ClearScreen, FillsEveryCellInTheCurrentColours) {
    ScreenModel screen = NumberedScreen();
    SetColor(screen, 14, 1);
    ClearScreen(screen);
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
            // ASSERT stops at the first wrong cell; EXPECT would report up to 2000 of them.
            ASSERT_EQ(screen.cells[row - 1][column - 1], (Cell{' ', {14, 1, false}})) << row << "," << column;
            ASSERT_TRUE(screen.touched[row - 1][column - 1]);
        }
    EXPECT_EQ(Where(screen), At(1, 1));
    EXPECT_TRUE(screen.clearedSinceFlush);
    EXPECT_EQ(screen.clearAttribute, (Attribute{14, 1, false}));
}

TEST(ClearScreen, DropsEarlierScrollsAndCountsLaterOnes) {
    ScreenModel screen;
    MoveCursor(screen, 25, 1);
    WriteLine(screen, "a");
    EXPECT_EQ(screen.scrollsSinceFlush, 1);
    ClearScreen(screen);
    EXPECT_EQ(screen.scrollsSinceFlush, 0);
    // Each WriteLine on row 24 scrolls once and returns the cursor to row 24, so two calls count
    // 2, without the scroll from before the clear.
    MoveCursor(screen, 24, 1);
    WriteLine(screen, "b");
    WriteLine(screen, "c");
    EXPECT_EQ(screen.scrollsSinceFlush, 2);
}

// Each control character from a cursor at row 5, column 10 (unless given).
TEST(WriteText, ControlCharacters) {
    // Tab stops lie 8 columns apart, at 1, 9, 17 and so on. From 10 or 9 the next is 17; from 75
    // it would be 81, so the tab fills the row and leaves the past-the-end state. Left and right
    // cross row ends but stop at the first and last cell of the screen, and up and down keep the
    // column.
    struct Case {
        std::string name;
        std::string text;
        int row, column;  // start
        std::string after;
    } cases[] = {
        {"tab", "\t", 5, 10, At(5, 17)},
        {"tab at a stop", "\t", 5, 9, At(5, 17)},
        {"tab from 1", "\t", 5, 1, At(5, 9)},
        {"tab near the end", "\t", 5, 75, At(6, 1, true)},
        {"tab from 80", "\t", 5, 80, At(6, 1, true)},
        {"line feed", "\n", 5, 10, At(6, 1)},
        {"carriage return", "\r", 5, 10, At(6, 1)},
        {"home", "\v", 5, 10, At(1, 1)},
        {"form feed", "\f", 25, 10, At(1, 1)},
        {"right", "\x1c", 5, 10, At(5, 11)},
        {"right at row end", "\x1c", 5, 80, At(6, 1)},
        {"right at the last cell", "\x1c", 25, 80, At(25, 80)},
        {"left", "\x1d", 5, 10, At(5, 9)},
        {"left at row start", "\x1d", 5, 1, At(4, 80)},
        {"left at the first cell", "\x1d", 1, 1, At(1, 1)},
        {"up", "\x1e", 5, 10, At(4, 10)},
        {"up on row 1", "\x1e", 1, 10, At(1, 10)},
        {"up from row 25", "\x1e", 25, 10, At(24, 10)},
        {"down", "\x1f", 5, 10, At(6, 10)},
        {"down on row 24", "\x1f", 24, 10, At(24, 10)},
        {"down on row 25", "\x1f", 25, 10, At(25, 10)},
        {"beep", "\a", 5, 10, At(5, 10)},
    };
    for (const Case& c : cases) {
        ScreenModel screen = NumberedScreen();
        const ScreenModel before = screen;
        MoveCursor(screen, c.row, c.column);
        WriteText(screen, c.text);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Where(screen), c.after);
        EXPECT_EQ(screen.scrollsSinceFlush, 0) << "no control character scrolls here";
        EXPECT_EQ(screen.beepsSinceFlush, c.text == "\a" ? 1 : 0);
        if (c.text == "\t") {
            // A tab overwrites the cells it passes with blanks: from column 10 that is 10 to 16,
            // seven cells. The tab from column 1 stops at 9, and the cells checked beyond it were
            // blank before.
            const int last = c.after == At(6, 1, true) ? 80 : 16;
            EXPECT_EQ(RowText(screen, c.row, c.column, last), Blanks(last - c.column + 1));
        } else if (c.text != "\f") {
            // The remaining codes move the cursor or beep and must leave the text alone. The form
            // feed clears rows and has its own test.
            for (int row = 1; row <= SCREEN_ROWS; ++row) EXPECT_EQ(RowText(screen, row), RowText(before, row)) << row;
        }
    }
}

TEST(WriteText, FormFeedClearsRows1To24Only) {
    ScreenModel screen = NumberedScreen();
    SetColor(screen, 1, 3);
    WriteText(screen, "\f");
    for (int row = 1; row <= SCROLL_ROWS; ++row) {
        EXPECT_EQ(RowText(screen, row), Blanks(80)) << row;
        // Column 41 lies beyond the "row N" text, so this shows that the whole row takes the
        // current colours, not just the cells that held text.
        EXPECT_EQ(screen.cells[row - 1][40].attribute, (Attribute{1, 3, false}));
    }
    EXPECT_EQ(RowText(screen, 25, 1, 6), "row 25");
    EXPECT_FALSE(screen.clearedSinceFlush) << "not a whole-screen clear";
}

TEST(WriteText, TabFromPastTheEndStartsTheNextRow) {
    ScreenModel screen;
    MoveCursor(screen, 5, 80);
    WriteText(screen, "x");
    WriteText(screen, "\ty");
    // The tab first carries out the pending line end, then blanks columns 1 to 8 of row 6, which
    // leaves y in column 9.
    EXPECT_EQ(RowText(screen, 6, 1, 9), Blanks(8) + "y");
}

TEST(WriteText, OtherCodesAreDrawnAsSymbols) {
    std::string all;
    std::vector<int> drawn;
    for (int code = 0; code < 256; ++code) {
        // These ten codes act as controls, so 246 are left to draw. They fill rows 1 to 3 and six
        // cells of row 4, too few to scroll.
        if (code == 7 || code == 9 || code == 10 || code == 11 || code == 12 || code == 13 || (code >= 28 && code <= 31))
            continue;
        drawn.push_back(code);
    }
    ScreenModel screen;
    for (int code : drawn) {
        // Built from a count and a character, so code 0 gives a string of length 1 and not an
        // empty one.
        std::string one(1, static_cast<char>(code));
        WriteCharacters(screen, one);
    }
    for (size_t i = 0; i < drawn.size(); ++i) {
        const int row = 1 + static_cast<int>(i) / 80, column = 1 + static_cast<int>(i) % 80;
        // Codes from 128 up must come back as positive numbers, so a character stored with its
        // sign would fail here.
        EXPECT_EQ(screen.cells[row - 1][column - 1].character, drawn[i]) << "code " << drawn[i];
    }
}

// Moves start from the visible cell, row 10 column 80, and not from the reported row 11 column 1.
// So left gives column 79, and down gives row 11 column 80.
TEST(WriteText, ControlCharactersFromPastTheEnd) {
    struct Case {
        std::string text;
        std::string after;
    } cases[] = {
        {"\n", At(11, 1)},        // one line end, not two
        {"\x1c", At(11, 1)},      // right from the visible column 80
        {"\x1d", At(10, 79)},
        {"\x1e", At(9, 80)},
        {"\x1f", At(11, 80)},
        {"\v", At(1, 1)},
        {"\a", At(11, 1, true)},  // a beep leaves the state as it was
    };
    for (const Case& c : cases) {
        ScreenModel screen;
        MoveCursor(screen, 10, 80);
        WriteText(screen, "x");
        // A second call, so the past-the-end state has to outlast the call that caused it.
        WriteText(screen, c.text);
        SCOPED_TRACE(c.after);
        EXPECT_EQ(Where(screen), c.after);
    }
}

TEST(LowerLevel, PutCellClearCellsAndPlaceCursor) {
    ScreenModel screen;
    PutCell(screen, 25, 80, 'Z', {12, 3, true});
    EXPECT_EQ(screen.cells[24][79], (Cell{'Z', {12, 3, true}}));
    EXPECT_TRUE(screen.touched[24][79]);
    PutCell(screen, 26, 1, 'Q', {});  // ignored, not a crash
    // The range runs to column 90 and is cut off at the row's end, column 80. Column 74, just
    // before it, must stay unmarked.
    ClearCells(screen, 2, 75, 90, {1, 2, false});
    EXPECT_EQ(screen.cells[1][74], (Cell{' ', {1, 2, false}}));
    EXPECT_EQ(screen.cells[1][79], (Cell{' ', {1, 2, false}}));
    EXPECT_FALSE(screen.touched[1][73]);
    // Pulls the position into the screen, 40 to 25 and 0 to 1, where MoveCursor would throw.
    PlaceCursor(screen, 40, 0);
    EXPECT_EQ(Where(screen), At(25, 1));
}

TEST(LowerLevel, ScrollMovesTouchedMarksWithTheRows) {
    ScreenModel screen;
    PutCell(screen, 10, 5, 'a', {});
    PutCell(screen, 25, 5, 'b', {});
    ScrollUp(screen, {7, 4, false});
    EXPECT_EQ(screen.cells[8][4].character, 'a');
    EXPECT_TRUE(screen.touched[8][4]);
    // Row 10 takes over the mark of row 11, which was never written. A mark left behind would make
    // the flush treat the wrong cell as changed.
    EXPECT_FALSE(screen.touched[9][4]);
    EXPECT_TRUE(screen.touched[23][0]) << "the new row counts as written";
    EXPECT_EQ(screen.cells[23][0].attribute, (Attribute{7, 4, false}));
    EXPECT_EQ(screen.cells[24][4].character, 'b');
}

TEST(LowerLevel, WriteCharactersSkipsTheFitCheck) {
    ScreenModel screen;
    MoveCursor(screen, 5, 60);
    // From column 60, 21 characters fill row 5 and the other 9 go on to row 6. WriteText would
    // have moved all 30 to row 6.
    WriteCharacters(screen, std::string(30, 'x'));
    EXPECT_EQ(RowText(screen, 5, 60, 80), std::string(21, 'x'));
    EXPECT_EQ(RowText(screen, 6, 1, 10), std::string(9, 'x') + " ");
}

}  // namespace

/*
 * Checks how colour numbers become escape sequences and how PrintMarkup turns backtick codes into
 * coloured cells. The MakeSgr tests compare strings and touch no screen. The others print to the
 * shared console, then read back cells, cursor and current colour through the fixture's helpers.
 * The fixture resets that console once per test, so a loop over several cases has to set colour
 * and cursor itself before each one.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/terminal/console_output.h"
#include "render/markup.h"
#include "screen_fixture.h"

namespace {

struct SgrCase {
    int foreground;
    int background;
    const char* expected;
};

// From 8 up the intensity is 1 and the remaining 0 to 7 picks the colour, with blue and red
// trading places against ANSI: 9 is 8 + 1, so it gives 1;34, and 12 gives 1;31.
TEST(MakeSgr, EveryColourNumberGivesItsIntensityAndAnsiForeground) {
    const SgrCase cases[] = {
        {0, 0, "\x1b[0;30;40m"},  {1, 0, "\x1b[0;34;40m"},  {2, 0, "\x1b[0;32;40m"},  {3, 0, "\x1b[0;36;40m"},
        {4, 0, "\x1b[0;31;40m"},  {5, 0, "\x1b[0;35;40m"},  {6, 0, "\x1b[0;33;40m"},  {7, 0, "\x1b[0;37;40m"},
        {8, 0, "\x1b[1;30;40m"},  {9, 0, "\x1b[1;34;40m"},  {10, 0, "\x1b[1;32;40m"}, {11, 0, "\x1b[1;36;40m"},
        {12, 0, "\x1b[1;31;40m"}, {13, 0, "\x1b[1;35;40m"}, {14, 0, "\x1b[1;33;40m"}, {15, 0, "\x1b[1;37;40m"},
    };
    for (const auto& c : cases) EXPECT_EQ(MakeSgr(c.foreground, c.background), c.expected) << "colour " << c.foreground;
}

TEST(MakeSgr, BackgroundsSwapBlueAndRedLikeTheForeground) {
    const SgrCase cases[] = {
        {7, 0, "\x1b[0;37;40m"}, {7, 1, "\x1b[0;37;44m"}, {7, 2, "\x1b[0;37;42m"}, {7, 3, "\x1b[0;37;46m"},
        {7, 4, "\x1b[0;37;41m"}, {7, 5, "\x1b[0;37;45m"}, {7, 6, "\x1b[0;37;43m"}, {7, 7, "\x1b[0;37;47m"},
    };
    for (const auto& c : cases) EXPECT_EQ(MakeSgr(c.foreground, c.background), c.expected) << "background " << c.background;
}

class PrintMarkupTest : public ScreenTest {};

TEST_F(PrintMarkupTest, EachCodeCharacterSelectsItsColourOnBlack) {
    struct Case {
        char code;
        int color;
    };
    const Case cases[] = {
        {'1', 1},  {'2', 2},  {'3', 3},  {'4', 4},  {'5', 5},  {'6', 6},  {'7', 7}, {'8', 8},
        {'9', 9},  {'0', 10}, {'!', 11}, {'@', 12}, {'#', 13}, {'$', 14}, {'%', 15},
        // Outside the table, case and blanks included: colour 7.
        {'H', 7},  {'a', 7},  {' ', 7},  {'^', 7},  {'\x1b', 7}, {'\xff', 7},
    };
    for (const auto& c : cases) {
        // 3 on 5 matches no expected result, not even for code '3', where the background must
        // still turn to 0. A code that did nothing would therefore fail.
        SetColor(3, 5);
        MoveCursor(4, 10);
        PrintMarkup(std::string("`") + c.code + "X");
        SCOPED_TRACE(std::string("code ") + c.code);
        ExpectRun(4, {10, "X", c.color, 0});
        ExpectColor(c.color, 0);
        // The X of the case before still stands in column 10, and several cases in a row expect 7;
        // the cursor at 11 shows that this case wrote its own.
        ExpectCursor(4, 11);
    }
}

// The backtick's rules, each from row 2 column 5 in 3 on 5: the pieces the text
// leaves on row 2 (every other cell stays blank), the column the cursor ends in, and
// the colour it leaves set.
struct Piece {
    int column;
    std::string text;
    int foreground;
    int background;
};

struct BacktickCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters and
    // digits.
    const char* name;
    std::string text;
    std::vector<Piece> pieces;
    int cursorColumn;
    int foreground;
    int background;
};

const BacktickCase BACKTICK_CASES[] = {
    {"EmptyTextWritesNothingAndKeepsTheColour", "", {}, 5, 3, 5},
    {"ALoneBacktickIsWrittenAsItself", "`", {{5, "`", 3, 5}}, 6, 3, 5},
    {"ABacktickAtTheEndOfALongerTextIsDropped", "ab`", {{5, "ab", 3, 5}}, 7, 3, 5},
    {"TwoBackticksAreOneCodeOfColourSeven", "``", {}, 5, 7, 0},
    {"ACodeCharacterNeverStartsACode", "``5ab", {{5, "5ab", 7, 0}}, 8, 7, 0},
    {"APairUsedUpLeavesTheLastBacktickWithoutAPartner", "a``b`", {{5, "a", 3, 5}, {6, "b", 7, 0}}, 7, 7, 0},
    {"CodesOneAfterAnotherLeaveTheLastColour", "`1`2", {}, 5, 2, 0},
    {"ACodeAtTheEndTakesEffectAfterTheText", "ab`4", {{5, "ab", 3, 5}}, 7, 4, 0},
    {"ATextOfOneOtherCharacterIsWrittenUnchanged", "Q", {{5, "Q", 3, 5}}, 6, 3, 5},
    {"AnEscapeAsCodeCharacterStartsNoSequence", "`\x1b[2J", {{5, "[2J", 7, 0}}, 8, 7, 0},
};

void PrintTo(const BacktickCase& c, std::ostream* out) { *out << c.name; }

class Backticks : public ScreenTest, public ::testing::WithParamInterface<BacktickCase> {};

TEST_P(Backticks, LeaveTheirPiecesCursorAndColour) {
    const BacktickCase& c = GetParam();
    SetColor(3, 5);
    MoveCursor(2, 5);
    PrintMarkup(c.text);
    // Laying the pieces over a blank row also catches characters written outside them, which the
    // runs alone would miss.
    std::string expected = Blanks(SCREEN_COLUMNS);
    for (const Piece& piece : c.pieces) {
        ExpectRun(2, {piece.column, piece.text, piece.foreground, piece.background});
        expected.replace(static_cast<size_t>(piece.column - 1), piece.text.size(), piece.text);
    }
    EXPECT_EQ(RowText(2), expected) << "row 2";
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        if (row == 2) continue;
        EXPECT_EQ(RowText(row), Blanks(SCREEN_COLUMNS)) << "row " << row;
    }
    ExpectCursor(2, c.cursorColumn);
    ExpectColor(c.foreground, c.background);
}

INSTANTIATE_TEST_SUITE_P(PrintMarkup, Backticks, ::testing::ValuesIn(BACKTICK_CASES),
                         [](const ::testing::TestParamInfo<BacktickCase>& info) { return info.param.name; });

TEST_F(PrintMarkupTest, SequencesInTheTextAreCarriedOut) {
    // Colour 4 outlives the cursor move, so b has it too without a code of its own.
    PrintMarkup("`4a" + Esc("[5;10H") + "b");
    ExpectRun(1, {1, "a", 4, 0});
    ExpectRun(5, {10, "b", 4, 0});
}

TEST_F(PrintMarkupTest, TheExitLineShowsItsWordsInTheirColours) {
    PrintMarkup("`2  Type `0MENU `2to re-start the `@ZEL-MENU `2program.");
    // Codes take no column: 7 characters from column 1 put MENU at 8, its 5 put the next run at
    // 13, and all 45 leave the cursor at 46.
    ExpectRun(1, {1, "  Type ", 2, 0});
    ExpectRun(1, {8, "MENU ", 10, 0});
    ExpectRun(1, {13, "to re-start the ", 2, 0});
    ExpectRun(1, {29, "ZEL-MENU ", 12, 0});
    ExpectRun(1, {38, "program.", 2, 0});
    ExpectCursor(1, 46);
    ExpectColor(2, 0);
}

TEST_F(PrintMarkupTest, ALineBreakEndsExactlyOneLine) {
    // The \r\n pair moves down once and back to column 1 without touching the colour, so the
    // second line still appears in 14.
    PrintMarkup("   `$Couldn't run.\r\nnext");
    ExpectRun(1, {1, "   ", 7, 0});
    ExpectRun(1, {4, "Couldn't run.", 14, 0});
    ExpectRun(2, {1, "next", 14, 0});
    ExpectCursor(2, 5);
}

}  // namespace

#include <gtest/gtest.h>

#include "render/markup.h"
#include "screen_fixture.h"

namespace {

struct SgrCase {
    int foreground;
    int background;
    const char* expected;
};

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
        SetColor(3, 5);
        MoveCursor(4, 10);
        PrintMarkup(std::string("`") + c.code + "X");
        SCOPED_TRACE(std::string("code ") + c.code);
        ExpectText(4, 10, "X", c.color, 0);
        ExpectColor(c.color, 0);
        ExpectCursor(4, 11);
    }
}

TEST_F(PrintMarkupTest, EmptyTextWritesNothingAndKeepsTheColour) {
    SetColor(3, 5);
    MoveCursor(7, 7);
    PrintMarkup("");
    ExpectColor(3, 5);
    ExpectCursor(7, 7);
    EXPECT_TRUE(ScreenBlank());
}

TEST_F(PrintMarkupTest, ALoneBacktickIsWrittenAsItself) {
    SetColor(3, 5);
    PrintMarkup("`");
    ExpectText(1, 1, "`", 3, 5);
    ExpectColor(3, 5);
    ExpectCursor(1, 2);
}

TEST_F(PrintMarkupTest, ABacktickAtTheEndOfALongerTextIsDropped) {
    SetColor(3, 5);
    PrintMarkup("ab`");
    ExpectText(1, 1, "ab", 3, 5);
    EXPECT_EQ(RowText(1, 3, 3), " ");
    ExpectColor(3, 5);
    ExpectCursor(1, 3);
}

TEST_F(PrintMarkupTest, TwoBackticksAreOneCodeOfColourSeven) {
    SetColor(3, 5);
    PrintMarkup("``");
    ExpectColor(7, 0);
    ExpectCursor(1, 1);
    EXPECT_TRUE(ScreenBlank());
}

TEST_F(PrintMarkupTest, ACodeCharacterNeverStartsACode) {
    SetColor(3, 5);
    PrintMarkup("``5ab");
    ExpectText(1, 1, "5ab", 7, 0);
    ExpectCursor(1, 4);
}

TEST_F(PrintMarkupTest, APairUsedUpLeavesTheLastBacktickWithoutAPartner) {
    SetColor(3, 5);
    PrintMarkup("a``b`");
    ExpectText(1, 1, "a", 3, 5);
    ExpectText(1, 2, "b", 7, 0);
    EXPECT_EQ(RowText(1, 3, 3), " ");
    ExpectCursor(1, 3);
}

TEST_F(PrintMarkupTest, CodesOneAfterAnotherLeaveTheLastColour) {
    PrintMarkup("`1`2");
    ExpectColor(2, 0);
    ExpectCursor(1, 1);
    EXPECT_TRUE(ScreenBlank());
}

TEST_F(PrintMarkupTest, ACodeAtTheEndTakesEffectAfterTheText) {
    SetColor(3, 5);
    PrintMarkup("ab`4");
    ExpectText(1, 1, "ab", 3, 5);
    ExpectColor(4, 0);
    ExpectCursor(1, 3);
}

TEST_F(PrintMarkupTest, ATextOfOneOtherCharacterIsWrittenUnchanged) {
    PrintMarkup("Q");
    ExpectText(1, 1, "Q", 7, 0);
}

TEST_F(PrintMarkupTest, AnEscapeAsCodeCharacterStartsNoSequence) {
    PrintMarkup("`\x1b[2J");
    ExpectText(1, 1, "[2J", 7, 0);
}

TEST_F(PrintMarkupTest, SequencesInTheTextAreCarriedOut) {
    PrintMarkup("`4a" + Esc("[5;10H") + "b");
    ExpectText(1, 1, "a", 4, 0);
    ExpectText(5, 10, "b", 4, 0);
}

TEST_F(PrintMarkupTest, TheExitLineShowsItsWordsInTheirColours) {
    PrintMarkup("`2  Type `0MENU `2to re-start the `@ZEL-MENU `2program.");
    ExpectText(1, 1, "  Type ", 2, 0);
    ExpectText(1, 8, "MENU ", 10, 0);
    ExpectText(1, 13, "to re-start the ", 2, 0);
    ExpectText(1, 29, "ZEL-MENU ", 12, 0);
    ExpectText(1, 38, "program.", 2, 0);
    ExpectCursor(1, 46);
    ExpectColor(2, 0);
}

TEST_F(PrintMarkupTest, ALineBreakEndsExactlyOneLine) {
    PrintMarkup("   `$Couldn't run.\r\nnext");
    ExpectText(1, 1, "   ", 7, 0);
    ExpectText(1, 4, "Couldn't run.", 14, 0);
    ExpectText(2, 1, "next", 14, 0);
    ExpectCursor(2, 5);
}

}  // namespace

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "platform/terminal/console_output.h"
#include "render/ansi_write.h"
#include "render/markup.h"
#include "screen_fixture.h"
#include "support/visible_bytes.h"

namespace {

class AnsiWriteTest : public ScreenTest {};

TEST_F(AnsiWriteTest, CarriageReturnAndLineFeedEndOneLine) {
    MoveCursor(4, 20);
    AnsiWrite("one\r\ntwo");
    ExpectRun(4, {20, "one", 7, 0});
    ExpectRun(5, {1, "two", 7, 0});
    EXPECT_EQ(RowText(6, 1, 3), "   ");
    ExpectCursor(5, 4);
}

TEST_F(AnsiWriteTest, ALineFeedAloneDoesNothing) {
    AnsiWrite("a\n\nb");
    ExpectRun(1, {1, "ab", 7, 0});
    ExpectCursor(1, 3);
}

TEST_F(AnsiWriteTest, CharactersGoOutOneByOneSoARunIsNotMovedToTheNextRow) {
    // The console moves a whole text that does not fit the row; the
    // interpreter's characters must wrap at column 80 instead.
    MoveCursor(5, 60);
    AnsiWrite(std::string(30, 'a'));
    ExpectRun(5, {60, std::string(21, 'a'), 7, 0});
    ExpectRun(6, {1, std::string(9, 'a'), 7, 0});
    EXPECT_EQ(RowText(5, 59, 59), " ");
    ExpectCursor(6, 10);
}

TEST_F(AnsiWriteTest, BackspaceMovesLeftWithoutErasing) {
    MoveCursor(3, 1);
    AnsiWrite("\b");
    ExpectCursor(3, 1);

    MoveCursor(3, 9);
    AnsiWrite("x");
    AnsiWrite("\b");
    ExpectCursor(3, 9);
    ExpectRun(3, {9, "x", 7, 0});
}

TEST_F(AnsiWriteTest, BackspaceAfterColumnEightyStartsFromTheNextRow) {
    MoveCursor(10, 80);
    AnsiWrite("x\b");
    // Past the end of the row the cursor reads as column 1 of the next row.
    ExpectCursor(11, 1);
    ExpectRun(10, {80, "x", 7, 0});
}

TEST_F(AnsiWriteTest, ClearSequencesClearTheScreen) {
    for (const char* sequence : {"[2J", "[J", "[0J", "J"}) {
        SetColor(7, 0);
        MoveCursor(12, 12);
        WriteText("dirt");
        SetColor(2, 1);
        AnsiWrite(Esc(sequence));
        SCOPED_TRACE(sequence);
        EXPECT_TRUE(ScreenBlank());
        EXPECT_EQ(CellAt(12, 12).attribute, Colors(2, 1));
        ExpectCursor(1, 1);
    }
}

TEST_F(AnsiWriteTest, ColourSequencesMapBackToConsoleColours) {
    struct Case {
        const char* sequence;
        int foreground;
        int background;
    };
    const Case cases[] = {
        {"[0;37;40m", 7, 0},  {"[1;31;40m", 12, 0}, {"[1;30;40m", 8, 0},  {"[0;34;40m", 1, 0},
        {"[0;33;46m", 6, 3},  {"[1;33;41m", 14, 4}, {"[1;37;47m", 15, 7}, {"[31;1;42m", 12, 2},
        // Later parameters replace earlier ones of their kind; a fourth is not read.
        {"[1;0;32m", 2, 5},   {"[1;31;44;45m", 12, 1},
        // Fixed places: each parameter is read from two characters, blanks and sign allowed.
        {"[01;36;40m", 11, 0}, {"[ 1;36;40m", 11, 0}, {"[+1;36;40m", 11, 0},
        // Foregrounds 38, 39 and backgrounds past 47 are in their class but not in the tables.
        {"[1;38;40m", 0, 0},  {"[0;37;49m", 7, 0},   {"[0;374;41m", 7, 4},
    };
    for (const auto& c : cases) {
        ResetSgrMemory();
        SetColor(5, 5);
        AnsiWrite(Esc(c.sequence) + "X");
        SCOPED_TRACE(c.sequence);
        ExpectColor(c.foreground, c.background);
        EXPECT_EQ(CellAt(1, 1).attribute, Colors(c.foreground, c.background));
        ClearScreen();
    }
}

TEST_F(AnsiWriteTest, EveryCodeColourComesBackExactly) {
    for (int color = 0; color < 16; ++color) {
        SetColor(5, 5);
        AnsiWrite(MakeSgr(color, 0));
        ExpectColor(color, 0);
    }
}

TEST_F(AnsiWriteTest, ResetOnlyWhileTheStartColoursAreRemembered) {
    for (const char* sequence : {"[0m", "[m", "[00m", "[;m"}) {
        ResetSgrMemory();
        SetColor(3, 5);
        AnsiWrite(Esc(sequence));
        SCOPED_TRACE(sequence);
        ExpectColor(7, 0);
        EXPECT_EQ(SgrMemory(), SgrState{});
    }
}

// The colour memory: which of intensity, foreground and background a colour
// sequence leaves remembered, and what a later sequence with only some of them
// makes of the rest. Each case starts at the program's start (7 on 0, nothing
// remembered); each step may set the console's colour first, then writes its text
// and checks the colour, and the memory where a step names it.
struct MemoryStep {
    std::optional<std::pair<int, int>> colourFirst;
    std::string text;
    int foreground;
    int background;
    std::optional<SgrState> memory;
};

struct MemoryCase {
    const char* name;
    std::vector<MemoryStep> steps;
};

const MemoryCase MEMORY_CASES[] = {
    {"AForegroundAloneKeepsTheBackgroundAndTheRememberedIntensity",
     {{{}, "\x1b[1;37;44m", 15, 1, {}}, {{}, "\x1b[31m", 12, 1, SgrState{1, 31, std::nullopt}}}},
    {"ABackgroundAloneKeepsTheForeground", {{{{6, 2}}, "\x1b[45m", 6, 5, SgrState{0, std::nullopt, 45}}}},
    {"IntensityAloneReusesTheRememberedColours",
     {{{}, "\x1b[1;31;40m", 12, 0, {}}, {{}, "\x1b[0m", 4, 0, SgrState{0, 31, 40}}}},
    {"IntensityAloneAtTheStartGivesBlackOnBlack", {{{{7, 0}}, "\x1b[1m", 0, 0, SgrState{1, 0, 0}}}},
    // With nothing remembered, intensity alone then sets nothing either.
    {"AnUnclassifiedParameterChangesNoColourAndForgetsTheColours",
     {{{}, "\x1b[1;31;40m", 12, 0, {}},
      {{{3, 5}}, "\x1b[100m", 3, 5, SgrState{1, std::nullopt, std::nullopt}},
      {{}, "\x1b[0m", 3, 5, SgrState{0, std::nullopt, std::nullopt}}}},
    {"ClearingTheScreenKeepsTheColourMemory", {{{}, "\x1b[1;37;44m\x1b[2J\x1b[32m", 10, 1, {}}}},
};

void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

class ColourMemory : public ScreenTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(ColourMemory, GivesEachStepItsColour) {
    for (const MemoryStep& step : GetParam().steps) {
        SCOPED_TRACE(Visible(step.text));
        if (step.colourFirst) SetColor(step.colourFirst->first, step.colourFirst->second);
        AnsiWrite(step.text);
        ExpectColor(step.foreground, step.background);
        if (step.memory) {
            EXPECT_EQ(SgrMemory(), *step.memory);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AnsiWrite, ColourMemory, ::testing::ValuesIn(MEMORY_CASES),
                         [](const ::testing::TestParamInfo<MemoryCase>& info) { return info.param.name; });

TEST_F(AnsiWriteTest, CursorPlacement) {
    struct Case {
        const char* sequence;
        int row;
        int column;
    };
    const Case cases[] = {
        {"[5;10H", 5, 10}, {"[5;10f", 5, 10}, {"[12;40h", 12, 40}, {"[3;7F", 3, 7},  {"[25;80H", 25, 80},
        // Row from positions 3 and 4; column from two characters after the first ";" at 4 or later.
        {"[123;1H", 12, 1}, {"[5;123H", 5, 12}, {"[05;09H", 5, 9}, {"[2;3;4H", 2, 3}, {"[ 4; 6H", 4, 6},
    };
    for (const auto& c : cases) {
        MoveCursor(1, 1);
        AnsiWrite(Esc(c.sequence) + "*");
        SCOPED_TRACE(c.sequence);
        EXPECT_EQ(RowText(c.row, c.column, c.column), "*");
    }
}

TEST_F(AnsiWriteTest, CursorMovesReadOneDigitAfterTheBracket) {
    struct Case {
        const char* sequence;
        int startRow;
        int startColumn;
        int row;
        int column;
    };
    const Case cases[] = {
        {"[3C", 10, 10, 10, 13}, {"[12C", 10, 10, 10, 11}, {"[C", 10, 10, 10, 10},
        {"[2A", 10, 10, 8, 10},  {"[2B", 10, 10, 12, 10},  {"[9B", 16, 1, 25, 1},
        {"[2D", 10, 2, 10, 2},   {"[2D", 10, 9, 10, 7},    {"[2D", 10, 3, 10, 1},
        {"[9D", 10, 1, 10, 1},   {"[5D", 10, 80, 10, 75},
    };
    for (const auto& c : cases) {
        MoveCursor(c.startRow, c.startColumn);
        AnsiWrite(Esc(c.sequence));
        SCOPED_TRACE(std::string(c.sequence) + " from column " + std::to_string(c.startColumn));
        ExpectCursor(c.row, c.column);
    }
}

TEST_F(AnsiWriteTest, SmallLettersDoNotMoveOrClear) {
    MoveCursor(10, 10);
    AnsiWrite("ab" + Esc("[3a") + Esc("[2j") + Esc("[2M") + Esc("[s") + "cd");
    ExpectRun(10, {10, "abcd", 7, 0});
    ExpectCursor(10, 14);
}

TEST_F(AnsiWriteTest, MovesOffTheScreenFailInTheConsole) {
    const char* sequences[] = {"[H", "[5H", "[0;5H", "[26;1H", "[5;81H", "[7;;9H", "[9A", "[9D", "[-1;31H"};
    for (const char* sequence : sequences) {
        MoveCursor(3, 5);
        SCOPED_TRACE(sequence);
        try {
            AnsiWrite(Esc(sequence) + "x");
            ADD_FAILURE() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.Kind(), FailureKind::IllegalFunctionCall);
        }
        ExpectCursor(3, 5);
        EXPECT_EQ(RowText(3, 5, 5), " ");
    }
}

TEST_F(AnsiWriteTest, ATextEndingInsideASequenceDropsIt) {
    AnsiWrite("x" + Esc("[3"));
    AnsiWrite("1;4mZ");
    ExpectRun(1, {1, "x1;4mZ", 7, 0});
}

TEST_F(AnsiWriteTest, AnEscapeDropsTheOpenSequence) {
    AnsiWrite(Esc("[5;10") + Esc("[1;33;40m") + "y");
    ExpectRun(1, {1, "y", 14, 0});
    ExpectCursor(1, 2);
}

TEST_F(AnsiWriteTest, LineFeedAndBackspaceInsideASequenceActAtOnce) {
    MoveCursor(4, 10);
    AnsiWrite(Esc("[\n1;3\b1;40m") + "z");
    ExpectRun(4, {9, "z", 12, 0});
}

TEST_F(AnsiWriteTest, OtherCharactersInsideASequenceAreCollected) {
    // The carriage return is part of the first parameter's piece and ends no line.
    AnsiWrite("a" + Esc("[1\r;32;40m") + "b");
    ExpectRun(1, {1, "a", 7, 0});
    ExpectRun(1, {2, "b", 10, 0});
}

}  // namespace

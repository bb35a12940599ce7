// ReadLine: the line typed, echoed and edited on the screen, and the cursor
// shown only while it is typed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/line_editor.h"
#include "platform/terminal/screen_flush.h"
#include "platform/terminal/screen_model.h"
#include "support/keys.h"
#include "support/screen_text.h"
#include "support/visible_bytes.h"

namespace {

class LineEditor : public ConsoleFixture {};

// Lines typed from a place on the screen: what ReadLine returns, what the rows
// show after it and, where a case names it, where the cursor ends. `after` is
// typed 100 ms later, so that an Esc before it is decided.
struct Shown {
    int row;
    int column;
    std::string text;
};

struct LineCase {
    const char* name;
    int row;
    int column;
    std::string prompt;
    std::string typed;
    std::string after;
    std::string line;
    std::vector<Shown> shown;
    int cursorRow = 0;
    int cursorColumn = 0;
    std::string before = "";  // written at row 1 first
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

const std::string BACK4 = keys::CtrlH + keys::CtrlH + keys::CtrlH + keys::CtrlH;

const LineCase LINE_CASES[] = {
    {"EscErasesTheLineAndTypingGoesOn", 5, 10, "? ", "abc" + keys::Esc, "de" + keys::Enter, "de",
     {{5, 10, "? de   "}}, 6, 1},
    {"EnterAloneGivesEmptyLine", 1, 1, "", keys::Enter, "", "", {}, 2, 1},
    {"LineIsReturnedUntrimmed", 1, 1, "", "  x  " + keys::Enter, "", "  x  ", {}},
    {"BackspaceDeletesLeftOfTheCursor", 1, 1, "", "abc" + keys::Backspace + keys::Backspace + "d" + keys::Enter, "",
     "ad", {{1, 1, "ad  "}}},
    {"BackspaceOnEmptyLineChangesNothing", 3, 5, "P", keys::CtrlH + keys::CtrlH + "x" + keys::Enter, "", "x",
     {{3, 5, "Px "}}},
    // 6 on row 10, 2 on row 11; 4 deleted.
    {"BackspaceGoesBackAcrossTheRowBoundary", 10, 75, "", "abcdefgh" + BACK4 + "X" + keys::Enter, "", "abcdX",
     {{10, 75, "abcdX "}, {11, 1, "   "}}},
    // One line end after the text that filled the row.
    {"BackspaceAfterColumnEightyClearsIt", 10, 79, "", "ab" + keys::CtrlH + "c" + keys::Enter, "", "ac",
     {{10, 79, "ac"}, {11, 1, " "}}, 11, 1},
    // WriteText would first have moved to row 5.
    {"PromptIsWrittenWithoutTheFitCheck", 4, 78, "abcd", keys::Enter, "", "", {{4, 78, "abc"}, {5, 1, "d"}}},
    // The echo scrolled rows 1..24 at the y ("top" went), the line end after the
    // line once more: the x's are on row 22, the y on row 23.
    {"LongEchoWrapsAndScrolls", 24, 1, "", std::string(80, 'x') + "yz" + keys::CtrlH + keys::Enter, "",
     std::string(80, 'x') + "y",
     {{1, 1, "   "}, {22, 1, std::string(80, 'x')}, {23, 1, "y  "}, {24, 1, Blanks(80)}}, 24, 1, "top"},
    {"EscAfterScrollPutsTheCursorWhereTheLineStartsNow", 24, 70, "", "0123456789abcdef" + keys::Esc,
     "Q" + keys::Enter, "Q", {{23, 70, "Q          "}, {24, 1, "      "}}},
    {"ExtendedAndControlKeysAreNotAdded", 1, 1, "",
     "a" + keys::Up + keys::CtrlA + keys::Tab + keys::CtrlEnter + "b" + keys::Enter, "", "ab", {}},
    // Row 25 does not scroll: the echo's line end there scrolls rows 1..24 and
    // goes on at row 24, and Backspace comes back to row 25.
    {"LineFromRowTwentyFiveGoesOnAtRowTwentyFourAndBack", 25, 75, "", "abcdefgh" + BACK4 + "X" + keys::Enter, "",
     "abcdX", {{25, 75, "abcdX "}, {23, 1, "  "}, {24, 1, "  "}}, 24, 1},
};

class ReadLineCases : public LineEditor, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ReadLineCases, GiveTheLineAndLeaveTheScreen) {
    const LineCase& c = GetParam();
    if (!c.before.empty()) WriteText(c.before);
    MoveCursor(c.row, c.column);
    host.keyboard.Type(c.typed);
    if (!c.after.empty()) host.keyboard.After(100, c.after);
    EXPECT_EQ(ReadLine(c.prompt), c.line);
    for (const Shown& shown : c.shown) {
        EXPECT_EQ(RowText(shown.row, shown.column, shown.column + static_cast<int>(shown.text.size()) - 1), shown.text)
            << "row " << shown.row << " from column " << shown.column;
    }
    if (c.cursorRow != 0) {
        EXPECT_EQ(CursorRow(), c.cursorRow);
        EXPECT_EQ(CursorColumn(), c.cursorColumn);
    }
}

INSTANTIATE_TEST_SUITE_P(ReadLine, ReadLineCases, ::testing::ValuesIn(LINE_CASES),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST_F(LineEditor, EchoInCurrentColours) {
    SetColor(14, 1);
    host.keyboard.Type("hi" + keys::Enter);
    ReadLine("> ");
    const Attribute expected{14, 1, false};
    EXPECT_EQ(CellAt(1, 1).attribute, expected);
    EXPECT_EQ(CellAt(1, 3).attribute, expected);
    EXPECT_EQ(CellAt(1, 4).attribute, expected);
}

TEST_F(LineEditor, CharacterPast255BeepsAndIsNotAdded) {
    host.keyboard.Type(std::string(255, 'a') + "b" + keys::Enter);
    const std::string line = ReadLine("");
    EXPECT_EQ(line, std::string(255, 'a'));
    // The beep reaches the terminal with the next output.
    FlushScreen();
    EXPECT_NE(host.terminal.written.find('\a'), std::string::npos);
    // 255 characters from row 1: rows 1..3 full, 15 on row 4, no b after them.
    EXPECT_EQ(RowText(4, 1, 16), std::string(15, 'a') + " ");
}

bool AtMostThree(const std::string& line) { return line.size() <= 3; }

// What the line does not take is refused with a beep, heard at once: each key
// is typed at its own moment, so each refusal comes with an output of its own.
TEST(LineEditorRefusals, EachRefusalBeeps) {
    const std::string euro = "\xe2\x82\xac", smiley = "\xe2\x98\xba";
    const struct {
        const char* name;
        LineFits fits;
        std::vector<std::string> typed;  // Enter follows
        std::string line;
        size_t beeps;
    } cases[] = {
        {"a character past what the field keeps", AtMostThree, {"a", "b", "c", "d", "e"}, "abc", 2},
        {"room again after Backspace", AtMostThree, {"a", "b", "c", "d", keys::Backspace, "e"}, "abe", 1},
        {"a character code page 437 lacks", nullptr, {"a", euro, "b", smiley}, "ab", 2},
        {"code page 437 beyond ASCII is taken", nullptr, {"\xc3\xa9", "\xe2\x96\x91"}, "\x82\xb0", 0},
        {"keys without a character are no refusal", nullptr, {"a", keys::Up, keys::Tab, keys::CtrlA}, "a", 0},
        {"past 255 without a field of its own", nullptr, {std::string(255, 'x'), "y", "z"}, std::string(255, 'x'), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualHost host;
        host.Use();
        for (const std::string& key : c.typed) host.keyboard.After(100, key);
        host.keyboard.After(100, keys::Enter);
        EXPECT_EQ(ReadLine("", c.fits), c.line);
        FlushScreen();
        EXPECT_EQ(Count(host.terminal.written, "\a"), c.beeps);
    }
}

TEST_F(LineEditor, RefusalsTypedAtOnceAreOneBeep) {
    host.keyboard.Type("abcdef\xe2\x82\xac" + keys::Enter);
    EXPECT_EQ(ReadLine("", AtMostThree), "abc");
    FlushScreen();
    EXPECT_EQ(Count(host.terminal.written, "\a"), 1u) << "one beep per output";
}

TEST_F(LineEditor, CursorIsShownWhileTheLineIsTyped) {
    host.keyboard.Type("a");
    host.keyboard.After(10, keys::Enter);
    ReadLine("");
    EXPECT_NE(host.terminal.written.find("\x1b[?25h"), std::string::npos);
    host.terminal.written.clear();
    WriteText("x");
    FlushScreen();
    EXPECT_NE(host.terminal.written.find("\x1b[?25l"), std::string::npos);
}

TEST_F(LineEditor, ReadLineEndsTheRunWhenTheScriptEnds) {
    host.keyboard.Type("abc");
    EXPECT_THROW(ReadLine(""), ScriptEnded);
    host.terminal.written.clear();
    WriteText("x");
    FlushScreen();
    EXPECT_NE(host.terminal.written.find("\x1b[?25l"), std::string::npos);  // hidden again
}

}  // namespace

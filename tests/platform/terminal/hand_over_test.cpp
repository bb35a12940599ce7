// The hand-over of the terminal around a command: the screen sent first, the
// cursor where the command starts, and on the way back the cursor read, the
// modes reset, the keys kept and the screen sent again.
#include <gtest/gtest.h>

#include <string>

#include "console_fixture.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/hand_over.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen_flush.h"
#include "platform/terminal/terminal_reset.h"
#include "support/keys.h"
#include "support/mouse_bytes.h"
#include "support/screen_text.h"
#include "support/visible_bytes.h"

namespace {

class HandOver : public ConsoleFixture {};

TEST_F(HandOver, HandOverPlacesTheCursorAndReleases) {
    MoveCursor(7, 12);
    HandTerminalToCommand(CommandScreen::WholeTerminal);
    EXPECT_TRUE(host.terminal.released);
    const std::string& out = host.terminal.written;
    EXPECT_NE(out.find("\x1b[7;12H"), std::string::npos);
}

// A command from the list has the whole terminal; one of the console's rows
// gets rows 1 to 24 as its scroll region, set first, as setting it homes the cursor.
TEST_F(HandOver, HandOverSendsTheScreenFirstAndStartsTheCommandWhereTheNextCharacterGoes) {
    const struct {
        CommandScreen screen;
        bool confined;
        const char* placing;
    } cases[] = {
        {CommandScreen::WholeTerminal, false, "\x1b[10;80H\r\n"},
        {CommandScreen::ConsoleRows, true, "\x1b[1;24r\x1b[10;80H\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.confined ? "console rows" : "whole terminal");
        VirtualHost fresh;
        fresh.Use();
        MoveCursor(10, 78);
        WriteText("abc");  // past the end of row 10
        EXPECT_EQ(HandTerminalToCommand(c.screen), c.confined);
        const std::string& out = fresh.terminal.written;
        const size_t text = out.find("abc");
        const std::string placing = c.placing;
        const size_t place = out.rfind(placing);
        ASSERT_NE(text, std::string::npos);
        ASSERT_NE(place, std::string::npos);
        EXPECT_LT(text, place);
        EXPECT_EQ(out.size(), place + placing.size());  // nothing after it
        EXPECT_EQ(out.find("\x1b[1;24r") != std::string::npos, c.confined) << Visible(out);
    }
}

TEST_F(HandOver, HandOverAtTheEndLeavesTheWholeScreenScrolling) {
    MoveCursor(5, 1);
    HandTerminalOverAtTheEnd();
    EXPECT_TRUE(host.terminal.released);
    const std::string& out = host.terminal.written;
    EXPECT_EQ(out.find("\x1b[1;24r"), std::string::npos) << "no scroll region";
    EXPECT_EQ(out.substr(out.size() - 6), "\x1b[5;1H");
}

TEST_F(HandOver, TakeBackResetsTheModesAfterTheCursorIsReadAndPutsTheCursorBack) {
    host.terminal.AnswerCursorRequests(host.keyboard, 17, 9);
    MoveCursor(3, 3);
    HandTerminalToCommand(CommandScreen::WholeTerminal);
    const size_t handedOver = host.terminal.written.size();
    TakeTerminalBack();
    const std::string after = host.terminal.written.substr(handedOver);
    const std::string request = "\x1b[6n";
    const std::string reset = std::string(TERMINAL_RESET) + "\x1b[17;9H";
    ASSERT_NE(after.find(request), std::string::npos);
    EXPECT_EQ(after.find(reset), after.find(request) + request.size()) << "the reset follows the answer";
    EXPECT_EQ(after.size(), after.find(reset) + reset.size()) << "and the cursor is where the command left it";
    EXPECT_EQ(CursorRow(), 17);
    EXPECT_EQ(CursorColumn(), 9);
}

TEST_F(HandOver, TakeBackReadsTheCursorPosition) {
    host.terminal.AnswerCursorRequests(host.keyboard, 12, 3, 5);
    HandTerminalToCommand(CommandScreen::WholeTerminal);
    TakeTerminalBack();
    EXPECT_FALSE(host.terminal.released);
    EXPECT_EQ(host.terminal.cursorRequests, 1);
    EXPECT_EQ(CursorRow(), 12);
    EXPECT_EQ(CursorColumn(), 3);
    EXPECT_EQ(host.clock.NowMs(), 5);
}

TEST_F(HandOver, TakeBackHoldsThePositionAtTheEdge) {
    host.terminal.size = TerminalSize{50, 132};
    host.terminal.AnswerCursorRequests(host.keyboard, 40, 100);
    HandTerminalToCommand(CommandScreen::WholeTerminal);
    TakeTerminalBack();
    EXPECT_EQ(CursorRow(), 25);
    EXPECT_EQ(CursorColumn(), 80);
}

// No answer to the cursor request: after 200 ms, column 1 of the row below
// the one the command began on.
struct NoAnswerCase {
    const char* what;
    int row, column;
    const char* written;  // before the hand-over
    int expectedRow, expectedColumn;
};

const NoAnswerCase NO_ANSWER[] = {
    {"the row below", 7, 12, "", 8, 1},
    {"the last row stays", 25, 5, "", 25, 1},
    {"text past the end of row 10: the command began on row 11", 10, 78, "abc", 12, 1},
};

TEST_F(HandOver, TakeBackWithoutAnswerGoesBelowWithin200Ms) {
    for (const NoAnswerCase& c : NO_ANSWER) {
        VirtualHost fresh;
        fresh.Use();
        MoveCursor(c.row, c.column);
        WriteText(c.written);
        HandTerminalToCommand(CommandScreen::WholeTerminal);
        TakeTerminalBack();
        EXPECT_EQ(CursorRow(), c.expectedRow) << c.what;
        EXPECT_EQ(CursorColumn(), c.expectedColumn) << c.what;
        EXPECT_EQ(fresh.clock.NowMs(), 200) << c.what;
    }
}

TEST_F(HandOver, KeysTypedAroundTheAnswerStayKeys) {
    host.keyboard.Type("a");
    host.terminal.AnswerCursorRequests(host.keyboard, 3, 4, 10);
    HandTerminalToCommand(CommandScreen::WholeTerminal);
    TakeTerminalBack();
    host.keyboard.Type("\x1b[1;2R");  // Shift+F3 afterwards is a key again
    EXPECT_EQ(ReadKey(), "a");
    EXPECT_EQ(ReadKey(), X(61));
    EXPECT_EQ(CursorRow(), 3);
}

TEST_F(HandOver, EscBeforeACommandIsNotJoinedToTheKeysAfterIt) {
    host.keyboard.Type(keys::Esc);
    HandTerminalToCommand(CommandScreen::WholeTerminal);
    host.keyboard.Type("g");
    TakeTerminalBack();
    EXPECT_EQ(ReadKey(), "\x1b");
    EXPECT_EQ(ReadKey(), "g");
}

TEST_F(HandOver, AfterTakeBackEveryWrittenCellIsSentAgain) {
    WriteText("abc");
    FlushScreen();
    HandTerminalToCommand(CommandScreen::WholeTerminal);
    TakeTerminalBack();
    host.terminal.written.clear();
    MoveCursor(1, 1);
    WriteText("abc");  // the same as the model had: sent all the same
    FlushScreen();
    EXPECT_NE(host.terminal.written.find("abc"), std::string::npos);
}

TEST_F(HandOver, AHandOverEndsReportingAndTheNextOutputAsksAgain) {
    ReportMouse(true);
    FlushScreen();
    host.keyboard.Type(mouse::LeftPress(60, 5));
    host.terminal.AnswerCursorRequests(host.keyboard, 1, 1);
    HandTerminalToCommand(CommandScreen::WholeTerminal);  // the terminal's reset ends reporting; a click before is void
    TakeTerminalBack();
    const size_t takenBack = host.terminal.written.size();
    EXPECT_FALSE(ReadInput().mouse);  // nothing waiting: the output goes out, the request with it
    const std::string after = host.terminal.written.substr(takenBack);
    EXPECT_EQ(Count(after, mouse::ON), 1u) << "asked again";
}

}  // namespace

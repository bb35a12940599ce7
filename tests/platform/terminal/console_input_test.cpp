// The console's keys, line editor and waits, run headless on the virtual host.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/terminal/console_clock.h"
#include "platform/terminal/console_event.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/console_reset.h"
#include "platform/terminal/hand_over.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/line_editor.h"
#include "platform/terminal/screen_flush.h"
#include "platform/terminal/screen_model.h"
#include "platform/terminal/terminal_reset.h"
#include "support/keys.h"
#include "support/mouse_bytes.h"
#include "support/screen_text.h"
#include "support/virtual_host.h"
#include "support/visible_bytes.h"

namespace {

// An extended key as ReadKey gives it: a zero byte, then the scan code. The string is built from a
// list of characters because a C string would end at the zero.
std::string X(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// Each test gets its own host, put in use before the body runs. Many tests write without placing
// the cursor and count on it starting at row 1, column 1, with the virtual clock at 0 ms.
class ConsoleInput : public ::testing::Test {
protected:
    void SetUp() override { host.Use(); }

    VirtualHost host;
};

// --- ReadKey ---

TEST_F(ConsoleInput, NoKeyGivesEmptyAtOnce) {
    EXPECT_EQ(ReadKey(), "");
    EXPECT_EQ(host.clock.NowMs(), 0);
    // ReadKey only looks at what has arrived; a single wait here would mean that it can block.
    EXPECT_EQ(host.keyboard.waits, 0);
}

TEST_F(ConsoleInput, DownGivesZeroAndEighty) {
    host.keyboard.Type(keys::Down);
    const std::string key = ReadKey();
    ASSERT_EQ(key.size(), 2u);
    EXPECT_EQ(key[0], '\0');
    EXPECT_EQ(key[1], 'P');  // 80
    EXPECT_EQ(ReadKey(), "");  // taken out of the buffer
}

TEST_F(ConsoleInput, KeysComeOneAtATimeInOrder) {
    host.keyboard.Type("ab" + keys::Enter + keys::Up);
    EXPECT_EQ(ReadKey(), "a");
    EXPECT_EQ(ReadKey(), "b");
    EXPECT_EQ(ReadKey(), "\r");
    EXPECT_EQ(ReadKey(), X(72));
    EXPECT_EQ(ReadKey(), "");
}

TEST_F(ConsoleInput, KeyNotYetArrivedIsNotThere) {
    host.keyboard.At(100, "a");
    EXPECT_EQ(ReadKey(), "");
    // Time moves only when a test or a wait advances the virtual clock, so the key due at 100 ms
    // cannot slip in between the two reads.
    host.clock.Advance(100);
    EXPECT_EQ(ReadKey(), "a");
}

// An Esc byte may also be the start of a longer key sequence, so it is held back until 30 ms have
// passed with nothing after it: at 29 ms it is still undecided, at 30 ms it is a key.
TEST_F(ConsoleInput, LoneEscIsUndecidedForThirtyMilliseconds) {
    host.keyboard.Type(keys::Esc);
    EXPECT_EQ(ReadKey(), "");
    host.clock.Advance(29);
    EXPECT_EQ(ReadKey(), "");
    host.clock.Advance(1);
    EXPECT_EQ(ReadKey(), "\x1b");
}

TEST_F(ConsoleInput, WaitForKeyWakesWhenTheEscIsDecided) {
    host.keyboard.Type(keys::Esc);
    // No further byte arrives here, so the wait has to wake by the Esc's own time limit and not by
    // new input; otherwise it would sleep the full 30 seconds.
    WaitForKey(SecondsSinceMidnight() + 30);
    EXPECT_EQ(host.clock.NowMs(), 30);
    EXPECT_EQ(ReadKey(), "\x1b");
}

TEST_F(ConsoleInput, AltGFromEscAndLetter) {
    // Both bytes arrive together, within the 30 ms, so they make one extended key with scan code
    // 34. The empty read after it shows that neither byte is left over as a key of its own.
    host.keyboard.Type(keys::Esc + "g");
    EXPECT_EQ(ReadKey(), X(34));
    EXPECT_EQ(ReadKey(), "");
}

TEST_F(ConsoleInput, EscAndLetterFortyMillisecondsApartAreTwoKeys) {
    host.keyboard.Type(keys::Esc);
    // 40 ms is past the limit of 30, so the first wait ends with the Esc alone and the g that
    // comes later is not joined to it.
    host.keyboard.After(40, "g");
    WaitForKey(SecondsSinceMidnight() + 30);
    EXPECT_EQ(ReadKey(), "\x1b");
    WaitForKey(SecondsSinceMidnight() + 30);
    EXPECT_EQ(ReadKey(), "g");
}

// --- ReadLine ---

// Lines typed from a place on the screen: what ReadLine returns, what the rows
// show after it and, where a case names it, where the cursor ends. `after` is
// typed 100 ms later, so that an Esc before it is decided.
struct Shown {
    int row;
    int column;
    std::string text;
};

// One run of ReadLine. A cursorRow of 0 means that the cursor is not checked, which is free to use
// as rows count from 1. Blanks at the end of a shown text matter: they prove that deleted
// characters were erased from the screen as well as from the line.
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

// GoogleTest finds this by its name and argument type, so it must stay in the namespace of
// LineCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

// Has to stand above LINE_CASES, which copies it while being built; objects in one source file are
// initialised in the order they are written.
const std::string BACK4 = keys::CtrlH + keys::CtrlH + keys::CtrlH + keys::CtrlH;

// In EscAfterScroll, columns 70 to 80 take 11 of the 16 characters and the other 5 go on in the
// next row, which scrolls the start of the line from row 24 to row 23. Esc must therefore erase
// from row 23, and the Q is expected there with 10 blanks after it.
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

// ConsoleInput brings the host and its SetUp, WithParamInterface the case; together they let one
// test body run once for each entry of the table.
class ReadLineCases : public ConsoleInput, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ReadLineCases, GiveTheLineAndLeaveTheScreen) {
    const LineCase& c = GetParam();
    // Written before the cursor is moved, while it still stands at row 1, so that a case can see
    // this text scroll away.
    if (!c.before.empty()) WriteText(c.before);
    MoveCursor(c.row, c.column);
    // ReadLine does not return until Enter, so all the input is put on the script before the call.
    // What comes after an Esc is set 100 ms later, well past the 30 ms in which the two could be
    // joined.
    host.keyboard.Type(c.typed);
    if (!c.after.empty()) host.keyboard.After(100, c.after);
    EXPECT_EQ(ReadLine(c.prompt), c.line);
    for (const Shown& shown : c.shown) {
        // The last column is inclusive, hence the minus 1: "ad  " from column 1 covers columns 1
        // to 4.
        EXPECT_EQ(RowText(shown.row, shown.column, shown.column + static_cast<int>(shown.text.size()) - 1), shown.text)
            << "row " << shown.row << " from column " << shown.column;
    }
    if (c.cursorRow != 0) {
        EXPECT_EQ(CursorRow(), c.cursorRow);
        EXPECT_EQ(CursorColumn(), c.cursorColumn);
    }
}

// GoogleTest takes these names as part of the test names, so each must be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(ReadLine, ReadLineCases, ::testing::ValuesIn(LINE_CASES),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST_F(ConsoleInput, EchoInCurrentColours) {
    SetColor(14, 1);
    host.keyboard.Type("hi" + keys::Enter);
    ReadLine("> ");
    const Attribute expected{14, 1, false};
    // The prompt takes columns 1 and 2 and the echo columns 3 and 4, so this checks a prompt cell
    // and then both typed ones.
    EXPECT_EQ(CellAt(1, 1).attribute, expected);
    EXPECT_EQ(CellAt(1, 3).attribute, expected);
    EXPECT_EQ(CellAt(1, 4).attribute, expected);
}

TEST_F(ConsoleInput, CharacterPast255BeepsAndIsNotAdded) {
    // The b is character 256 of a line that holds 255. It is refused with a beep, while Enter
    // still ends the full line.
    host.keyboard.Type(std::string(255, 'a') + "b" + keys::Enter);
    const std::string line = ReadLine("");
    EXPECT_EQ(line, std::string(255, 'a'));
    // The beep reaches the terminal with the next output.
    FlushScreen();
    EXPECT_NE(host.terminal.written.find('\a'), std::string::npos);
    // 255 characters from row 1: rows 1..3 full, 15 on row 4, no b after them.
    EXPECT_EQ(RowText(4, 1, 16), std::string(15, 'a') + " ");
}

TEST_F(ConsoleInput, CursorIsShownWhileTheLineIsTyped) {
    host.keyboard.Type("a");
    // The Enter comes 10 ms after the a, so ReadLine has to wait in the middle of the line, with
    // the cursor on show.
    host.keyboard.After(10, keys::Enter);
    ReadLine("");
    EXPECT_NE(host.terminal.written.find("\x1b[?25h"), std::string::npos);
    host.terminal.written.clear();
    // The hiding of the cursor is looked for only in output sent after ReadLine has returned, so
    // something has to be written and flushed to carry it.
    WriteText("x");
    FlushScreen();
    EXPECT_NE(host.terminal.written.find("\x1b[?25l"), std::string::npos);
}

TEST_F(ConsoleInput, ReadLineEndsTheRunWhenTheScriptEnds) {
    host.keyboard.Type("abc");
    // The script holds no Enter, so the host ends the wait by an exception. ReadLine is left
    // without a normal return and must still see to it that the cursor is hidden again.
    EXPECT_THROW(ReadLine(""), ScriptEnded);
    host.terminal.written.clear();
    WriteText("x");
    FlushScreen();
    EXPECT_NE(host.terminal.written.find("\x1b[?25l"), std::string::npos);  // hidden again
}

// --- the clock and the waits ---

TEST_F(ConsoleInput, SecondsSinceMidnightInHundredths) {
    VirtualHost late(3723.456);
    // Puts the clock at a chosen time of day; the fixture's host stays alive but is no longer the
    // one in use.
    late.Use();
    EXPECT_FLOAT_EQ(SecondsSinceMidnight(), 3723.45f);
    late.clock.Advance(1234);
    EXPECT_FLOAT_EQ(SecondsSinceMidnight(), 3724.69f);
}

TEST_F(ConsoleInput, WaitForKeyWakesAtTheDeadline) {
    const float start = SecondsSinceMidnight();
    // The argument is a time of day, not a length of time, so each caller adds its seconds to the
    // present time.
    WaitForKey(start + 30);
    EXPECT_EQ(host.clock.NowMs(), 30000);
    EXPECT_GE(SecondsSinceMidnight(), start + 30);
    EXPECT_LE(host.keyboard.waits, 2);  // slept, did not poll
}

TEST_F(ConsoleInput, WaitForKeyWakesAtAKey) {
    host.keyboard.At(1500, "k");
    WaitForKey(SecondsSinceMidnight() + 30);
    EXPECT_EQ(host.clock.NowMs(), 1500);
    EXPECT_EQ(ReadKey(), "k");
}

TEST_F(ConsoleInput, WaitForKeyReturnsAtOnceWhenAKeyIsWaiting) {
    host.keyboard.Type("k");
    WaitForKey(SecondsSinceMidnight() + 30);
    EXPECT_EQ(host.clock.NowMs(), 0);
    EXPECT_EQ(ReadKey(), "k");
}

TEST_F(ConsoleInput, WaitForKeyWakesAtMidnight) {
    VirtualHost late(86399.0);
    late.Use();
    WaitForKey(86399.0f + 30);  // never reached: the clock falls back first
    // From 86399 it is 1 second to midnight, so the wait ends after 1000 ms instead of 30000.
    EXPECT_EQ(late.clock.NowMs(), 1000);
    EXPECT_LT(SecondsSinceMidnight(), 1.0f);
}

TEST_F(ConsoleInput, WaitOnClockWakesAtTheDeadlineAndLeavesKeysWaiting) {
    host.keyboard.At(500, "k");
    const float start = SecondsSinceMidnight();
    WaitOnClock(start + 2);
    EXPECT_EQ(host.clock.NowMs(), 2000);
    // WaitOnClock never waits on the keyboard, so the key at 500 ms cannot shorten it and is still
    // there at the end.
    EXPECT_EQ(host.keyboard.waits, 0);
    EXPECT_EQ(ReadKey(), "k");
}

TEST_F(ConsoleInput, WaitOnClockWakesAtMidnight) {
    VirtualHost late(86399.5);
    late.Use();
    WaitOnClock(86399.5f + 2);
    // Half a second is left before midnight, less than the 2 seconds asked for, so midnight ends
    // the wait.
    EXPECT_EQ(late.clock.NowMs(), 500);
}

TEST_F(ConsoleInput, WaitsSendTheScreenFirst) {
    WriteText("hello");
    WaitOnClock(SecondsSinceMidnight() + 1);
    EXPECT_NE(host.terminal.written.find("hello"), std::string::npos);
    // Emptied so that the second check sees only what WaitForKey itself sends.
    host.terminal.written.clear();
    WriteText("world");
    WaitForKey(SecondsSinceMidnight() + 1);
    EXPECT_NE(host.terminal.written.find("world"), std::string::npos);
}

TEST_F(ConsoleInput, RandomUnitIsTheSameSequenceEveryRunWithinZeroToOne) {
    std::vector<float> first;
    for (int i = 0; i < 1000; ++i) first.push_back(RandomUnit());
    // Without the reset the second loop would go on with values 1001 to 2000 instead of starting
    // over.
    ResetConsole();
    for (int i = 0; i < 1000; ++i) {
        const float value = RandomUnit();
        ASSERT_EQ(value, first[i]) << i;
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
    }
    // Not a constant, and spread over the range.
    float low = 1, high = 0;
    for (float value : first) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_LT(low, 0.01f);
    EXPECT_GT(high, 0.99f);
}

// --- the flush and the terminal size ---

TEST_F(ConsoleInput, FlushSendsOnlyChanges) {
    WriteText("abc");
    FlushScreen();
    // The size is compared, not the text, so that even a stray cursor or colour sequence in the
    // second flush would be noticed.
    const size_t before = host.terminal.written.size();
    FlushScreen();
    EXPECT_EQ(host.terminal.written.size(), before);  // nothing changed, nothing sent
}

TEST_F(ConsoleInput, FlushFollowsTheTerminalsCharacterSet) {
    WriteText("\xb0");  // light shade
    FlushScreen();
    EXPECT_NE(host.terminal.written.find("\u2591"), std::string::npos);
    host.terminal.utf8 = false;
    host.terminal.written.clear();
    // The cell itself has not changed, so a plain flush would send nothing. The repaint makes it
    // go out again, now as '.' instead of the shade.
    host.terminal.repaintRequested = true;
    FlushScreen();
    EXPECT_EQ(host.terminal.written.find("\u2591"), std::string::npos);
    EXPECT_NE(host.terminal.written.find('.'), std::string::npos);
}

TEST_F(ConsoleInput, SmallTerminalShowsTheNoticeThenRepaintsWhenLargeEnough) {
    WriteText("abc");
    // The size is rows, then columns: 24 rows is one too few for the screen of 25, though the
    // width is enough.
    host.terminal.size = TerminalSize{24, 80};
    FlushScreen();
    EXPECT_NE(host.terminal.written.find("80 x 25"), std::string::npos);
    EXPECT_EQ(host.terminal.written.find("abc"), std::string::npos);
    // This length serves twice: to show that a second flush adds nothing, and to cut off the
    // repaint that follows the notice.
    const size_t afterNotice = host.terminal.written.size();
    FlushScreen();
    EXPECT_EQ(host.terminal.written.size(), afterNotice);  // the notice once
    host.terminal.size = TerminalSize{30, 100};
    FlushScreen();
    const std::string repaint = host.terminal.written.substr(afterNotice);
    EXPECT_NE(repaint.find("abc"), std::string::npos);
    EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos);
}

TEST_F(ConsoleInput, ResizeAndRepaintRequestRepaintEverything) {
    WriteText("abc");
    FlushScreen();
    host.terminal.written.clear();
    // The new size alone has to bring the repaint; no request is set until the second half of the
    // test.
    host.terminal.size = TerminalSize{40, 120};
    FlushScreen();
    EXPECT_NE(host.terminal.written.find("abc"), std::string::npos);
    host.terminal.written.clear();
    host.terminal.repaintRequested = true;
    FlushScreen();
    EXPECT_NE(host.terminal.written.find("abc"), std::string::npos);
}

// --- the hand-over of the terminal ---

TEST_F(ConsoleInput, HandOverPlacesTheCursorAndReleases) {
    MoveCursor(7, 12);
    HandTerminalToCommand();
    EXPECT_TRUE(host.terminal.released);
    const std::string& out = host.terminal.written;
    EXPECT_NE(out.find("\x1b[7;12H"), std::string::npos);
}

TEST_F(ConsoleInput, HandOverSendsTheScreenFirstAndStartsTheCommandWhereTheNextCharacterGoes) {
    MoveCursor(10, 78);
    // The three letters fill columns 78 to 80, and the cursor is left past the end of the row. The
    // next character belongs at row 11, column 1, a place reached by going to column 80 and
    // sending a line end.
    WriteText("abc");  // past the end of row 10
    HandTerminalToCommand();
    const std::string& out = host.terminal.written;
    const size_t text = out.find("abc");
    // The scroll region first, as setting it homes the cursor.
    const std::string placing = "\x1b[1;24r\x1b[10;80H\r\n";
    const size_t place = out.find(placing);
    ASSERT_NE(text, std::string::npos);
    ASSERT_NE(place, std::string::npos);
    EXPECT_LT(text, place);
    EXPECT_EQ(out.size(), place + placing.size());  // nothing after it
    TakeTerminalBack();  // no answer: column 1 of the row below the one the command began on
    // The command began on row 11, so without an answer from the terminal the cursor goes to row
    // 12.
    EXPECT_EQ(CursorRow(), 12);
    EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(ConsoleInput, HandOverAtTheEndLeavesTheWholeScreenScrolling) {
    MoveCursor(5, 1);
    HandTerminalOverAtTheEnd();
    EXPECT_TRUE(host.terminal.released);
    const std::string& out = host.terminal.written;
    EXPECT_EQ(out.find("\x1b[1;24r"), std::string::npos) << "no scroll region";
    // The placing is 6 bytes long and must be the very last thing sent, so that whatever is
    // printed next starts at row 5, column 1.
    EXPECT_EQ(out.substr(out.size() - 6), "\x1b[5;1H");
}

TEST_F(ConsoleInput, TakeBackResetsTheModesAfterTheCursorIsReadAndPutsTheCursorBack) {
    host.terminal.AnswerCursorRequests(host.keyboard, 17, 9);
    MoveCursor(3, 3);
    HandTerminalToCommand();
    const size_t handedOver = host.terminal.written.size();
    TakeTerminalBack();
    const std::string after = host.terminal.written.substr(handedOver);
    const std::string request = "\x1b[6n";
    const std::string reset = std::string(TERMINAL_RESET) + "\x1b[17;9H";
    ASSERT_NE(after.find(request), std::string::npos);
    // Comparing the two positions shows that the reset starts at the byte right after the request,
    // with nothing in between. The place is read before the reset and set again after it, so the
    // reset cannot lose it.
    EXPECT_EQ(after.find(reset), after.find(request) + request.size()) << "the reset follows the answer";
    EXPECT_EQ(after.size(), after.find(reset) + reset.size()) << "and the cursor is where the command left it";
    EXPECT_EQ(CursorRow(), 17);
    EXPECT_EQ(CursorColumn(), 9);
}

TEST_F(ConsoleInput, TakeBackWithoutAnswerOnTheLastRowStaysOnIt) {
    MoveCursor(25, 5);
    HandTerminalToCommand();
    TakeTerminalBack();
    // One row below would be row 26, which the screen does not have, so the row is held at 25 and
    // only the column goes back to 1.
    EXPECT_EQ(CursorRow(), 25);
    EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(ConsoleInput, TakeBackReadsTheCursorPosition) {
    host.terminal.AnswerCursorRequests(host.keyboard, 12, 3, 5);
    HandTerminalToCommand();
    TakeTerminalBack();
    EXPECT_FALSE(host.terminal.released);
    EXPECT_EQ(host.terminal.cursorRequests, 1);
    EXPECT_EQ(CursorRow(), 12);
    EXPECT_EQ(CursorColumn(), 3);
    // The answer comes after 5 ms and ends the wait at once, without using up the 200 ms allowed
    // for a terminal that says nothing.
    EXPECT_EQ(host.clock.NowMs(), 5);
}

TEST_F(ConsoleInput, TakeBackHoldsThePositionAtTheEdge) {
    host.terminal.size = TerminalSize{50, 132};
    // Row 40 and column 100 exist on this larger terminal but not on the 80 x 25 screen, so each
    // is held at its own limit.
    host.terminal.AnswerCursorRequests(host.keyboard, 40, 100);
    HandTerminalToCommand();
    TakeTerminalBack();
    EXPECT_EQ(CursorRow(), 25);
    EXPECT_EQ(CursorColumn(), 80);
}

TEST_F(ConsoleInput, TakeBackWithoutAnswerGoesBelowWithin200Ms) {
    MoveCursor(7, 12);
    HandTerminalToCommand();
    TakeTerminalBack();
    EXPECT_EQ(CursorRow(), 8);
    EXPECT_EQ(CursorColumn(), 1);
    // The virtual clock shows the full wait for an answer that never came, and that it is no
    // longer than 200 ms.
    EXPECT_EQ(host.clock.NowMs(), 200);
}

TEST_F(ConsoleInput, KeysTypedAroundTheAnswerStayKeys) {
    host.keyboard.Type("a");
    // The answer has the same form as Shift+F3: "\x1b[1;2R" could be either. It counts as a cursor
    // position only while a request is open, so the same bytes typed later give scan code 61.
    host.terminal.AnswerCursorRequests(host.keyboard, 3, 4, 10);
    HandTerminalToCommand();
    TakeTerminalBack();
    host.keyboard.Type("\x1b[1;2R");  // Shift+F3 afterwards is a key again
    EXPECT_EQ(ReadKey(), "a");
    EXPECT_EQ(ReadKey(), X(61));
    EXPECT_EQ(CursorRow(), 3);
}

TEST_F(ConsoleInput, EscBeforeACommandIsNotJoinedToTheKeysAfterIt) {
    host.keyboard.Type(keys::Esc);
    HandTerminalToCommand();
    host.keyboard.Type("g");
    TakeTerminalBack();
    // Were the undecided Esc still held when the g arrives, the two would be read as Alt+G, X(34).
    // The hand-over has to settle it as a key of its own first.
    EXPECT_EQ(ReadKey(), "\x1b");
    EXPECT_EQ(ReadKey(), "g");
}

TEST_F(ConsoleInput, AfterTakeBackEveryWrittenCellIsSentAgain) {
    WriteText("abc");
    FlushScreen();
    HandTerminalToCommand();
    TakeTerminalBack();
    host.terminal.written.clear();
    // The command may have written anything on the terminal, so the model's old cells prove
    // nothing about what stands there. A flush that trusted them would find "abc" unchanged and
    // send nothing.
    MoveCursor(1, 1);
    WriteText("abc");  // the same as the model had: sent all the same
    FlushScreen();
    EXPECT_NE(host.terminal.written.find("abc"), std::string::npos);
}

}  // namespace

// --- mouse reports ---

TEST_F(ConsoleInput, MouseReportsComeInOrderAmongTheKeysOnlyWhileAskedFor) {
    // The mouse helpers take the column first and then the row, the other way round from
    // MoveCursor.
    host.keyboard.Type("a" + mouse::LeftPress(60, 5) + "b");
    EXPECT_EQ(ReadInput().key, "a");  // not asked for: the report is dropped
    EXPECT_EQ(ReadInput().key, "b");
    EXPECT_FALSE(ReadInput().mouse);

    ReportMouse(true);
    // Moves the clock off 0, so that the time stamp of the report can be told from a field that
    // was never set.
    host.clock.Advance(250);
    host.keyboard.Type("a" + mouse::RightPress(60, 5) + "b");
    EXPECT_EQ(ReadInput().key, "a");
    const ConsoleEvent report = ReadInput();
    // An ASSERT, because the lines below read through the report and must not run without one.
    ASSERT_TRUE(report.mouse);
    EXPECT_EQ(report.key, "");
    EXPECT_EQ(report.mouse->button, MouseButton::Right);
    EXPECT_EQ(report.mouse->column, 60);
    EXPECT_EQ(report.mouse->row, 5);
    EXPECT_EQ(report.atMs, 250);
    EXPECT_EQ(ReadInput().key, "b");

    // ReadKey and the line editor pass over reports.
    host.keyboard.Type(mouse::LeftPress(1, 1) + "c");
    EXPECT_EQ(ReadKey(), "c");
    // No longer asked for: those waiting are dropped.
    host.keyboard.Type(mouse::LeftPress(1, 1) + "d");
    // The wait lets the click be read in while reporting is still on, so that switching it off has
    // a waiting report to drop. The d behind it must survive.
    WaitForKey(SecondsSinceMidnight() + 1);
    ReportMouse(false);
    EXPECT_EQ(ReadInput().key, "d");
    EXPECT_FALSE(ReadInput().mouse);
}

TEST_F(ConsoleInput, TheRequestGoesOutWithTheNextOutputAndAgainAfterAResetUnderUs) {
    ReportMouse(true);
    // Asking only notes the wish; nothing is sent until the screen is next flushed.
    EXPECT_EQ(host.terminal.written, "");
    WriteText("abc");
    FlushScreen();
    // A reference, so the counts below take in everything sent since the start: one request first,
    // two after the repaint.
    const std::string& out = host.terminal.written;
    EXPECT_EQ(Count(out, mouse::ON), 1u);
    EXPECT_GT(out.find(mouse::ON), out.find("abc")) << "after the screen it is about";
    FlushScreen();
    EXPECT_EQ(Count(out, mouse::ON), 1u) << "once";
    // A stop and continue reset the terminal: asked again with the repaint.
    host.terminal.repaintRequested = true;
    FlushScreen();
    EXPECT_EQ(Count(out, mouse::ON), 2u);
    ReportMouse(false);
    FlushScreen();
    EXPECT_EQ(Count(out, mouse::OFF), 1u);
    EXPECT_GT(out.rfind(mouse::OFF), out.rfind(mouse::ON));
    // Not allowed (--no-mouse): never asked for.
    AllowMouse(false);
    ReportMouse(true);
    FlushScreen();
    // Still the two from before: once the mouse is not allowed, asking again adds no third.
    EXPECT_EQ(Count(out, mouse::ON), 2u);
}

TEST_F(ConsoleInput, WhileTheNoticeStandsForTheScreenClicksPointAtNothing) {
    ReportMouse(true);
    host.terminal.size = TerminalSize{24, 80};
    FlushScreen();
    host.keyboard.Type(mouse::LeftPress(60, 5));
    EXPECT_FALSE(ReadInput().mouse);
    // 25 rows are just enough, so the notice gives way to the screen and the same click counts
    // again.
    host.terminal.size = TerminalSize{25, 80};
    FlushScreen();
    host.keyboard.Type(mouse::LeftPress(60, 5));
    EXPECT_TRUE(ReadInput().mouse);
}

TEST_F(ConsoleInput, AClickStillWaitingWhenTheNoticeComesIsDropped) {
    ReportMouse(true);
    FlushScreen();
    // A press of the left button at column 60, row 5, as raw bytes. It must be read in but not
    // taken, which is why ReadInput is not used to fetch it.
    host.keyboard.Type("\x1b[<0;60;5M");
    EXPECT_FALSE(TakeBreakKey());  // read and queued, not yet taken
    host.terminal.size = TerminalSize{24, 80};
    FlushScreen();  // the notice: the screen the click pointed into is gone
    // The terminal is made large again before the read, so a click that is missing now was dropped
    // when the notice came and is not just being held back by it.
    host.terminal.size = TerminalSize{25, 80};
    FlushScreen();
    EXPECT_FALSE(ReadInput().mouse);
}

TEST_F(ConsoleInput, AHandOverEndsReportingAndTheNextOutputAsksAgain) {
    ReportMouse(true);
    FlushScreen();
    host.keyboard.Type(mouse::LeftPress(60, 5));
    host.terminal.AnswerCursorRequests(host.keyboard, 1, 1);
    HandTerminalToCommand();  // the terminal's reset ends reporting; a click before is void
    TakeTerminalBack();
    // Taken after the terminal is back, so that the request from the first flush is not counted
    // with the new one.
    const size_t takenBack = host.terminal.written.size();
    EXPECT_FALSE(ReadInput().mouse);  // nothing waiting: the output goes out, the request with it
    const std::string after = host.terminal.written.substr(takenBack);
    EXPECT_EQ(Count(after, mouse::ON), 1u) << "asked again";
}

// The hand-over of the terminal around a command: the screen sent first, the
// cursor where the command starts, and on the way back the cursor read, the
// modes reset, the keys kept and the screen sent again.
#include <gtest/gtest.h>

#include <string>

#include "console_fixture.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/hand_over.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/mouse.h"
#include "platform/terminal/screen_flush.h"
#include "platform/terminal/terminal_reset.h"
#include "support/keys.h"
#include "support/mouse_bytes.h"
#include "support/screen_text.h"
#include "support/visible_bytes.h"

namespace {

// Checks the bytes, cursor and keys of the console around a command by running it against a
// virtual terminal, keyboard and clock. A typical test draws something, calls
// HandTerminalToCommand and then TakeTerminalBack, and looks at what the next call sends, because
// taking the terminal back sends nothing itself. Tests that loop over a table make a new
// VirtualHost for each case and call Use on it, so that no case sees the bytes, keys or time of
// the one before. The later tests treat PauseAfterCommand the same way, with its rule set
// beforehand through PauseAfterCommands.
class HandOver : public ConsoleFixture {};

TEST_F(HandOver, HandOverPlacesTheCursorAndReleases) {
    MoveCursor(7, 12);
    HandTerminalToCommand(CommandScreen::WholeTerminal);
    EXPECT_TRUE(host.terminal.released);
    const std::string& out = host.terminal.written;
    // The sequence names the row, then the column, in the order MoveCursor takes them.
    EXPECT_NE(out.find("\x1b[7;12H"), std::string::npos);
}

// A command from the list has the whole terminal; one of the console's rows
// gets rows 1 to 24 as its scroll region, set first, as setting it homes the cursor.
TEST_F(HandOver, HandOverSendsTheScreenFirstAndStartsTheCommandWhereTheNextCharacterGoes) {
    // "abc" written from column 78 fills columns 78, 79 and 80 of row 10, so the next character
    // belongs in row 11, column 1. The expected bytes get there by placing the cursor at 10;80 and
    // sending a line end.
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
        // Searched from the end, because this has to be the last thing sent; the size check below
        // then shows that nothing follows it.
        const size_t place = out.rfind(placing);
        ASSERT_NE(text, std::string::npos);
        ASSERT_NE(place, std::string::npos);
        EXPECT_LT(text, place);
        EXPECT_EQ(out.size(), place + placing.size());  // nothing after it
        // The region is looked for in the whole output, so the whole-terminal case fails wherever
        // it might be set.
        EXPECT_EQ(out.find("\x1b[1;24r") != std::string::npos, c.confined) << Visible(out);
    }
}

TEST_F(HandOver, HandOverAtTheEndLeavesTheWholeScreenScrolling) {
    MoveCursor(5, 1);
    HandTerminalOverAtTheEnd();
    EXPECT_TRUE(host.terminal.released);
    const std::string& out = host.terminal.written;
    EXPECT_EQ(out.find("\x1b[1;24r"), std::string::npos) << "no scroll region";
    // The placement is six bytes long, so the last six bytes must be exactly it.
    EXPECT_EQ(out.substr(out.size() - 6), "\x1b[5;1H");
}

TEST_F(HandOver, TakeBackSendsNothingTheNextOutputAtTheCursorReadsItThenResetsTheModes) {
    host.terminal.AnswerCursorRequests(host.keyboard, 17, 9);
    MoveCursor(3, 3);
    HandTerminalToCommand(CommandScreen::WholeTerminal);
    // Everything sent up to this length is cut off below, so that only the bytes sent after the
    // hand-over are examined.
    const size_t handedOver = host.terminal.written.size();
    TakeTerminalBack();
    EXPECT_EQ(host.terminal.written.size(), handedOver) << "nothing asked, nothing reset yet";
    WriteText("x");  // where the command's output ended
    FlushScreen();
    const std::string after = host.terminal.written.substr(handedOver);
    // The main screen first, whose cursor is the one to read.
    const std::string request = "\x1b[?47l\x1b[6n";
    const std::string reset = TERMINAL_RESET;
    ASSERT_EQ(after.find(request), 0u) << Visible(after);
    EXPECT_EQ(after.find(reset), request.size()) << "the reset follows the answer";
    // The search starts behind the request and the reset, so a placement sent earlier does not
    // count. 17;9 is the virtual terminal's answer, not the 3;3 where the console's cursor stood
    // before the command.
    const size_t placed = after.find("\x1b[17;9H", request.size() + reset.size());
    ASSERT_NE(placed, std::string::npos) << "drawn where the command left the cursor: " << Visible(after);
    EXPECT_EQ(after.back(), 'x');
    EXPECT_EQ(Count(after, reset), 1u);
    EXPECT_EQ(host.terminal.cursorRequests, 1);
}

TEST_F(HandOver, TheCursorIsReadOnceByWhatFirstNeedsItAndItsWaitIsTheAnswers) {
    host.terminal.AnswerCursorRequests(host.keyboard, 12, 3, 5);
    HandTerminalToCommand(CommandScreen::WholeTerminal);
    TakeTerminalBack();
    EXPECT_FALSE(host.terminal.released);
    EXPECT_EQ(host.terminal.cursorRequests, 0);
    // This first use of the position sends the request and waits for the answer. CursorColumn and
    // WriteText below have to work from that same answer.
    EXPECT_EQ(CursorRow(), 12);
    EXPECT_EQ(CursorColumn(), 3);
    WriteText("a");
    EXPECT_EQ(host.terminal.cursorRequests, 1) << "once";
    // Only the 5 ms delay of the answer has passed, not the 200 ms that are waited when none
    // comes.
    EXPECT_EQ(host.clock.NowMs(), 5);
}

// What is drawn next after a command decides whether its cursor is asked for.
TEST_F(HandOver, NoRoundTripWhenWhatComesNextPlacesTheCursorItself) {
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and act on the host on which
        // Use was called last.
        void (*next)();
        int requests;
    } cases[] = {
        {"a clear of the screen (a run's list)", [] { ClearScreen(); WriteText("menu"); }, 0},
        {"a move first", [] { MoveCursor(5, 5); WriteText("menu"); }, 0},
        {"text at the cursor", [] { WriteText("menu"); }, 1},
        {"a flush with nothing drawn: it moves the terminal's cursor", [] {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualHost fresh;
        fresh.Use();
        fresh.terminal.AnswerCursorRequests(fresh.keyboard, 4, 7);
        HandTerminalToCommand(CommandScreen::WholeTerminal);
        const size_t handedOver = fresh.terminal.written.size();
        TakeTerminalBack();
        c.next();
        FlushScreen();
        // The second flush is there to show that neither the request nor the reset goes out twice.
        FlushScreen();
        const std::string after = fresh.terminal.written.substr(handedOver);
        EXPECT_EQ(fresh.terminal.cursorRequests, c.requests) << Visible(after);
        EXPECT_EQ(Count(after, TERMINAL_RESET), 1u) << "the reset once, with the next output";
        if (c.requests == 0) {
            // With no request before it, the reset has to be the very first output, ahead of the
            // text drawn.
            EXPECT_EQ(after.find(TERMINAL_RESET), 0u) << Visible(after);
            EXPECT_EQ(fresh.clock.NowMs(), 0) << "no wait";
        }
    }
}

TEST_F(HandOver, TakeBackHoldsThePositionAtTheEdge) {
    host.terminal.size = TerminalSize{50, 132};
    // Row 40 and column 100 both lie outside the 25 x 80 screen, so each is cut to its own limit,
    // giving 25 and 80.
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
    // One row below the row the command began on, but no lower than row 25.
    int expectedRow, expectedColumn;
};

// In the third case "abc" fills row 10 to its end, so the command begins on row 11 and the
// fallback is row 12, not 11. From row 25 there is no row below, so only the column changes.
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
        // CursorRow has waited the full time; if CursorColumn asked and waited again, the clock
        // would show 400.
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
    // The bytes of Shift+F3 also have the form of a report for row 1, column 2. Getting row 3
    // shows that the position came from the terminal's answer.
    EXPECT_EQ(CursorRow(), 3);
}

TEST_F(HandOver, EscBeforeACommandIsNotJoinedToTheKeysAfterIt) {
    // An Esc still undecided when "g" arrives would decode as Alt+G. The hand-over therefore has
    // to settle it, so that two separate keys come out.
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
    // Moving first makes a cursor request needless and puts the text over the same cells as
    // before.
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
    // Measured before the hand-over this time, because the bytes that turn reporting off are part
    // of the hand-over.
    const size_t handedOver = host.terminal.written.size();
    HandTerminalToCommand(CommandScreen::WholeTerminal);  // a click before is void
    EXPECT_EQ(Count(host.terminal.written.substr(handedOver), mouse::OFF), 1u) << "off before the release";
    TakeTerminalBack();
    const size_t takenBack = host.terminal.written.size();
    // The left press typed before the hand-over would turn up here if it had been kept.
    EXPECT_FALSE(ReadInput().mouse);  // nothing waiting: the wait's output goes out, the request with it
    FlushBeforeKeyWait();
    const std::string after = host.terminal.written.substr(takenBack);
    EXPECT_EQ(Count(after, mouse::ON), 1u) << "asked again";
}

// The pause after an entry's command: where its line goes, in the terminal's
// own colours; what ends it; the rules.
const std::string PAUSE_LINE = "\x1b[0mPress any key to return to the menu";

// The next key once every scripted one has arrived; ReadKey never waits.
std::string KeyLater(VirtualHost& host) {
    // No scripted key comes later than 100 ms, so 1000 ms brings them all in. An empty result then
    // means that the pause has taken the last one.
    host.clock.Advance(1000);
    return ReadKey();
}

// One place where a command's output can end, and where the pause line has to go from there. The
// size is given as rows, then columns.
struct PauseCase {
    const char* what;
    TerminalSize size;
    bool hostCommand;     // a host command ran; else a built-in wrote the text
    int row, column;      // where the command left the terminal's cursor (or the console's)
    const char* written;  // by the built-in, from there
    const char* placing;  // before the line
    int rowAfter;         // the console's cursor after the pause, in column 1
};

// A cursor in column 1 lets the line go on its own row: from 12;1 it stands on row 12 and the
// cursor ends on 13. In any other column a line end comes first: from 12;7 the line stands on row
// 13 and the cursor ends on 14. The console's row stops at 25 even when a larger terminal is on
// row 30 or 40.
const PauseCase PAUSE_PLACES[] = {
    {"a host command ending at column 1", {25, 80}, true, 12, 1, "", "\x1b[12;1H", 13},
    {"a host command ending inside a row", {25, 80}, true, 12, 7, "", "\x1b[12;7H\r\n", 14},
    {"a host command ending below 80 x 25", {40, 120}, true, 40, 1, "", "\x1b[40;1H", 25},
    {"a host command ending right of column 80", {40, 120}, true, 30, 100, "", "\x1b[30;100H\r\n", 25},
    {"a host command at the last row, inside it", {25, 80}, true, 25, 3, "", "\x1b[25;3H\r\n", 25},
    {"a built-in's line", {25, 80}, false, 4, 1, "text\n", "\x1b[5;1H", 6},
    {"a built-in's text without a line end", {25, 80}, false, 4, 1, "text", "\x1b[4;5H\r\n", 6},
    {"a built-in's text past the end of its row", {25, 80}, false, 7, 78, "abc", "\x1b[7;80H\r\n", 9},
};

TEST_F(HandOver, PauseLineGoesBelowWhatTheCommandPrinted) {
    for (const PauseCase& c : PAUSE_PLACES) {
        SCOPED_TRACE(c.what);
        VirtualHost fresh;
        fresh.Use();
        fresh.terminal.size = c.size;
        PauseAfterCommands(PauseRule::Always);
        if (c.hostCommand) {
            fresh.terminal.AnswerCursorRequests(fresh.keyboard, c.row, c.column);
            HandTerminalToCommand(CommandScreen::WholeTerminal);
            TakeTerminalBack();
        } else {
            MoveCursor(c.row, c.column);
            WriteText(c.written);
        }
        // Both keys are scripted to arrive once the pause is waiting: one ends it and the other
        // must be left for the next reader.
        fresh.keyboard.After(10, "a");
        fresh.keyboard.After(10, "b");
        const size_t before = fresh.terminal.written.size();
        PauseAfterCommand(false);
        // From here on no request is answered, so the row and column checked below cannot come
        // from a new answer.
        fresh.terminal.StopAnsweringCursorRequests();
        const std::string sent = fresh.terminal.written.substr(before);
        // Built as one string, so reports must be asked for directly after the line, with nothing
        // in between.
        const std::string line = std::string(c.placing) + PAUSE_LINE + mouse::ON;
        EXPECT_NE(sent.find(line), std::string::npos) << Visible(sent);
        if (!c.hostCommand) {
            // Three characters are enough to find the text and leave out the line end of "text\n".
            const std::string text = std::string(c.written).substr(0, 3);
            EXPECT_NE(sent.find(text), std::string::npos) << "the text shown first";
            EXPECT_LT(sent.find(text), sent.find(line));
        }
        // Turning the reports off has to be the last output of the pause.
        EXPECT_EQ(sent.substr(sent.size() - mouse::OFF.size()), mouse::OFF) << Visible(sent);
        EXPECT_EQ(KeyLater(fresh), "b") << "the key that ended the pause is taken, the next one waits";
        EXPECT_EQ(CursorRow(), c.rowAfter);
        EXPECT_EQ(CursorColumn(), 1);
    }
}

TEST_F(HandOver, PauseFollowsItsRule) {
    const struct {
        PauseRule rule;
        bool failed;
        bool pauses;
    } cases[] = {
        {PauseRule::Never, false, false},    {PauseRule::Never, true, false},
        {PauseRule::Always, false, true},    {PauseRule::Always, true, true},
        {PauseRule::WhenFailed, false, false}, {PauseRule::WhenFailed, true, true},
    };
    for (const auto& c : cases) {
        // The number names the case: the rule in the tens, and 1 in the units for a failed
        // command.
        SCOPED_TRACE(static_cast<int>(c.rule) * 10 + c.failed);
        VirtualHost fresh;
        fresh.Use();
        PauseAfterCommands(c.rule);
        fresh.keyboard.After(10, "a");
        PauseAfterCommand(c.failed);
        EXPECT_EQ(fresh.terminal.written.find("Press any key") != std::string::npos, c.pauses);
        // A pause uses up "a" and leaves nothing; without a pause the key is still there.
        EXPECT_EQ(KeyLater(fresh), c.pauses ? "" : "a");
    }
}

// A press of a button ends the pause; a release, a turn of the wheel, a move
// do not.
TEST_F(HandOver, PauseEndsWithAKeyOrAClick) {
    // In the mouse codes 1 is the middle button, 64 the wheel turned up, and 35 is 32 for motion
    // plus 3 for no button.
    const struct {
        const char* what;
        std::string first;
        bool ends;
    } cases[] = {
        {"a left press", mouse::LeftPress(10, 10), true},
        {"a right press", mouse::RightPress(10, 10), true},
        {"a middle press", mouse::Sgr(1, 10, 10), true},
        {"a release", mouse::LeftRelease(10, 10), false},
        {"the wheel", mouse::Sgr(64, 10, 10), false},
        {"a move", mouse::Sgr(35, 10, 10), false},
        {"Esc", keys::Esc, true},
        {"Down", keys::Down, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualHost fresh;
        fresh.Use();
        PauseAfterCommands(PauseRule::Always);
        fresh.keyboard.After(10, c.first);
        // Ends the pause if the first input did not. A "z" still waiting afterwards shows that the
        // first input ended it; an empty read shows that "z" had to.
        fresh.keyboard.After(100, "z");
        PauseAfterCommand(false);
        EXPECT_EQ(KeyLater(fresh), c.ends ? "z" : "") << "what ended the pause";
    }
}

TEST_F(HandOver, PauseWithoutTheMouseAsksForNoReports) {
    AllowMouse(false);
    PauseAfterCommands(PauseRule::Always);
    // The bytes of a click can arrive even though no reports were asked for; they must not end the
    // pause.
    host.keyboard.After(10, mouse::LeftPress(10, 10));
    host.keyboard.After(10, "a");
    PauseAfterCommand(false);
    EXPECT_EQ(host.terminal.written.find(mouse::ON), std::string::npos);
    EXPECT_NE(host.terminal.written.find(PAUSE_LINE), std::string::npos);
    host.clock.Advance(1000);
    EXPECT_EQ(ReadInput().key, "") << "the key ended it; the click before it was no report";
}

TEST_F(HandOver, PauseShowsTheCursorAfterItsLineWhereTheCursorIsKeptShown) {
    for (bool kept : {false, true}) {
        VirtualHost fresh;
        fresh.Use();
        KeepCursorShown(kept);
        PauseAfterCommands(PauseRule::Always);
        fresh.keyboard.After(10, "a");
        PauseAfterCommand(false);
        // The sequence that shows the cursor has to stand directly behind the line, and must not
        // stand there when the cursor is not kept shown.
        EXPECT_EQ(fresh.terminal.written.find(PAUSE_LINE + "\x1b[?25h") != std::string::npos, kept) << kept;
    }
}

// What the command printed is not shown, and what is typed at the notice is dropped.
TEST_F(HandOver, NoPauseWhileTheTerminalIsTooSmallForTheScreen) {
    // One row short of the 25 that the screen needs. The rule asks for a pause and the command
    // counts as failed, so only the size can prevent it.
    host.terminal.size = TerminalSize{24, 80};
    PauseAfterCommands(PauseRule::Always);
    PauseAfterCommand(true);
    EXPECT_EQ(host.terminal.written.find("Press any key"), std::string::npos);
    EXPECT_NE(host.terminal.written.find("Please make the terminal"), std::string::npos);
    EXPECT_EQ(host.keyboard.waits, 0) << "no wait for a key";
}

TEST_F(HandOver, AfterThePauseEveryWrittenCellIsSentAgain) {
    WriteText("abc");
    FlushScreen();
    PauseAfterCommands(PauseRule::Always);
    host.keyboard.After(10, "a");
    PauseAfterCommand(false);
    // No command runs here, so the pause alone has to make the record of what the terminal shows
    // void. Otherwise the flush would find "abc" unchanged and send nothing.
    host.terminal.written.clear();
    MoveCursor(1, 1);
    WriteText("abc");
    FlushScreen();
    EXPECT_NE(host.terminal.written.find("abc"), std::string::npos);
}

}  // namespace

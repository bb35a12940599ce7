// The test backends themselves: the other tests and the whole-program runs
// rely on their time keeping.
#include <gtest/gtest.h>

#include <cerrno>
#include <type_traits>

#include "platform/failure.h"
#include "support/virtual_host.h"

namespace {

// Pins down the clock, keyboard, terminal and command runner that stand in for the host. The clock
// is the state they share: Advance, SleepMs and waits on the keyboard move it, and scripted bytes
// become readable once it reaches their moment. The terminal's cursor answers travel through the
// keyboard in the same way. A wait that the script can no longer satisfy ends in ScriptEnded,
// which a handler for Failure lets through.
static_assert(!std::is_base_of_v<Failure, ScriptEnded>, "the program's traps must not catch the end of a script");

TEST(VirtualClock, TimeOfDayWrapsAtMidnight) {
    // One second before midnight: 999 ms gives 86399.99, and 1 ms more reaches 86400, which reads
    // as 0.
    VirtualClock clock(86399.0);
    EXPECT_DOUBLE_EQ(clock.LocalSecondsSinceMidnight(), 86399.0);
    clock.Advance(999);
    EXPECT_DOUBLE_EQ(clock.LocalSecondsSinceMidnight(), 86399.99);
    clock.Advance(1);
    EXPECT_DOUBLE_EQ(clock.LocalSecondsSinceMidnight(), 0.0);
    clock.SleepMs(2500);
    EXPECT_DOUBLE_EQ(clock.LocalSecondsSinceMidnight(), 2.5);
    EXPECT_EQ(clock.MonotonicMs(), 3500);  // the monotonic clock does not wrap
    // Only SleepMs is counted; the two Advance calls are not.
    EXPECT_EQ(clock.sleeps, 1);
}

TEST(VirtualClock, ReportsWholeHundredths) {
    VirtualClock clock(10.0);
    // 10.017 seconds is cut down to 10.01, not rounded to 10.02.
    clock.Advance(17);
    EXPECT_DOUBLE_EQ(clock.LocalSecondsSinceMidnight(), 10.01);
}

TEST(ScriptedKeyboard, BytesArriveAtTheirMoments) {
    VirtualClock clock;
    ScriptedKeyboard keyboard(clock);
    keyboard.At(10, "a");
    // After counts from the previous entry's moment, not from the clock, which still stands at 0.
    keyboard.After(5, "b");  // at 15
    EXPECT_EQ(keyboard.ReadAvailable(), "");
    EXPECT_TRUE(keyboard.WaitForInput(100));
    EXPECT_EQ(clock.NowMs(), 10);
    EXPECT_EQ(keyboard.ReadAvailable(), "a");
    // A wait that runs out uses up its whole limit: 10 + 3 = 13, still short of 15. The -1 below
    // sets no limit, so that wait goes on to 15.
    EXPECT_FALSE(keyboard.WaitForInput(3));
    EXPECT_EQ(clock.NowMs(), 13);
    EXPECT_TRUE(keyboard.WaitForInput(-1));
    EXPECT_EQ(clock.NowMs(), 15);
    EXPECT_TRUE(keyboard.WaitForInput(-1));  // due bytes: at once
    EXPECT_EQ(clock.NowMs(), 15);
    EXPECT_EQ(keyboard.ReadAvailable(), "b");
    EXPECT_TRUE(keyboard.Finished());
}

TEST(ScriptedKeyboard, EarlierMomentAfterALaterOneKeepsTheOrder) {
    VirtualClock clock;
    ScriptedKeyboard keyboard(clock);
    keyboard.At(50, "a");
    // Typed order wins over the moment given: at 30 the "b" is still held behind "a", and at 50
    // both arrive.
    keyboard.At(20, "b");
    clock.Advance(30);
    EXPECT_EQ(keyboard.ReadAvailable(), "");
    clock.Advance(20);
    EXPECT_EQ(keyboard.ReadAvailable(), "ab");
}

TEST(ScriptedKeyboard, InsertedAnswerComesBeforeLaterKeys) {
    VirtualClock clock;
    ScriptedKeyboard keyboard(clock);
    keyboard.At(100, "k");
    // Insert goes ahead of the key waiting for 100, where At would have queued the answer behind
    // it.
    keyboard.Insert(5, "r");
    EXPECT_TRUE(keyboard.WaitForInput(-1));
    EXPECT_EQ(clock.NowMs(), 5);
    EXPECT_EQ(keyboard.ReadAvailable(), "r");
}

TEST(ScriptedKeyboard, EndlessWaitWithoutScriptEndsTheRun) {
    VirtualClock clock;
    ScriptedKeyboard keyboard(clock);
    // With nothing scripted, this wait could never return; the exception stops the run instead of
    // hanging it.
    EXPECT_THROW(keyboard.WaitForInput(-1), ScriptEnded);
}

TEST(ScriptedKeyboard, LimitedWaitsGoOnUntilTheQuietLimit) {
    VirtualClock clock;
    ScriptedKeyboard keyboard(clock);
    keyboard.quietLimitMs = 60'000;
    keyboard.At(1000, "x");
    EXPECT_TRUE(keyboard.WaitForInput(-1));
    keyboard.ReadAvailable();
    EXPECT_FALSE(keyboard.WaitForInput(30'000));
    EXPECT_FALSE(keyboard.WaitForInput(30'000));
    EXPECT_EQ(clock.NowMs(), 61'000);
    // The last key came at 1000, so at 61,000 exactly 60,000 ms have been quiet, which is still
    // allowed. One more millisecond goes over the limit.
    EXPECT_THROW(keyboard.WaitForInput(1), ScriptEnded);
}

TEST(CapturingTerminal, RecordsEachWriteAndAnswersCursorRequests) {
    VirtualClock clock;
    ScriptedKeyboard keyboard(clock);
    CapturingTerminal terminal;
    terminal.Write("ab");
    // Row 7, column 9, answered after 3 ms. Esc is one byte, so the request counts as a write of
    // 4.
    terminal.AnswerCursorRequests(keyboard, 7, 9, 3);
    terminal.Write("\x1b[6n");
    EXPECT_EQ(terminal.written, "ab\x1b[6n");
    EXPECT_EQ(terminal.writeSizes, (std::vector<size_t>{2, 4}));
    EXPECT_EQ(terminal.cursorRequests, 1);
    EXPECT_TRUE(keyboard.WaitForInput(-1));
    EXPECT_EQ(clock.NowMs(), 3);
    EXPECT_EQ(keyboard.ReadAvailable(), "\x1b[7;9R");
}

TEST(CapturingTerminal, RepaintRequestIsGivenOnce) {
    CapturingTerminal terminal;
    terminal.repaintRequested = true;
    EXPECT_TRUE(terminal.TakeRepaintRequest());
    EXPECT_FALSE(terminal.TakeRepaintRequest());
}

TEST(RecordingCommands, RecordsAndAnswers) {
    RecordingCommands commands;
    commands.status = 3;
    EXPECT_EQ(commands.RunHostCommand("ls", CommandScreen::WholeTerminal).status, 3);
    // Once set, the action decides the status in place of the fixed 3: "echo" has four letters.
    commands.action = [](const std::string& line) { return static_cast<int>(line.size()); };
    EXPECT_EQ(commands.RunHostCommand("echo", CommandScreen::ConsoleRows).status, 4);
    // A command that fails to start is still recorded, with its line and screen.
    commands.startError = EAGAIN;
    const CommandEnd unstarted = commands.RunHostCommand("date", CommandScreen::WholeTerminal);
    EXPECT_EQ(unstarted.startError, EAGAIN);
    EXPECT_EQ(commands.lines, (std::vector<std::string>{"ls", "echo", "date"}));
    EXPECT_EQ(commands.screens, (std::vector<CommandScreen>{CommandScreen::WholeTerminal, CommandScreen::ConsoleRows,
                                                            CommandScreen::WholeTerminal}));
}

}  // namespace

// FlushScreen: only the changes, in the terminal's character set and as its
// profile says; the notice while the terminal is too small; the mouse request
// after the screen it is about; where it happens (the waits alone) and what a
// slow line gets (the screen as it is once the line has taken the last frame).
#include <gtest/gtest.h>

#include <string>

#include "console_fixture.h"
#include "platform/terminal/console_clock.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/hand_over.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/mouse.h"
#include "platform/terminal/screen_flush.h"
#include "support/mouse_bytes.h"
#include "support/visible_bytes.h"

namespace {

class ScreenFlush : public ConsoleFixture {};

TEST_F(ScreenFlush, FlushSendsOnlyChanges) {
    WriteText("abc");
    FlushScreen();
    // The length of everything sent so far: an equal length after the second flush rules out even
    // a cursor move.
    const size_t before = host.terminal.written.size();
    FlushScreen();
    EXPECT_EQ(host.terminal.written.size(), before);  // nothing changed, nothing sent
}

TEST_F(ScreenFlush, FlushFollowsTheTerminalsCharacterSet) {
    WriteText("\xb0");  // light shade
    FlushScreen();
    EXPECT_NE(host.terminal.written.find("\u2591"), std::string::npos);
    host.terminal.utf8 = false;
    host.terminal.written.clear();
    // The screen's content is the same as before, so a repaint is asked for to have the cell sent
    // again, now in the other character set.
    host.terminal.repaintRequested = true;
    FlushScreen();
    EXPECT_EQ(host.terminal.written.find("\u2591"), std::string::npos);
    EXPECT_NE(host.terminal.written.find('.'), std::string::npos);
}

TEST_F(ScreenFlush, SmallTerminalShowsTheNoticeThenRepaintsWhenLargeEnough) {
    WriteText("abc");
    // One row short of the 25 the screen needs.
    host.terminal.size = TerminalSize{24, 80};
    FlushScreen();
    EXPECT_NE(host.terminal.written.find("80 x 25"), std::string::npos);
    EXPECT_EQ(host.terminal.written.find("abc"), std::string::npos);
    const size_t afterNotice = host.terminal.written.size();
    FlushScreen();
    EXPECT_EQ(host.terminal.written.size(), afterNotice);  // the notice once
    host.terminal.size = TerminalSize{30, 100};
    FlushScreen();
    // Only what came after the notice, so the clear and the text found here belong to the repaint.
    // The clear is needed to remove the notice.
    const std::string repaint = host.terminal.written.substr(afterNotice);
    EXPECT_NE(repaint.find("abc"), std::string::npos);
    EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos);
}

TEST_F(ScreenFlush, ResizeAndRepaintRequestRepaintEverything) {
    WriteText("abc");
    FlushScreen();
    // Emptied before each flush under test, so that a match cannot come from the flush before it.
    host.terminal.written.clear();
    host.terminal.size = TerminalSize{40, 120};
    FlushScreen();
    EXPECT_NE(host.terminal.written.find("abc"), std::string::npos);
    host.terminal.written.clear();
    host.terminal.repaintRequested = true;
    FlushScreen();
    EXPECT_NE(host.terminal.written.find("abc"), std::string::npos);
}

TEST(ScreenFlushProfile, DrawsAsTheTerminalsProfileSays) {
    struct Case {
        const char* name;
        TerminalProfile profile;
        // Colours 14 and 6 at row 2, column 3 give 93 and 33 in the palette, and 255;255;85 and
        // 170;85;0 in 24 bits. The Linux console also gets 22 before 33, because 93 turned bold on
        // there. Where the erase does not paint, the blank first row is sent as 80 spaces.
        std::string expected;  // in what the first flush sends
        // Tells the other way of drawing apart: a run of 80 spaces would mean blank cells were
        // written although the clear had painted them, and 38;2 would be 24-bit colour on a
        // terminal without it.
        std::string absent;
    } cases[] = {
        {"a terminal whose erase paints: the clear alone", {.kind = TerminalKind::Xterm, .drawing = {.erasePaints = true}}, "\x1b[2J\x1b[2;3H\x1b[93mS\x1b[33my", std::string(80, ' ')},
        {"GNU screen: every cell written", {.kind = TerminalKind::Screen, .drawing = {}}, "\x1b[2J\x1b[H" + std::string(80, ' ') + "\r\n  \x1b[93mS\x1b[33my", "\x1b[38;2"},
        {"24-bit colour", {.kind = TerminalKind::Kitty, .drawing = {.trueColor = true, .erasePaints = true}}, "\x1b[2;3H\x1b[38;2;255;255;85mS\x1b[38;2;170;85;0my", std::string(80, ' ')},
        {"the Linux console: bold cleared", {.kind = TerminalKind::LinuxConsole, .drawing = {.erasePaints = true, .brightSetsBold = true}}, "\x1b[2;3H\x1b[93mS\x1b[22;33my", std::string(80, ' ')},
    };
    for (const Case& c : cases) {
        // A new host for each case, so its output holds the first flush and nothing else.
        VirtualHost host;
        host.terminal.profile = c.profile;
        host.Use();
        ClearScreen();
        MoveCursor(2, 3);
        SetColor(14, 0);
        WriteText("S");
        SetColor(6, 0);
        WriteText("y");
        FlushScreen();
        EXPECT_NE(host.terminal.written.find(c.expected), std::string::npos) << c.name;
        EXPECT_EQ(host.terminal.written.find(c.absent), std::string::npos) << c.name;
    }
}

TEST_F(ScreenFlush, TheRequestGoesOutWithTheNextOutputAndAgainAfterAResetUnderUs) {
    ReportMouse(true);
    // Asking for the mouse sends nothing by itself; the request waits for a flush.
    EXPECT_EQ(host.terminal.written, "");
    WriteText("abc");
    FlushScreen();
    // A reference, so the counts below run over everything sent in the whole test: ON goes from
    // one to two with the repaint and stays at two once the mouse is not allowed.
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
    // The last request in the stream decides what the terminal does, so OFF must come after both
    // ONs.
    EXPECT_GT(out.rfind(mouse::OFF), out.rfind(mouse::ON));
    // Not allowed (--no-mouse): never asked for.
    AllowMouse(false);
    ReportMouse(true);
    FlushScreen();
    EXPECT_EQ(Count(out, mouse::ON), 2u);
}

TEST_F(ScreenFlush, WhileTheNoticeStandsForTheScreenClicksPointAtNothing) {
    ReportMouse(true);
    host.terminal.size = TerminalSize{24, 80};
    FlushScreen();
    // The same press is typed under the notice and on the full screen; the terminal's size alone
    // decides whether it counts.
    host.keyboard.Type(mouse::LeftPress(60, 5));
    EXPECT_FALSE(ReadInput().mouse);
    host.terminal.size = TerminalSize{25, 80};
    FlushScreen();
    host.keyboard.Type(mouse::LeftPress(60, 5));
    EXPECT_TRUE(ReadInput().mouse);
}

TEST_F(ScreenFlush, AClickStillWaitingWhenTheNoticeComesIsDropped) {
    ReportMouse(true);
    FlushScreen();
    // The left button pressed at column 60, row 5, in the terminal's own bytes.
    host.keyboard.Type("\x1b[<0;60;5M");
    EXPECT_FALSE(TakeBreakKey());  // read and queued, not yet taken
    host.terminal.size = TerminalSize{24, 80};
    FlushScreen();  // the notice: the screen the click pointed into is gone
    // Large enough again before the read: a click missing now was dropped when the notice came,
    // and not merely held back while it stood.
    host.terminal.size = TerminalSize{25, 80};
    FlushScreen();
    EXPECT_FALSE(ReadInput().mouse);
}

// A key wait that the script ends: the run's end is the test's.
void WaitForKeyOrTheEnd() {
    try {
        // The limit is far beyond any script here, so the wait ends with a key or with the end of
        // the script.
        WaitForKey(1e9f);
    } catch (const ScriptEnded&) {
    }
}

TEST_F(ScreenFlush, TheReadsSendNothingTheWaitAfterThemSendsOnce) {
    WriteText("abc");
    EXPECT_EQ(ReadKey(), "");
    EXPECT_FALSE(ReadInput().mouse);
    EXPECT_EQ(ReadListInput().key, "");
    EXPECT_EQ(host.terminal.written, "") << "a read is no wait";
    // The key comes 50 ms later, so the wait really has to wait, and that is when the pending text
    // goes out.
    host.keyboard.After(50, "x");
    WaitForKey(1e9f);
    EXPECT_EQ(host.terminal.writeSizes.size(), 1u);
    EXPECT_NE(host.terminal.written.find("abc"), std::string::npos);
    EXPECT_EQ(ReadKey(), "x");
    WriteText("d");
    // Left unread on purpose, so that the wait after this one finds a key and returns at once.
    host.keyboard.After(50, "y");
    WaitForKey(1e9f);
    EXPECT_EQ(host.terminal.writeSizes.size(), 2u) << "one output for each wait that has changes";
    WaitForKey(1e9f);  // a key waits: no wait, no output
    EXPECT_EQ(host.terminal.writeSizes.size(), 2u);
}

// 960 bytes a second: a 9,600-baud serial console.
constexpr int SLOW_LINE = 960;

TEST_F(ScreenFlush, ASlowLineGetsTheScreenAsItIsOnceItHasTakenTheLastFrame) {
    host.terminal.PaceAt(SLOW_LINE);
    WriteText("first");
    // Arrives at 3 ms, while the first frame is still on its way.
    host.keyboard.At(3, "1");
    WaitForKey(1e9f);  // the line is free: out at once
    ASSERT_EQ(host.terminal.writeTimesMs, (std::vector<int64_t>{0}));
    const double firstFrameLeaves = host.terminal.LineFreeAtMs();
    // The three keys below arrive at 3, 6 and 9 ms. The first frame must take longer than that, or
    // the line would be free between them and the test would show nothing.
    EXPECT_GT(firstFrameLeaves, 10.0);
    // Keys come while the line still carries the first frame: each acts on
    // the screen, and nothing more is sent meanwhile.
    for (const char* key : {"1", "2", "3"}) {
        ASSERT_EQ(ReadKey(), key);
        WriteText(std::string(" after ") + key);
        // Each key schedules its successor 3 ms on: after "1" comes "2", after "2" comes "3".
        host.keyboard.After(3, key[0] == '3' ? "" : std::string(1, static_cast<char>(key[0] + 1)));
        WaitForKeyOrTheEnd();
    }
    // An assertion that stops the test, since the second entry is read next.
    ASSERT_EQ(host.terminal.writeTimesMs.size(), 2u) << "the first frame and the last state";
    EXPECT_GE(host.terminal.writeTimesMs[1], firstFrameLeaves) << "sent once the line had taken the first";
    EXPECT_LE(host.terminal.writeTimesMs[1], firstFrameLeaves + 2) << "and not later";
    // Skips the first frame by its size. The three texts stand in one unbroken run, so no frame in
    // between carried a part of them.
    const std::string second = host.terminal.written.substr(host.terminal.writeSizes[0]);
    EXPECT_NE(second.find(" after 1 after 2 after 3"), std::string::npos);
}

TEST_F(ScreenFlush, ALineThatKeepsUpGetsEveryKeysScreenAtOnce) {
    host.terminal.PaceAt(SLOW_LINE);
    WriteText("a");
    for (int key = 0; key < 3; ++key) {
        // In 100 ms the line carries 96 bytes, so the small change before it has left by the time
        // the key comes.
        host.keyboard.After(100, "k");  // far more than a frame's time on the line
        WaitForKey(1e9f);
        ASSERT_EQ(ReadKey(), "k");
        WriteText("b");
    }
    WaitForKeyOrTheEnd();
    // The first wait sends "a" at 0. Each "b" goes out with the wait after its key, at 100, 200
    // and 300 ms; the last of these is the wait that the script's end cuts short.
    EXPECT_EQ(host.terminal.writeTimesMs, (std::vector<int64_t>{0, 100, 200, 300}));
}

TEST_F(ScreenFlush, APauseACommandAndTheEndSendWhatWaitsThoughTheLineIsBusy) {
    const struct {
        const char* what;
        void (*wait)();
    } cases[] = {
        {"a pause", [] { WaitOnClock(SecondsSinceMidnight() + 1); }},
        {"a host command", [] { HandTerminalToCommand(CommandScreen::WholeTerminal); }},
        {"the end", [] { HandTerminalOverAtTheEnd(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualHost slow;
        slow.Use();
        slow.terminal.PaceAt(SLOW_LINE);
        // 500 characters take over half a second at 960 bytes a second, so the line is certain to
        // be busy when "waiting" is written.
        WriteText(std::string(500, 'x'));
        FlushScreen();
        ASSERT_GT(slow.terminal.UnsentBytes(), 0u);
        WriteText("waiting");
        c.wait();
        ASSERT_GE(slow.terminal.writeSizes.size(), 2u);
        // Virtual time has not moved since the first flush: what was pending went out before the
        // pause, the command or the end, without waiting for the line.
        EXPECT_EQ(slow.terminal.writeTimesMs[1], 0) << "at once, busy line or not";
        EXPECT_NE(slow.terminal.written.find("waiting"), std::string::npos);
    }
}

// Keys a millisecond apart from 10 ms on, each answered on the screen; the
// times of the terminal's writes.
std::vector<int64_t> WritesForABurst(VirtualHost& host, int keys) {
    WriteText(std::string(LINE_TEST_BYTES, 'x'));
    // Absolute times: 20 keys arrive from 10 to 29 ms.
    for (int k = 0; k < keys; ++k) host.keyboard.At(10 + k, "k");
    try {
        for (;;) {
            // The inner loop takes all the keys that are there before the next wait, so keys that
            // came during a hold are answered in one output. The end of the script leaves both
            // loops by its exception.
            WaitForKey(1e9f);
            while (ReadKey() == "k") WriteText("y");
        }
    } catch (const ScriptEnded&) {
    }
    return host.terminal.writeTimesMs;
}

TEST_F(ScreenFlush, WithoutALineEveryKeyIsAnsweredAtOnce) {
    // The first text at 0, then one write in the very millisecond of each key, from 10 to 29: 21
    // in all.
    std::vector<int64_t> expected{0};
    for (int k = 0; k < 20; ++k) expected.push_back(10 + k);
    EXPECT_EQ(WritesForABurst(host, 20), expected);
}

TEST_F(ScreenFlush, OnALineThatQueuesABurstOfKeysStillGetsAScreenEveryLongestHold) {
    host.terminal.PaceAt(1'000'000);  // fast enough never to be busy here
    const std::vector<int64_t> writes = WritesForABurst(host, 200);
    // Enough writes for the loop below to have full gaps between them to check.
    ASSERT_GE(writes.size(), 5u);
    // Starts at the second write, as the gap after the first text is not part of the burst. The
    // last gap has only the upper limit, since the burst's end may let that output go early.
    for (size_t k = 1; k + 1 < writes.size(); ++k) {
        if (k + 2 < writes.size()) {
            EXPECT_GE(writes[k + 1] - writes[k], LONGEST_HOLD_MS) << "held for more keys";
        }
        EXPECT_LE(writes[k + 1] - writes[k], LONGEST_HOLD_MS + 1) << "but not for ever";
    }
    // The last of the 200 keys comes at 10 + 199 = 209 ms; after it only the time of quiet keys
    // may pass.
    EXPECT_LE(writes.back(), 10 + 199 + MsOfQuietKeys(8'000'000)) << "the last once the keys are over";
}

TEST(ScreenFlushPacing, TheLookAtTheLineWaitsForWhatItStillHolds) {
    // A byte takes ten bits on the line: 80 bytes at 9,600 baud need 83.3 ms, rounded up to 84,
    // and 40 bytes need 41.7, rounded up to 42. A speed of zero stands for one that is not known.
    const struct {
        const char* what;
        size_t unsent;
        int bitsPerSecond;
        // Zero at the first look. Still 80 bytes after a wait of 84 ms means nothing moved, so the
        // wait doubles to 168; with 40 left the line is moving and the wait is worked out afresh.
        // Doubling 800 would give 1,600 and meets the upper limit.
        size_t unsentAtLastLook;
        int64_t lastWaitMs;
        int64_t expected;
    } cases[] = {
        {"80 bytes at 9,600 baud: their time, rounded up", 80, 9600, 0, 0, 84},
        {"one byte at 115,200 baud: a millisecond at least", 1, 115200, 0, 0, 1},
        {"the line's speed not known", 80, 0, 0, 0, UNKNOWN_LINE_LOOK_MS},
        {"the queue shrank since the last look: its time again", 40, 9600, 80, 84, 42},
        {"the line took nothing since (flow control): twice as long", 80, 9600, 80, 84, 168},
        {"and never more than a second", 80, 9600, 80, 800, LONGEST_LOOK_MS},
        {"a long queue on a slow line: a second", 4000, 300, 0, 0, LONGEST_LOOK_MS},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsUntilSent(c.unsent, c.bitsPerSecond, c.unsentAtLastLook, c.lastWaitMs), c.expected) << c.what;
}

TEST(ScreenFlushPacing, TheKeyboardIsGivenTheTimeOfTwoMoreKeysOnTheLine) {
    EXPECT_EQ(MsOfQuietKeys(9600), 7);  // 60 bits: 6.25 ms
    // The same 60 bits take exactly 200 ms here. At 115,200 baud they take about half a
    // millisecond, which is rounded up to 1 so that the time is not zero.
    EXPECT_EQ(MsOfQuietKeys(300), 200);
    EXPECT_EQ(MsOfQuietKeys(115200), 1);
    EXPECT_EQ(MsOfQuietKeys(0), UNKNOWN_LINE_LOOK_MS);
}

}  // namespace

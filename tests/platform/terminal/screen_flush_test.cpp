// FlushScreen: only the changes, in the terminal's character set and as its
// profile says; the notice while the terminal is too small; the mouse request
// after the screen it is about.
#include <gtest/gtest.h>

#include <string>

#include "console_fixture.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen_flush.h"
#include "support/mouse_bytes.h"
#include "support/visible_bytes.h"

namespace {

class ScreenFlush : public ConsoleFixture {};

TEST_F(ScreenFlush, FlushSendsOnlyChanges) {
    WriteText("abc");
    FlushScreen();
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
    host.terminal.repaintRequested = true;
    FlushScreen();
    EXPECT_EQ(host.terminal.written.find("\u2591"), std::string::npos);
    EXPECT_NE(host.terminal.written.find('.'), std::string::npos);
}

TEST_F(ScreenFlush, SmallTerminalShowsTheNoticeThenRepaintsWhenLargeEnough) {
    WriteText("abc");
    host.terminal.size = TerminalSize{24, 80};
    FlushScreen();
    EXPECT_NE(host.terminal.written.find("80 x 25"), std::string::npos);
    EXPECT_EQ(host.terminal.written.find("abc"), std::string::npos);
    const size_t afterNotice = host.terminal.written.size();
    FlushScreen();
    EXPECT_EQ(host.terminal.written.size(), afterNotice);  // the notice once
    host.terminal.size = TerminalSize{30, 100};
    FlushScreen();
    const std::string repaint = host.terminal.written.substr(afterNotice);
    EXPECT_NE(repaint.find("abc"), std::string::npos);
    EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos);
}

TEST_F(ScreenFlush, ResizeAndRepaintRequestRepaintEverything) {
    WriteText("abc");
    FlushScreen();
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
        std::string expected;  // in what the first flush sends
        std::string absent;
    } cases[] = {
        {"a terminal whose erase paints: the clear alone", {.kind = TerminalKind::Xterm, .drawing = {.erasePaints = true}}, "\x1b[2J\x1b[2;3H\x1b[93mS\x1b[33my", std::string(80, ' ')},
        {"GNU screen: every cell written", {.kind = TerminalKind::Screen, .drawing = {}}, "\x1b[2J\x1b[H" + std::string(80, ' ') + "\r\n  \x1b[93mS\x1b[33my", "\x1b[38;2"},
        {"24-bit colour", {.kind = TerminalKind::Kitty, .drawing = {.trueColor = true, .erasePaints = true}}, "\x1b[2;3H\x1b[38;2;255;255;85mS\x1b[38;2;170;85;0my", std::string(80, ' ')},
        {"the Linux console: bold cleared", {.kind = TerminalKind::LinuxConsole, .drawing = {.erasePaints = true, .brightSetsBold = true}}, "\x1b[2;3H\x1b[93mS\x1b[22;33my", std::string(80, ' ')},
    };
    for (const Case& c : cases) {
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
    EXPECT_EQ(host.terminal.written, "");
    WriteText("abc");
    FlushScreen();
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
    EXPECT_EQ(Count(out, mouse::ON), 2u);
}

TEST_F(ScreenFlush, WhileTheNoticeStandsForTheScreenClicksPointAtNothing) {
    ReportMouse(true);
    host.terminal.size = TerminalSize{24, 80};
    FlushScreen();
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
    host.keyboard.Type("\x1b[<0;60;5M");
    EXPECT_FALSE(TakeBreakKey());  // read and queued, not yet taken
    host.terminal.size = TerminalSize{24, 80};
    FlushScreen();  // the notice: the screen the click pointed into is gone
    host.terminal.size = TerminalSize{25, 80};
    FlushScreen();
    EXPECT_FALSE(ReadInput().mouse);
}

}  // namespace

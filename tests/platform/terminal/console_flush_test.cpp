// The console draws with what its terminal's profile says of it.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/console_output.h"
#include "platform/terminal/screen_flush.h"
#include "support/virtual_host.h"

namespace {

TEST(ConsoleFlush, DrawsAsTheTerminalsProfileSays) {
    struct Case {
        const char* name;
        TerminalProfile profile;
        std::string expected;  // in what the first flush sends
        // 80 blanks in a row would mean that an empty row was written out cell by cell, which a
        // terminal whose erase paints does not need.
        std::string absent;
    } cases[] = {
        {"a terminal whose erase paints: the clear alone", {TerminalKind::Xterm, false, true, false}, "\x1b[2J\x1b[2;3H\x1b[93mS\x1b[33my", std::string(80, ' ')},
        {"GNU screen: every cell written", {TerminalKind::Screen, false, false, false}, "\x1b[2J\x1b[H" + std::string(80, ' ') + "\r\n  \x1b[93mS\x1b[33my", "\x1b[38;2"},
        {"24-bit colour", {TerminalKind::Kitty, true, true, false}, "\x1b[2;3H\x1b[38;2;255;255;85mS\x1b[38;2;170;85;0my", std::string(80, ' ')},
        {"the Linux console: bold cleared", {TerminalKind::LinuxConsole, false, true, true}, "\x1b[2;3H\x1b[93mS\x1b[22;33my", std::string(80, ' ')},
    };
    for (const Case& c : cases) {
        VirtualHost host;
        // The profile has to be in place before the first flush, as that is the output the case
        // looks at.
        host.terminal.profile = c.profile;
        host.Use();
        ClearScreen();
        // Row 2, column 3 is reached by "\x1b[2;3H", or by a line end and two blanks where every
        // cell is written. Colour 14 becomes 93 or 255;255;85, and colour 6 becomes 33 or
        // 170;85;0.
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

}  // namespace

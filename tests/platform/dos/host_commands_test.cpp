#include "platform/dos/host_commands.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/host.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/pty_child.h"  // tests/platform/terminal's
#include "platform/terminal/screen_model.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/tty.h"
#include "support/files.h"
#include "support/virtual_host.h"
#include "support/visible_bytes.h"
#include "system_fixture.h"

namespace {

// Host commands on a virtual terminal and keyboard, in the current directory
// of drive C:.
class OnTheTerminal : public TwoDrives {
protected:
    VirtualHost host;
    TerminalCommands terminal;

    void SetUp() override {
        TwoDrives::SetUp();
        host.Use();
        UseHost(Host{&host.terminal, &host.keyboard, &host.clock, &terminal});
    }
};

// The bits of a /proc status line such as "SigIgn:\t0000000000000006".
uint64_t SignalMask(const std::string& status, const std::string& field) {
    const size_t at = status.find(field + ":");
    if (at == std::string::npos) return ~0ull;
    return std::stoull(status.substr(at + field.size() + 1), nullptr, 16);
}

uint64_t Bit(int signal) { return 1ull << (signal - 1); }

TEST_F(OnTheTerminal, TheCommandOwnsItAndTheProgramIgnoresInterrupts) {
    host.terminal.AnswerCursorRequests(host.keyboard, 7, 3);
    struct sigaction before = {};
    sigaction(SIGINT, nullptr, &before);
    WriteText("shown before");
    // The command interrupts the program that waits for it: the program must
    // not end. What the command starts inherits default dispositions, nothing
    // blocked. Only builtins run before the exec: a shell that forks blocks
    // signals around the fork, and its child would show that mask instead.
    terminal.RunHostCommand("kill -INT $PPID; kill -QUIT $PPID; echo \"$PWD\" > pwd.txt; exec grep -E 'Sig(Ign|Blk)' /proc/self/status > sig.txt",
                            CommandScreen::WholeTerminal);
    const std::string status = ReadFile(c + "/sig.txt");
    EXPECT_EQ(SignalMask(status, "SigIgn") & (Bit(SIGINT) | Bit(SIGQUIT)), 0u) << status;
    EXPECT_EQ(SignalMask(status, "SigBlk"), 0u) << status;
    EXPECT_EQ(ReadFile(c + "/pwd.txt"), c + "\n");
    EXPECT_EQ(host.terminal.releases, 1);
    EXPECT_EQ(host.terminal.acquires, 1);
    EXPECT_NE(host.terminal.written.find("shown before"), std::string::npos);  // sent before the command ran
    // Where the terminal said its cursor was, read when asked for.
    EXPECT_EQ(CursorRow(), 7);
    EXPECT_EQ(CursorColumn(), 3);
    struct sigaction after = {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// On a terminal of its own (a pty whose foreground group the program's is),
// the command runs in a process group of its own that is the foreground,
// and the program's group has it again afterwards.
TEST(OnTheirOwnTerminal, ACommandRunsInAForegroundGroupOfItsOwn) {
    const ChildEnd end = RunOnPty([] {
        VirtualHost host;
        host.Use();
        TerminalCommands commands;
        UseHost(Host{&host.terminal, &host.keyboard, &host.clock, &commands});
        // pid, process group and the terminal's foreground group of the command itself.
        const std::string line = "exec cut -d' ' -f1,5,8 /proc/self/stat >&" + std::to_string(reportPipe);
        const CommandEnd ended = commands.RunHostCommand(line, CommandScreen::WholeTerminal);
        const std::string after = tcgetpgrp(STDIN_FILENO) == getpgrp() ? "back\n" : "not back\n";
        (void)!write(reportPipe, after.data(), after.size());
        return ended.status;
    });
    EXPECT_TRUE(end.Exited(0)) << end.waitStatus;
    std::istringstream report(end.report);
    long pid = 0, group = 0, foreground = 0;
    std::string back;
    report >> pid >> group >> foreground;
    std::getline(report >> std::ws, back);
    EXPECT_GT(pid, 0) << end.report;
    EXPECT_EQ(group, pid) << end.report;
    EXPECT_EQ(foreground, pid) << end.report;
    EXPECT_EQ(back, "back");
}

// An ending signal while a command runs: the command's group gets it first
// and ends, and the program ends with 128 + n, the terminal's settings and
// modes as found, its cursor where the command left it (saved and restored
// around the reset, which moves it).
TEST(OnTheirOwnTerminal, AnEndingSignalEndsTheCommandFirst) {
    const ChildEnd end = RunOnPty([] {
        const std::string found = Settings();
        InstallSignalHandlers();
        if (!TakeTerminal()) return 10;
        ReportSettingsAfterTheEnd(found);
        static TtyTerminal terminal;
        static TtyInput input;
        static SystemClock clock;
        TerminalCommands commands;
        UseHost(Host{&terminal, &input, &clock, &commands});
        // The command notes its number, then the program gets SIGTERM.
        const std::string line = "echo $$ >&" + std::to_string(reportPipe) + "; kill -TERM $PPID; exec sleep 30";
        commands.RunHostCommand(line, CommandScreen::WholeTerminal);
        return 99;
    });
    EXPECT_TRUE(end.Exited(128 + SIGTERM)) << end.waitStatus;
    std::istringstream report(end.report);
    pid_t command = 0;
    std::string settings;
    report >> command >> settings;
    ASSERT_GT(command, 0) << end.report;
    EXPECT_EQ(kill(command, 0), -1) << "the command ended with the program";
    EXPECT_EQ(settings, "same");
    const std::string afterCommand = "\x1b" "7" + MODES_RESET + "\x1b" "8";
    const size_t at = end.sent.rfind(afterCommand);
    ASSERT_NE(at, std::string::npos) << Visible(end.sent);
    EXPECT_EQ(Visible(end.sent.substr(at + afterCommand.size())),
              Visible("\x1b(B\x1b)B\x0f\x1b[0m\x1b[>4m\x1b[<u\x1b[?25h"))
        << "the key modes off and the cursor shown, and nothing moves it";
}

}  // namespace

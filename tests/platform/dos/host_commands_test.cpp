#include "platform/dos/host_commands.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>

#include "platform/host.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/screen_model.h"
#include "support/files.h"
#include "support/virtual_host.h"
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
    // Where the terminal said its cursor was.
    EXPECT_EQ(TheScreen().row, 7);
    EXPECT_EQ(TheScreen().column, 3);
    struct sigaction after = {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace

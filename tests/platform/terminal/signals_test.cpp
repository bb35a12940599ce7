// The signal handlers on a real pseudo-terminal: how each way out leaves the
// terminal and ends the program, and the interrupts around a host command.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "platform/terminal/signals.h"
#include "platform/terminal/tty.h"
#include "pty_child.h"
#include "support/visible_bytes.h"

namespace {

// After the reset, which homes the cursor.
const std::string BELOW_SCREEN = "\x1b[25;1H\r\n";

struct EndingCase {
    int signal;
    int status;
};

// A child on a pseudo-terminal that takes the terminal with the handlers in
// place and then gets the signal; it reports the settings after its end.
ChildEnd SignalOnTakenTerminal(int signal) {
    return RunOnPty([signal] {
        std::string found = Settings();
        InstallSignalHandlers();
        if (!TakeTerminal()) return 10;
        ReportSettingsAfterTheEnd(found);
        kill(getpid(), signal);
        return 99;
    });
}

class EndingSignal : public testing::TestWithParam<EndingCase> {};

TEST_P(EndingSignal, PutsTheTerminalBackBelowTheScreenAndEndsWith128PlusN) {
    int signal = GetParam().signal;
    ChildEnd end = SignalOnTakenTerminal(signal);
    EXPECT_TRUE(end.Exited(GetParam().status)) << end.waitStatus;
    EXPECT_EQ(Visible(end.sent), Visible(ACQUIRE + RELEASE + BELOW_SCREEN));
    EXPECT_EQ(end.report, "same") << "the terminal's settings after the end";
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         testing::Values(EndingCase{SIGTERM, 143}, EndingCase{SIGHUP, 129}, EndingCase{SIGINT, 130},
                                         EndingCase{SIGQUIT, 131}));

class CrashSignal : public testing::TestWithParam<int> {};

TEST_P(CrashSignal, PutsTheTerminalBackAndTakesItsDefaultAction) {
    int signal = GetParam();
    ChildEnd end = SignalOnTakenTerminal(signal);
    struct sigaction before;
    sigaction(signal, nullptr, &before);
    if (before.sa_handler == SIG_DFL) {
        EXPECT_TRUE(end.KilledBy(signal)) << end.waitStatus;
    } else {
        // A sanitizer had the signal first: its report ends the program.
        EXPECT_FALSE(WIFEXITED(end.waitStatus) && WEXITSTATUS(end.waitStatus) == 99) << end.waitStatus;
    }
    EXPECT_EQ(Visible(end.sent), Visible(ACQUIRE + RELEASE + BELOW_SCREEN));
    EXPECT_EQ(end.report, "same") << "the terminal's settings after the end";
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashSignal, testing::Values(SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT));

TEST(Signals, InterruptsAreIgnoredWhileACommandRunsAndDefaultInItsChild) {
    ChildEnd end = RunOnPty([] {
        InstallSignalHandlers();
        IgnoreInterrupts();
        kill(getpid(), SIGINT);
        kill(getpid(), SIGQUIT);
        IgnoreInterrupts();  // twice must not forget the handlers
        RestoreInterrupts();
        struct sigaction now;
        sigaction(SIGINT, nullptr, &now);
        if (now.sa_handler == SIG_IGN || now.sa_handler == SIG_DFL) return 11;
        pid_t child = fork();
        if (child == 0) {
            IgnoreInterrupts();
            ResetSignalsForChild();
            kill(getpid(), SIGINT);
            _exit(12);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGINT ? 0 : 13;
    });
    EXPECT_TRUE(end.Exited(0)) << end.waitStatus;
}

}  // namespace

// The tty layer on a real pseudo-terminal: each case runs in a child process
// whose standard input and output are the pty's slave and whose controlling
// terminal it is; the parent sees every byte sent and the child's end.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/terminal/signals.h"
#include "platform/terminal/tty.h"
#include "support/visible_bytes.h"

namespace {

const std::string ACQUIRE = "\x1b[>4;1m\x1b[>1u\x1b[?25l";
// Every mode a command may leave on, back to the ordinary: the alternate screens
// first (leaving one may restore a saved origin mode or colours), then the
// scroll region, origin, insert, autowrap, cursor keys and keypad, mouse
// tracking and its encodings, focus reports, bracketed paste, the character
// sets, colours.
const std::string MODES_RESET =
    "\x1b[?1049l\x1b[?1047l\x1b[?47l\x1b[r\x1b[?6l\x1b[4l\x1b[?7h\x1b[?1l\x1b>"
    "\x1b[?9l\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l\x1b[?1016l"
    "\x1b[?1004l\x1b[?2004l\x1b(B\x1b)B\x0f\x1b[0m";
const std::string RELEASE = MODES_RESET + "\x1b[>4m\x1b[<u\x1b[?25h";
// After the reset, which homes the cursor.
const std::string BELOW_SCREEN = "\x1b[25;1H\r\n";
// The scroll region of a command back to the whole screen, the cursor kept.
const std::string WHOLE_SCREEN_SCROLLS = "\x1b" "7\x1b[r\x1b" "8";
// Before a lent height goes back: the Linux console erases the rows it gains
// in the pen of the moment.
const std::string PLAIN_PEN = "\x1b[m";

struct ChildEnd {
    int waitStatus = 0;
    std::string sent;    // everything the child wrote to the terminal
    std::string report;  // what the child and its children wrote to `reportPipe`

    bool Exited(int code) const { return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == code; }
    bool KilledBy(int signal) const { return WIFSIGNALED(waitStatus) && WTERMSIG(waitStatus) == signal; }
};

int ptyMaster = -1;   // in the child: to type on its own terminal
int reportPipe = -1;  // in the child: to the parent, past the child's end

// Runs `body` in a child on a fresh pty; its return value is the exit status.
// The terminal starts reading what the child writes after `readerLateMs`.
ChildEnd RunOnPty(const std::function<int()>& body, int readerLateMs = 0) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) ADD_FAILURE() << "no pty";
    std::string slaveName = ptsname(master);
    int report[2];
    if (pipe(report) != 0) ADD_FAILURE() << "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        reportPipe = report[1];
        setsid();
        int slave = open(slaveName.c_str(), O_RDWR);  // the first tty opened becomes the controlling one
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(slave);
        ptyMaster = master;
        _exit(body());
    }
    ChildEnd end;
    char buffer[4096];
    if (readerLateMs > 0) poll(nullptr, 0, readerLateMs);
    for (;;) {
        struct pollfd in = {master, POLLIN, 0};
        if (poll(&in, 1, 10000) <= 0) break;
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO: the child has closed the slave
        end.sent.append(buffer, static_cast<size_t>(n));
    }
    waitpid(child, &end.waitStatus, 0);
    close(master);
    close(report[1]);
    ssize_t n;
    while ((n = read(report[0], buffer, sizeof buffer)) > 0) end.report.append(buffer, static_cast<size_t>(n));
    close(report[0]);
    return end;
}

std::string Settings() {
    struct termios t = {};  // the kernel fills fewer control characters than glibc's struct holds
    tcgetattr(STDIN_FILENO, &t);
    return std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

void Type(const char* text) { (void)!write(ptyMaster, text, std::strlen(text)); }

// Reports what `verdict` says once this process has ended, from a child that
// outlives it.
void ReportAfterTheEnd(const std::function<std::string()>& verdict) {
    int death[2];
    if (pipe(death) != 0) return;
    // The end of the session leader hangs up its terminal's process group: the
    // reporter must not take that for its own end.
    sigset_t hangUp, before;
    sigemptyset(&hangUp);
    sigaddset(&hangUp, SIGHUP);
    sigprocmask(SIG_BLOCK, &hangUp, &before);
    if (fork() == 0) {
        signal(SIGHUP, SIG_IGN);
        signal(SIGCONT, SIG_DFL);  // the hang-up comes with a continue
        sigprocmask(SIG_SETMASK, &before, nullptr);
        close(death[1]);
        char c;
        while (read(death[0], &c, 1) > 0) {
        }
        const std::string said = verdict();
        (void)!write(reportPipe, said.data(), said.size());
        _exit(0);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    close(death[0]);
}

// "same" or "changed": whether the settings are back as `found` after a signal ended this process.
void ReportSettingsAfterTheEnd(const std::string& found) {
    ReportAfterTheEnd([found] { return std::string(Settings() == found ? "same" : "changed"); });
}

TEST(Tty, ReleaseAndAcquireAreMirrorsAndPutTheSettingsBack) {
    ChildEnd end = RunOnPty([] {
        std::string found = Settings();
        if (!TakeTerminal()) return 10;
        struct termios raw;
        tcgetattr(STDIN_FILENO, &raw);
        if ((raw.c_lflag & (ICANON | ECHO | ISIG)) != 0) return 11;
        TtyTerminal terminal;
        terminal.Release();
        if (Settings() != found) return 12;
        terminal.Release();  // a second release sends nothing more
        terminal.Acquire();
        terminal.Acquire();  // nor a second take: the kitty flags are a stack
        terminal.Release();
        return Settings() == found ? 0 : 13;
    });
    EXPECT_TRUE(end.Exited(0)) << end.waitStatus;
    EXPECT_EQ(Visible(end.sent), Visible(ACQUIRE + RELEASE + ACQUIRE + RELEASE));
}

TEST(Tty, ATerminalLeftNonBlockingIsWaitedForAndGetsEveryByte) {
    const std::string many(256 * 1024, 'x');
    ChildEnd end = RunOnPty([&many] {
        // Another process on the same terminal may set it so; with a reader
        // that is late, the pty's buffer fills and writes fail with EAGAIN
        // until it drains.
        fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
        TtyTerminal terminal;
        terminal.Write(many);
        return 0;
    }, 200);
    EXPECT_TRUE(end.Exited(0)) << end.waitStatus;
    EXPECT_EQ(end.sent.size(), many.size());
    EXPECT_EQ(end.sent.find_first_not_of('x'), std::string::npos);
}

TEST(Tty, KeysTypedBeforeARelease_StayForTheNextReader) {
    ChildEnd end = RunOnPty([] {
        if (!TakeTerminal()) return 10;
        Type("ls -l\r");  // raw: nothing translated, nothing echoed
        TtyInput input;
        if (!input.WaitForInput(5000)) return 11;
        TtyTerminal terminal;
        terminal.Release();
        struct pollfd in = {STDIN_FILENO, POLLIN, 0};
        if (poll(&in, 1, 2000) != 1) return 12;  // the keys were thrown away
        char line[64] = {};
        ssize_t n = read(STDIN_FILENO, line, sizeof line - 1);  // cooked again: one whole line
        return n == 6 && std::string(line) == "ls -l\r" ? 0 : 13;
    });
    EXPECT_TRUE(end.Exited(0)) << "status " << end.waitStatus << ", sent " << Visible(end.sent);
}

TEST(Tty, InputIsReadWithoutWaitingAndTheClockSleepLeavesKeysWaiting) {
    ChildEnd end = RunOnPty([] {
        if (!TakeTerminal()) return 10;
        TtyInput input;
        SystemClock clock;
        if (!input.ReadAvailable().empty()) return 11;
        if (input.WaitForInput(0)) return 12;
        Type("\x1b[A");
        clock.SleepMs(100);
        if (!input.WaitForInput(0)) return 13;
        if (input.ReadAvailable() != "\x1b[A") return 14;
        return input.ReadAvailable().empty() ? 0 : 15;
    });
    EXPECT_TRUE(end.Exited(0)) << end.waitStatus;
}

TEST(Tty, AResizeWakesTheWaitsAndAsksForOneRepaint) {
    ChildEnd end = RunOnPty([] {
        if (!TakeTerminal()) return 10;
        InstallSignalHandlers();
        TtyTerminal terminal;
        TtyInput input;
        SystemClock clock;
        if (terminal.TakeRepaintRequest()) return 11;
        int64_t start = clock.MonotonicMs();
        kill(getpid(), SIGWINCH);
        if (input.WaitForInput(20000)) return 12;  // woken, but no key
        if (clock.MonotonicMs() - start > 10000) return 13;
        if (!terminal.TakeRepaintRequest()) return 14;
        if (terminal.TakeRepaintRequest()) return 15;
        start = clock.MonotonicMs();
        kill(getpid(), SIGWINCH);
        clock.SleepMs(20000);
        if (clock.MonotonicMs() - start > 10000) return 16;
        return terminal.TakeRepaintRequest() ? 0 : 17;
    });
    EXPECT_TRUE(end.Exited(0)) << end.waitStatus;
}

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

INSTANTIATE_TEST_SUITE_P(Tty, EndingSignal,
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

INSTANTIATE_TEST_SUITE_P(Tty, CrashSignal, testing::Values(SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT));

TEST(Tty, AnEndingSignalWhileACommandHasTheTerminalOnlyWidensTheScrollRegion) {
    ChildEnd end = RunOnPty([] {
        InstallSignalHandlers();
        if (!TakeTerminal()) return 10;
        TtyTerminal terminal;
        terminal.Release();
        LendRowsToCommand(24);
        kill(getpid(), SIGTERM);
        return 99;
    });
    EXPECT_TRUE(end.Exited(143)) << end.waitStatus;
    EXPECT_EQ(Visible(end.sent), Visible(ACQUIRE + RELEASE + WHOLE_SCREEN_SCROLLS));
}

struct winsize SizeNow() {
    struct winsize size = {};
    ioctl(STDOUT_FILENO, TIOCGWINSZ, &size);
    return size;
}

bool SizeIs(int rows, int columns) {
    const struct winsize size = SizeNow();
    return size.ws_row == rows && size.ws_col == columns;
}

void SizeTerminal(int fd, int rows, int columns) {
    struct winsize size = {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(fd, TIOCSWINSZ, &size);
}

// In the pty's child: a terminal of rows x columns, taken, then handed to a
// command that is told the console's 24 rows. False when it cannot be taken.
bool HandToACommandOf24Rows(int rows, int columns) {
    SizeTerminal(ptyMaster, rows, columns);
    InstallSignalHandlers();
    if (!TakeTerminal()) return false;
    TtyTerminal().Release();
    LendRowsToCommand(24);
    return true;
}

TEST(Tty, ACommandIsToldTheScrollingRowsAndTheHeightComesBackWithoutARepaint) {
    ChildEnd end = RunOnPty([] {
        if (!HandToACommandOf24Rows(25, 100)) return 10;
        TtyTerminal terminal;
        if (!SizeIs(24, 100)) return 11;
        TakeRowsBack();
        if (!SizeIs(25, 100)) return 12;
        if (terminal.TakeRepaintRequest()) return 13;  // the program's own resizes ask for none
        SizeTerminal(ptyMaster, 20, 100);
        LendRowsToCommand(24);  // the terminal is no higher: nothing to tell
        if (!SizeIs(20, 100)) return 14;
        TakeRowsBack();
        return SizeIs(20, 100) ? 0 : 15;
    });
    EXPECT_TRUE(end.Exited(0)) << end.waitStatus;
}

TEST(Tty, TheCommandsPenIsPutDownBeforeTheHeightGoesBack) {
    ChildEnd end = RunOnPty([] {
        if (!HandToACommandOf24Rows(25, 80)) return 10;
        TtyTerminal terminal;
        terminal.Write("\x1b[44m");  // a command that ends with a blue pen
        TakeRowsBack();
        if (!SizeIs(25, 80)) return 11;
        LendRowsToCommand(24);
        SizeTerminal(ptyMaster, 30, 80);  // resized meanwhile: nothing goes back, no pen either
        TakeRowsBack();
        return 0;
    });
    EXPECT_TRUE(end.Exited(0)) << end.waitStatus;
    EXPECT_EQ(Visible(end.sent), Visible(ACQUIRE + RELEASE + "\x1b[44m" + PLAIN_PEN));
}

TEST(Tty, AResizeWhileACommandRunsStandsAndAsksForARepaint) {
    ChildEnd end = RunOnPty([] {
        if (!HandToACommandOf24Rows(25, 80)) return 10;
        TtyTerminal terminal;
        SizeTerminal(ptyMaster, 40, 120);  // the user's window, resized
        TakeRowsBack();
        if (!SizeIs(40, 120)) return 11;
        return terminal.TakeRepaintRequest() ? 0 : 12;
    });
    EXPECT_TRUE(end.Exited(0)) << end.waitStatus;
}

TEST(Tty, AnEndingSignalWhileACommandIsToldFewerRowsGivesTheHeightBack) {
    ChildEnd end = RunOnPty([] {
        if (!HandToACommandOf24Rows(25, 80)) return 10;
        TtyTerminal terminal;
        if (!SizeIs(24, 80)) return 11;
        ReportAfterTheEnd([] { return std::string(SizeIs(25, 80) ? "25 rows" : "not back"); });
        kill(getpid(), SIGTERM);
        return 99;
    });
    EXPECT_TRUE(end.Exited(143)) << end.waitStatus;
    EXPECT_EQ(end.report, "25 rows");
    EXPECT_EQ(Visible(end.sent), Visible(ACQUIRE + RELEASE + PLAIN_PEN + WHOLE_SCREEN_SCROLLS));
}

TEST(Tty, InterruptsAreIgnoredWhileACommandRunsAndDefaultInItsChild) {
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

TEST(Tty, TheClockGivesTheTimeOfDayInHundredths) {
    SystemClock clock;
    double seconds = clock.LocalSecondsSinceMidnight();
    EXPECT_GE(seconds, 0.0);
    EXPECT_LT(seconds, 86401.0);
    EXPECT_NEAR(seconds * 100, static_cast<double>(static_cast<long>(seconds * 100 + 0.5)), 1e-6);
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    double expected = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    EXPECT_NEAR(seconds, expected, 2.0);
}

}  // namespace

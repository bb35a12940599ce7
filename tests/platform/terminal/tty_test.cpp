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
#include "pty_child.h"
#include "support/visible_bytes.h"

namespace {

// The scroll region of a command back to the whole screen, the cursor kept.
const std::string WHOLE_SCREEN_SCROLLS = "\x1b" "7\x1b[r\x1b" "8";
// Before a lent height goes back: the Linux console erases the rows it gains
// in the pen of the moment.
const std::string PLAIN_PEN = "\x1b[m";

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

// The terminal resized as a program does it: the resize signal it raises is
// taken out unseen when `quietly`.
void Resize(unsigned short rows, unsigned short columns, bool quietly) {
    sigset_t resize, before;
    sigemptyset(&resize);
    sigaddset(&resize, SIGWINCH);
    if (quietly) sigprocmask(SIG_BLOCK, &resize, &before);
    struct winsize size = {rows, columns, 0, 0};
    ioctl(STDOUT_FILENO, TIOCSWINSZ, &size);
    if (!quietly) return;
    const struct timespec now = {0, 0};
    while (sigtimedwait(&resize, nullptr, &now) == SIGWINCH) {
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

TEST(Tty, TheSizeIsAskedOnceAndAgainOnlyAfterAResizeSignalOrAHandBack) {
    ChildEnd end = RunOnPty([] {
        Resize(30, 100, true);
        if (!TakeTerminal()) return 10;
        InstallSignalHandlers();
        TtyTerminal terminal;
        if (terminal.Size().rows != 30 || terminal.Size().columns != 100) return 11;
        Resize(40, 120, false);
        if (terminal.Size().rows != 40 || terminal.Size().columns != 120) return 12;
        // No signal, no question: every look at the size costs nothing.
        Resize(50, 130, true);
        if (terminal.Size().rows != 40) return 13;
        // A command may have changed it: asked again after the hand-back.
        terminal.Release();
        terminal.Acquire();
        return terminal.Size().rows == 50 && terminal.Size().columns == 130 ? 0 : 14;
    });
    EXPECT_TRUE(end.Exited(0)) << end.waitStatus;
}

TEST(Tty, TheLineSpeedIsTheTerminalsAndAPseudoTerminalHasNoOutputQueue) {
    ChildEnd end = RunOnPty([] {
        struct termios settings;
        tcgetattr(STDIN_FILENO, &settings);
        cfsetospeed(&settings, B9600);
        tcsetattr(STDIN_FILENO, TCSANOW, &settings);
        if (!TakeTerminal()) return 10;
        TtyTerminal terminal;
        if (terminal.BitsPerSecond() != 9600) return 11;
        terminal.Write(std::string(4000, 'x'));  // the reader is late
        return terminal.UnsentBytes() == 0 ? 0 : 12;
    }, 200);
    EXPECT_TRUE(end.Exited(0)) << end.waitStatus;
}

TEST(Tty, AContinueWhileAFrameIsWrittenSetsTheTerminalUpAfterIt) {
    const std::string frame = std::string(256 * 1024, 'x') + "END";
    ChildEnd end = RunOnPty([&frame] {
        if (!TakeTerminal()) return 10;
        InstallSignalHandlers();
        const pid_t writer = getpid();
        if (fork() == 0) {
            poll(nullptr, 0, 100);  // while the write waits for the late reader
            kill(writer, SIGCONT);
            _exit(0);
        }
        TtyTerminal terminal;
        terminal.Write(frame);
        terminal.Release();
        return 0;
    }, 400);
    EXPECT_TRUE(end.Exited(0)) << end.waitStatus;
    const size_t at = end.sent.find(frame);
    ASSERT_NE(at, std::string::npos) << "the frame in one piece";
    EXPECT_EQ(at, ACQUIRE.size());
    const std::string after = end.sent.substr(at + frame.size());
    EXPECT_EQ(after.find(MODES_RESET), 0u) << "the continue's set-up after the frame: " << Visible(after.substr(0, 80));
}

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

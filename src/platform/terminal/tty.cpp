#include "platform/terminal/tty.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>

#include "platform/terminal/ending_signals.h"
#include "platform/terminal/terminal_reset.h"
#include "platform/retry.h"
#include "platform/write_all.h"

namespace {

// The restore sequence, in the same order at every way out: the terminal's
// ordinary modes (colours among them), the key modes (xterm's modifyOtherKeys,
// then the kitty protocol's flags), the cursor shown. The termios goes back
// after these bytes; the cursor is placed after them, as the reset homes it.
constexpr char RELEASE_BYTES[] = "\x1b[>4m\x1b[<u\x1b[?25h";
// Its mirror: modifyOtherKeys level 1 and the kitty protocol's first flag, so
// that Ctrl+Enter arrives as a key of its own; the cursor hidden. Nothing that
// moves the cursor: after a command its place is read back first.
constexpr char ACQUIRE_BYTES[] = "\x1b[>4;1m\x1b[>1u\x1b[?25l";
// After a stop the terminal may have been reset under us while we held it:
// the idempotent part of the set-up. The kitty flags are a stack; pushing them
// twice would leave one pushed at the end.
constexpr char REFRESH_BYTES[] = "\x1b[>4;1m\x1b[?25l";
// Column 1 of the row below the 80 x 25 screen; the line feed scrolls a
// terminal of exactly 25 rows instead of overwriting the last row.
constexpr char BELOW_SCREEN_BYTES[] = "\x1b[25;1H\r\n";
// A command runs with the scroll region on the console's scrolling rows; when
// the program ends under it, the whole screen scrolls again and the cursor
// stays where the command has it.
constexpr char WHOLE_SCREEN_SCROLLS_BYTES[] = "\x1b" "7" "\x1b[r" "\x1b" "8";
// On the Linux console the lent size is the console's own: the rows that come
// back are erased in the pen of the moment, which must not be the command's.
constexpr char PLAIN_PEN_BYTES[] = "\x1b[m";

// The process's one terminal, set up once and never reset: there is no
// second terminal to start afresh on.
struct TtyState {
    struct termios foundSettings;
    struct termios rawSettings;
    int wakePipe[2] = {-1, -1};
    struct winsize ownSize;   // the terminal's height and width, while a command is told less
    struct winsize lentSize;  // what the command is told
};
TtyState tty;

// The flags the signal handlers read and write, each alone: only a volatile
// sig_atomic_t is safe to share with a handler, which may interrupt any
// statement, so they stay out of the struct above.
volatile sig_atomic_t settingsSaved = 0;
volatile sig_atomic_t wanted = 0;  // the program holds the terminal (between Acquire and Release)
volatile sig_atomic_t held = 0;    // our modes are on the terminal now
volatile sig_atomic_t repaintRequested = 0;
volatile sig_atomic_t commandInRegion = 0;  // a command runs in the scroll region of the hand-over
volatile sig_atomic_t sizeLent = 0;

// Async-signal-safe: write and poll only. A terminal that another process
// left non-blocking gets a second to take each part; a terminal that is gone
// is told nothing more.
void WriteToTerminal(std::string_view bytes) {
    WriteInParts(bytes, [](const char* data, size_t size, size_t) {
        for (;;) {
            const ssize_t count = write(STDOUT_FILENO, data, size);
            if (count >= 0 || errno != EAGAIN) return count;
            struct pollfd out = {STDOUT_FILENO, POLLOUT, 0};
            if (poll(&out, 1, 1000) <= 0) return count;
        }
    });
}

template <size_t N>
void Send(const char (&bytes)[N]) {
    WriteToTerminal(std::string_view(bytes, N - 1));
}

bool SameSize(const struct winsize& a, const struct winsize& b) {
    return a.ws_row == b.ws_row && a.ws_col == b.ws_col;
}

// A size set by the program itself: the resize signal it raises is taken
// out, so that it asks for no repaint.
void SetSizeQuietly(const struct winsize& size) {
    sigset_t resize, before;
    sigemptyset(&resize);
    sigaddset(&resize, SIGWINCH);
    sigprocmask(SIG_BLOCK, &resize, &before);
    ioctl(STDOUT_FILENO, TIOCSWINSZ, &size);
    const struct timespec now = {0, 0};
    while (sigtimedwait(&resize, nullptr, &now) == SIGWINCH) {
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

// The terminal's own size back, plain pen first, if nothing resized it since
// it was lent. Not quietly, it is async-signal-safe, for the signal path.
void GiveSizeBack(bool quietly) {
    if (!sizeLent) return;
    sizeLent = 0;
    struct winsize now;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &now) != 0 || !SameSize(now, tty.lentSize)) return;
    Send(PLAIN_PEN_BYTES);
    if (quietly) {
        SetSizeQuietly(tty.ownSize);
    } else {
        ioctl(STDOUT_FILENO, TIOCSWINSZ, &tty.ownSize);
    }
}

void ReleaseNow(bool moveBelowScreen) {
    if (!held) return;
    Send(TERMINAL_RESET);
    Send(RELEASE_BYTES);
    if (moveBelowScreen) Send(BELOW_SCREEN_BYTES);
    // TCSADRAIN, not TCSAFLUSH: keys typed ahead stay for whoever reads next.
    tcsetattr(STDIN_FILENO, TCSADRAIN, &tty.foundSettings);
    held = 0;
}

void AcquireNow() {
    if (held || !settingsSaved) return;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &tty.rawSettings);
    Send(ACQUIRE_BYTES);
    held = 1;
}

// The signals whose handlers touch the terminal or the flags above are held
// back while the program changes them, so a handler never sees half a change.
class SignalsHeldBack {
public:
    explicit SignalsHeldBack(bool allEnding) {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTSTP);
        sigaddset(&set, SIGCONT);
        if (allEnding) {
            for (int s : ENDING_SIGNALS) sigaddset(&set, s);
        }
        sigprocmask(SIG_BLOCK, &set, &before_);
    }
    ~SignalsHeldBack() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeldBack(const SignalsHeldBack&) = delete;
    SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

private:
    sigset_t before_;
};

void DrainWakePipe() {
    char buffer[64];
    while (read(tty.wakePipe[0], buffer, sizeof buffer) > 0) {
    }
}

// Async-signal-safe. Wakes the input wait and the clock's sleep.
void WakeFromSignal() {
    if (tty.wakePipe[1] < 0) return;
    int saved = errno;
    ssize_t ignored = write(tty.wakePipe[1], "w", 1);  // a full pipe wakes the wait just as well
    (void)ignored;
    errno = saved;
}

// The terminal hung up under us. The kernel normally says so with SIGHUP; when
// it does not (standard input is not our controlling terminal), end the same way
// rather than spin on a descriptor that is always "ready".
[[noreturn]] void EndOnHangUp() {
    raise(SIGHUP);
    _exit(128 + SIGHUP);
}

int PollTimeout(int64_t ms) {
    if (ms < 0) return -1;
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

std::string_view LocaleCodeset() {
    // Only the question is asked in the user's locale; the rest of the program
    // keeps the "C" locale, so byte handling never depends on the environment.
    static const std::string codeset = [] {
        std::string before = setlocale(LC_CTYPE, nullptr);
        std::string name;
        if (setlocale(LC_CTYPE, "") != nullptr) name = nl_langinfo(CODESET);
        setlocale(LC_CTYPE, before.c_str());
        return name;
    }();
    return codeset;
}

}  // namespace

bool StandardStreamsAreTerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

bool TakeTerminal() {
    if (tcgetattr(STDIN_FILENO, &tty.foundSettings) != 0) return false;
    tty.rawSettings = tty.foundSettings;
    cfmakeraw(&tty.rawSettings);
    tty.rawSettings.c_cc[VMIN] = 1;
    tty.rawSettings.c_cc[VTIME] = 0;
    if (tty.wakePipe[0] < 0 && pipe2(tty.wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    SignalsHeldBack quiet(true);
    settingsSaved = 1;
    wanted = 1;
    AcquireNow();
    return true;
}

void ReleaseTerminalFromSignal(bool moveBelowScreen) {
    // A command has the terminal: it keeps it, with its own height and the
    // whole screen scrolling.
    if (commandInRegion) {
        commandInRegion = 0;
        GiveSizeBack(false);
        Send(WHOLE_SCREEN_SCROLLS_BYTES);
    }
    ReleaseNow(moveBelowScreen);
}

void LendRowsToCommand(int rows) {
    SignalsHeldBack quiet(true);
    commandInRegion = 1;
    struct winsize size;
    if (sizeLent || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row <= rows) return;
    tty.ownSize = size;
    tty.lentSize = size;
    tty.lentSize.ws_row = static_cast<unsigned short>(rows);
    SetSizeQuietly(tty.lentSize);
    sizeLent = 1;
}

void TakeRowsBack() {
    SignalsHeldBack quiet(true);
    commandInRegion = 0;
    GiveSizeBack(true);
}

void AcquireTerminalFromSignal() {
    if (!wanted) return;
    // Whatever ran while we were stopped may have left modes on; a repaint follows.
    Send(TERMINAL_RESET);
    if (held) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &tty.rawSettings);
        Send(REFRESH_BYTES);
        return;
    }
    AcquireNow();
}

void RequestRepaintFromSignal() {
    repaintRequested = 1;
    WakeFromSignal();
}

void TtyTerminal::Write(std::string_view bytes) {
    SignalsHeldBack quiet(false);
    WriteToTerminal(bytes);
}

TerminalSize TtyTerminal::Size() {
    struct winsize size = {};
    if ((ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 || ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0) &&
        size.ws_row > 0 && size.ws_col > 0) {
        return TerminalSize{size.ws_row, size.ws_col};
    }
    return TerminalSize{};  // a terminal that does not know its size: assume it fits
}

bool LocaleIsUtf8() {
    std::string_view codeset = LocaleCodeset();
    return codeset == "UTF-8" || codeset == "utf8";
}

bool TtyTerminal::Utf8() { return LocaleIsUtf8(); }

TerminalProfile TtyTerminal::Profile() {
    static const TerminalProfile profile = [] {
        auto variable = [](const char* name) {
            const char* value = std::getenv(name);
            return std::string(value != nullptr ? value : "");
        };
        return ProfileOf(TerminalEnvironment{variable("TERM"), variable("TMUX"), variable("STY"), variable("VTE_VERSION"),
                                             variable("KONSOLE_VERSION"), variable("KITTY_WINDOW_ID"),
                                             variable("ALACRITTY_SOCKET"), variable("ALACRITTY_LOG"), variable("MLTERM"),
                                             variable("COLORTERM"), variable("TERM_PROGRAM")});
    }();
    return profile;
}

void TtyTerminal::Release() {
    SignalsHeldBack quiet(true);
    wanted = 0;
    ReleaseNow(false);
}

void TtyTerminal::Acquire() {
    SignalsHeldBack quiet(true);
    wanted = 1;
    AcquireNow();
}

bool TtyTerminal::TakeRepaintRequest() {
    if (!repaintRequested) return false;
    repaintRequested = 0;
    return true;
}

std::string TtyInput::ReadAvailable() {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        struct pollfd in = {STDIN_FILENO, POLLIN, 0};
        const int ready = RetryOnInterrupt([&] { return poll(&in, 1, 0); });
        if (ready <= 0) break;
        if (in.revents & POLLIN) {
            const ssize_t n = RetryOnInterrupt([&] { return read(STDIN_FILENO, buffer, sizeof buffer); });
            if (n > 0) {
                bytes.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EAGAIN) continue;
        }
        EndOnHangUp();
    }
    return bytes;
}

bool TtyInput::WaitForInput(int64_t timeoutMs) {
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {tty.wakePipe[0], POLLIN, 0}};
    int ready = poll(fds, tty.wakePipe[0] < 0 ? 1 : 2, PollTimeout(timeoutMs));
    if (ready <= 0) return false;  // timeout, or a signal: callers loop
    if (tty.wakePipe[0] >= 0 && (fds[1].revents & POLLIN)) DrainWakePipe();
    if (fds[0].revents & POLLIN) return true;
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) EndOnHangUp();
    return false;
}

double SystemClock::LocalSecondsSinceMidnight() {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    int hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + hundredths / 100.0;
}

int64_t SystemClock::MonotonicMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

void SystemClock::SleepMs(int64_t ms) {
    if (ms <= 0) return;
    if (tty.wakePipe[0] < 0) {
        struct timespec pause = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000};
        nanosleep(&pause, nullptr);
        return;
    }
    struct pollfd wake = {tty.wakePipe[0], POLLIN, 0};
    if (poll(&wake, 1, PollTimeout(ms)) > 0) DrainWakePipe();
}

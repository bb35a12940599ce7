#include "platform/terminal/tty.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>

#include "platform/terminal/ending_signals.h"
#include "platform/terminal/terminal_profile.h"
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
// A command that ended under an ending signal may have left any mode on: the
// ordinary ones back, the cursor saved and restored around them (the reset
// moves it), then what the restore brings back with the cursor (colours,
// character sets) reset once more, the key modes off and the cursor shown.
constexpr char AFTER_COMMAND_BYTES_HEAD[] = "\x1b" "7";
constexpr char AFTER_COMMAND_BYTES_TAIL[] = "\x1b" "8" "\x1b(B\x1b)B\x0f\x1b[0m";
constexpr int COMMAND_END_POLL_MS = 10;

// The process's one terminal, set up once and never reset: there is no
// second terminal to start afresh on.
struct TtyState {
    struct termios foundSettings;
    struct termios rawSettings;
    int wakePipe[2] = {-1, -1};
    int bitsPerSecond = 0;  // the line's output speed, 0 when not known
    // The size as last read; read again after a resize signal, or at every
    // look where that signal does not come (not our controlling terminal).
    TerminalSize size;
    bool resizesSignalled = false;
    // The millisecond in which the keyboard was last found with nothing more to read.
    int64_t inputEmptyAtMs = -1;
    struct winsize ownSize;   // the terminal's height and width, while a command is told less
    struct winsize lentSize;  // what the command is told
    int lentRows = 0;         // the rows a command of the console's rows is lent, 0 when none runs
    // Its scroll region again, its cursor kept: for a command continued after a stop.
    char confineBytes[32] = {};
    size_t confineLength = 0;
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
volatile sig_atomic_t commandProcess = 0;  // the host command that runs now, 0 when none
volatile sig_atomic_t commandGroup = 0;    // its own process group, the terminal's foreground; 0 when none
volatile sig_atomic_t commandGone = 0;     // it ended under an ending signal: its modes to put back
static_assert(sizeof(sig_atomic_t) >= sizeof(pid_t), "a process number fits a flag the handlers share");
volatile sig_atomic_t sizeStale = 1;  // a resize or a continue since the size was read
// A stop or a continue that came while a frame was being written, taken up
// once it is out: their bytes never land inside a frame.
volatile sig_atomic_t writingFrame = 0;
volatile sig_atomic_t stopWhileWriting = 0;
volatile sig_atomic_t continueWhileWriting = 0;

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

void ReleaseNow(bool moveBelowScreen, bool everyMode = true) {
    if (!held) return;
    if (everyMode) {
        Send(TERMINAL_RESET);
    } else {
        Send(PLAIN_PEN_BYTES);
    }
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
    SignalsHeldBack() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTSTP);
        sigaddset(&set, SIGCONT);
        for (int s : ENDING_SIGNALS) sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, &before_);
    }
    ~SignalsHeldBack() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeldBack(const SignalsHeldBack&) = delete;
    SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

private:
    sigset_t before_;
};

// Async-signal-safe: tcsetpgrp and sigprocmask.
void SetForeground(pid_t group) {
    sigset_t stopOnWrite, before;
    sigemptyset(&stopOnWrite);
    sigaddset(&stopOnWrite, SIGTTOU);
    sigprocmask(SIG_BLOCK, &stopOnWrite, &before);
    tcsetpgrp(STDIN_FILENO, group);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Async-signal-safe. A command of the console's rows continued after a stop,
// which gave its rows back: the same height and scroll region again.
void ConfineAgain() {
    if (tty.lentRows == 0 || commandInRegion) return;
    struct winsize size;
    if (!sizeLent && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > tty.lentRows) {
        tty.ownSize = size;
        tty.lentSize = size;
        tty.lentSize.ws_row = static_cast<unsigned short>(tty.lentRows);
        ioctl(STDOUT_FILENO, TIOCSWINSZ, &tty.lentSize);
        sizeLent = 1;
    }
    WriteToTerminal(std::string_view(tty.confineBytes, tty.confineLength));
    commandInRegion = 1;
}

int64_t MonotonicMsNow() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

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

int BitsPerSecondOf(speed_t speed) {
    static constexpr struct {
        speed_t code;
        int bits;
    } SPEEDS[] = {{B50, 50},         {B75, 75},         {B110, 110},         {B134, 134},         {B150, 150},
                  {B200, 200},       {B300, 300},       {B600, 600},         {B1200, 1200},       {B1800, 1800},
                  {B2400, 2400},     {B4800, 4800},     {B9600, 9600},       {B19200, 19200},     {B38400, 38400},
                  {B57600, 57600},   {B115200, 115200}, {B230400, 230400},   {B460800, 460800},   {B500000, 500000},
                  {B576000, 576000}, {B921600, 921600}, {B1000000, 1000000}, {B1152000, 1152000}, {B1500000, 1500000},
                  {B2000000, 2000000}, {B2500000, 2500000}, {B3000000, 3000000}, {B3500000, 3500000},
                  {B4000000, 4000000}};
    for (const auto& known : SPEEDS)
        if (known.code == speed) return known.bits;
    return 0;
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
    // A read gives what has come and never waits: the waits are poll's.
    tty.rawSettings.c_cc[VMIN] = 0;
    tty.rawSettings.c_cc[VTIME] = 0;
    tty.bitsPerSecond = BitsPerSecondOf(cfgetospeed(&tty.foundSettings));
    tty.resizesSignalled = tcgetpgrp(STDOUT_FILENO) == getpgrp();
    if (tty.wakePipe[0] < 0 && pipe2(tty.wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    SignalsHeldBack quiet;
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
    if (commandGone) {
        commandGone = 0;
        tcsetattr(STDIN_FILENO, TCSADRAIN, &tty.foundSettings);
        Send(AFTER_COMMAND_BYTES_HEAD);
        Send(TERMINAL_RESET);
        Send(AFTER_COMMAND_BYTES_TAIL);
        Send(RELEASE_BYTES);
    }
    ReleaseNow(moveBelowScreen);
}

void EndCommandFromSignal(int signal) {
    const pid_t process = commandProcess;
    const pid_t group = commandGroup;
    if (process <= 0) return;
    kill(group > 0 ? -group : process, signal);
    // A stopped command would hold the signal until continued.
    kill(group > 0 ? -group : process, SIGCONT);
    const int64_t deadline = MonotonicMsNow() + COMMAND_END_WAIT_MS;
    bool reaped = false;
    bool gone = false;
    while (!gone && MonotonicMsNow() < deadline) {
        int status;
        if (!reaped) {
            const pid_t ended = waitpid(process, &status, WNOHANG);
            reaped = ended == process || (ended < 0 && errno == ECHILD);
        }
        // Its children too, where they share its group.
        gone = reaped && (group <= 0 || (kill(-group, 0) != 0 && errno == ESRCH));
        if (!gone) poll(nullptr, 0, COMMAND_END_POLL_MS);
    }
    if (group > 0) SetForeground(getpgrp());
    commandProcess = 0;
    commandGroup = 0;
    commandGone = gone ? 1 : 0;
}

bool HasForeground() {
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground > 0 && foreground == getpgrp();
}

void GiveForegroundTo(pid_t group) { SetForeground(group); }

void TakeForegroundBack() { SetForeground(getpgrp()); }

void CommandStarted(pid_t process, bool ownGroup) {
    SignalsHeldBack quiet;
    commandProcess = process;
    commandGroup = ownGroup ? process : 0;
}

void CommandEnded() {
    SignalsHeldBack quiet;
    commandProcess = 0;
    commandGroup = 0;
}

void LendRowsToCommand(int rows) {
    SignalsHeldBack quiet;
    commandInRegion = 1;
    tty.lentRows = rows;
    const int length = std::snprintf(tty.confineBytes, sizeof tty.confineBytes, "\x1b" "7" "\x1b[1;%dr" "\x1b" "8", rows);
    tty.confineLength = length > 0 ? static_cast<size_t>(length) : 0;
    struct winsize size;
    if (sizeLent || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row <= rows) return;
    tty.ownSize = size;
    tty.lentSize = size;
    tty.lentSize.ws_row = static_cast<unsigned short>(rows);
    SetSizeQuietly(tty.lentSize);
    sizeLent = 1;
}

void TakeRowsBack() {
    SignalsHeldBack quiet;
    commandInRegion = 0;
    tty.lentRows = 0;
    GiveSizeBack(true);
}

void AcquireTerminalFromSignal() {
    if (commandProcess > 0) {
        ConfineAgain();
        if (commandGroup > 0) {
            SetForeground(commandGroup);
            kill(-commandGroup, SIGCONT);
        }
        return;
    }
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
    sizeStale = 1;
    WakeFromSignal();
}

bool PutOffWhileAFrameIsWritten(int signal) {
    if (!writingFrame) return false;
    if (signal == SIGTSTP) stopWhileWriting = 1;
    if (signal == SIGCONT) continueWhileWriting = 1;
    return true;
}

// No signal mask is changed for a frame, which would cost two system calls
// a key: the stop and continue handlers put themselves off instead.
void TtyTerminal::Write(std::string_view bytes) {
    writingFrame = 1;
    WriteToTerminal(bytes);
    writingFrame = 0;
    if (stopWhileWriting) {
        stopWhileWriting = 0;
        raise(SIGTSTP);
    }
    if (continueWhileWriting) {
        continueWhileWriting = 0;
        raise(SIGCONT);
    }
}

TerminalSize TtyTerminal::Size() {
    if (!sizeStale && tty.resizesSignalled) return tty.size;
    sizeStale = 0;  // before the read: a resize during it reads again next time
    struct winsize size = {};
    if ((ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 || ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0) &&
        size.ws_row > 0 && size.ws_col > 0) {
        tty.size = TerminalSize{size.ws_row, size.ws_col};
    } else {
        tty.size = TerminalSize{};  // a terminal that does not know its size: assume it fits
    }
    return tty.size;
}

size_t TtyTerminal::UnsentBytes() {
    int queued = 0;
    if (ioctl(STDOUT_FILENO, TIOCOUTQ, &queued) != 0 || queued < 0) return 0;
    return static_cast<size_t>(queued);
}

int TtyTerminal::BitsPerSecond() { return tty.bitsPerSecond; }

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
    SignalsHeldBack quiet;
    wanted = 0;
    ReleaseNow(false);
}

void TtyTerminal::ReleaseToCommand() {
    SignalsHeldBack quiet;
    wanted = 0;
    ReleaseNow(false, false);
}

void TtyTerminal::Acquire() {
    SignalsHeldBack quiet;
    wanted = 1;
    AcquireNow();
    sizeStale = 1;  // lent to the command, and maybe resized meanwhile
    tty.inputEmptyAtMs = -1;
}

bool TtyTerminal::TakeRepaintRequest() {
    if (!repaintRequested) return false;
    repaintRequested = 0;
    return true;
}

// One read where one takes everything: the raw mode's reads never wait, and
// one that does not fill the buffer has emptied the queue. Found empty, the
// keyboard is not asked again within the same millisecond: a key that comes
// meanwhile is there at the next wait's look, which is at once.
std::string TtyInput::ReadAvailable() {
    std::string bytes;
    const int64_t now = MonotonicMsNow();
    if (tty.inputEmptyAtMs == now) return bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = RetryOnInterrupt([&] { return read(STDIN_FILENO, buffer, sizeof buffer); });
        if (n < 0 && errno != EAGAIN) EndOnHangUp();
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        if (static_cast<size_t>(n) < sizeof buffer) break;
    }
    tty.inputEmptyAtMs = now;
    return bytes;
}

bool TtyInput::WaitForInput(int64_t timeoutMs) {
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {tty.wakePipe[0], POLLIN, 0}};
    int ready = poll(fds, tty.wakePipe[0] < 0 ? 1 : 2, PollTimeout(timeoutMs));
    if (ready < 0) return false;  // a signal: callers loop
    if (tty.wakePipe[0] >= 0 && (fds[1].revents & POLLIN)) DrainWakePipe();
    if (fds[0].revents & POLLIN) {
        tty.inputEmptyAtMs = -1;
        return true;
    }
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) EndOnHangUp();
    tty.inputEmptyAtMs = MonotonicMsNow();  // the poll found nothing to read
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

int64_t SystemClock::MonotonicMs() { return MonotonicMsNow(); }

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

// The real terminal, keyboard bytes and clock: the tty on standard input and
// output, and the system clock. Set-up and restore are exact mirrors, so the
// signal handlers can put the terminal back and take it again at any moment.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"

class TtyTerminal : public Terminal {
public:
    void Write(std::string_view bytes) override;
    TerminalSize Size() override;
    bool Utf8() override;
    TerminalProfile Profile() override;
    void Release() override;
    void Acquire() override;
    void ReleaseToCommand() override;
    bool TakeRepaintRequest() override;
    size_t UnsentBytes() override;  // the output queue (TIOCOUTQ): a serial line's shows
    int BitsPerSecond() override;
};

class TtyInput : public Input {
public:
    std::string ReadAvailable() override;
    bool WaitForInput(int64_t timeoutMs) override;
};

class SystemClock : public Clock {
public:
    double LocalSecondsSinceMidnight() override;
    int64_t MonotonicMs() override;
    // Sleeps on the clock alone; keys stay waiting. Returns early when a signal
    // asks for attention (a resize, a continue): callers go by the clock.
    void SleepMs(int64_t ms) override;
};

// Both standard input and standard output are terminals.
bool StandardStreamsAreTerminal();
// The user's locale takes UTF-8: how the terminal, and a message on standard
// error, show bytes from 128 up.
bool LocaleIsUtf8();
// Saves the terminal's settings as found, makes the wake-up pipe and takes the
// terminal: raw mode, key modes on, cursor hidden. False when the settings
// cannot be read.
bool TakeTerminal();

// While a command runs on the terminal in the scroll region of the hand-over,
// `rows` high: tells it that height (when the terminal has more), without the
// resize signal reaching the program; and the terminal's own height again
// afterwards, unless the terminal was resized meanwhile (then its new size
// stands, with the repaint it asks for).
void LendRowsToCommand(int rows);
void TakeRowsBack();

// Job control around a host command. When the program has the terminal's
// foreground (its process group is the terminal's foreground group), the
// command runs in a process group of its own that is the foreground while it
// runs: Ctrl+C, Ctrl+\ and Ctrl+Z reach the command and its children, not
// the program, as with a shell's job. The foreground changes hands with
// SIGTTOU held back, as the program may be in the background by then.
bool HasForeground();
void GiveForegroundTo(pid_t group);
void TakeForegroundBack();
// The command that runs now, for the signal handlers: from the moment it
// exists (the caller holds the ending signals back until then) to its end.
void CommandStarted(pid_t process, bool ownGroup);
void CommandEnded();

// For the signal handlers: async-signal-safe (write, ioctl and tcsetattr only).
// Puts the terminal back as found, if the program holds it; with
// moveBelowScreen the cursor goes then to column 1 below the screen's last row.
// While a command has it, only its height and scroll region go back.
void ReleaseTerminalFromSignal(bool moveBelowScreen);
// Takes the terminal again if the program held it before a stop; while a
// command runs, gives it the foreground (and the rows of the console, if it
// had them) and continues it.
void AcquireTerminalFromSignal();
// An ending signal while a command runs: passed on to its process group (or
// to it alone, when it has none), and up to COMMAND_END_WAIT_MS waited for
// the command to end; the foreground back to the program. When it has ended,
// the next ReleaseTerminalFromSignal puts the terminal's settings and modes
// back as found (the cursor left where the command had it), since whatever
// the command set may have died with it; one still running keeps them.
inline constexpr int COMMAND_END_WAIT_MS = 2000;
void EndCommandFromSignal(int signal);
// Marks the screen for a full repaint and wakes the input wait and the clock's sleep.
void RequestRepaintFromSignal();
// For the stop and continue handlers: true while a frame is being written;
// the signal is then raised again as soon as the frame is out, so that what
// the handler sends never lands inside it.
bool PutOffWhileAFrameIsWritten(int signal);

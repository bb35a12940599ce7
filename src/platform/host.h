// What the console stands on: the terminal, the input bytes, the clock and
// host commands. The real program uses the tty and the system clock; tests
// put a scripted keyboard, a virtual clock and a capturing terminal here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/drawing_traits.h"

struct TerminalSize {
    int rows = 25;
    int columns = 80;
};

// Which terminal it is and what that means for the bytes it is sent; the
// terminal's environment tells (ProfileOf, platform/terminal/terminal_profile.h).
enum class TerminalKind { Unknown, Xterm, Vte, Konsole, Kitty, Alacritty, Mlterm, Rxvt, St, Tmux, Screen, LinuxConsole };

struct TerminalProfile {
    // Which terminal the clues named. The program goes by the traits below;
    // the kind is what the detection is checked by.
    TerminalKind kind = TerminalKind::Unknown;
    DrawingTraits drawing;
    bool mouseReports = true;  // the list may ask for mouse reports without the keys suffering
};

class Terminal {
public:
    virtual ~Terminal() = default;
    virtual void Write(std::string_view bytes) = 0;
    virtual TerminalSize Size() = 0;
    virtual bool Utf8() = 0;       // code page 437 as UTF-8, else the ASCII stand-in
    virtual TerminalProfile Profile() = 0;  // colours and erases as this terminal takes them
    // Puts the terminal as it was found, every mode reset (at the end), and
    // takes it again.
    virtual void Release() = 0;
    virtual void Acquire() = 0;
    // The same for a host command, which follows the reset the terminal got
    // when the program last took it: only what the program itself turned on
    // goes off (its colours, its key modes, the hidden cursor).
    virtual void ReleaseToCommand() { Release(); }
    // True once after something outside the program changed what the terminal
    // shows (the program was stopped and continued, say): everything is sent again.
    virtual bool TakeRepaintRequest() { return false; }
    // Bytes written that the terminal has not taken yet: what waits in a slow
    // line's output queue. 0 when it has taken them all, or cannot tell.
    virtual size_t UnsentBytes() { return 0; }
    // The line's speed, for how long those bytes take; 0 when not known.
    virtual int BitsPerSecond() { return 0; }
};

class Input {
public:
    virtual ~Input() = default;
    // The bytes that have arrived, without waiting.
    virtual std::string ReadAvailable() = 0;
    // Waits up to timeoutMs (negative: no limit) for bytes; true when some are waiting.
    virtual bool WaitForInput(int64_t timeoutMs) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual double LocalSecondsSinceMidnight() = 0;
    virtual int64_t MonotonicMs() = 0;
    virtual void SleepMs(int64_t ms) = 0;
};

// How a host command has the terminal while it runs.
enum class CommandScreen {
    // An entry's command run from the list: the terminal as the shell gives
    // it, its real size and no scroll region.
    WholeTerminal,
    // What runs from the interactive session's prompt, and what the program
    // runs for itself: the console's scrolling rows 1 to 24 as its scroll
    // region and all the rows it is told of, so that row 25 stays.
    ConsoleRows,
};

// How a host command ended: its exit status (128 plus the signal that ended
// it), or, when it could not be started, why (an errno value; 0 when it started).
struct CommandEnd {
    int status = 0;
    int startError = 0;
};

class CommandHost {
public:
    virtual ~CommandHost() = default;
    // Runs a host command line through /bin/sh -c in the current directory and
    // waits for it.
    virtual CommandEnd RunHostCommand(const std::string& commandLine, CommandScreen screen) = 0;
};

struct Host {
    Terminal* terminal = nullptr;
    Input* input = nullptr;
    Clock* clock = nullptr;
    CommandHost* commands = nullptr;
};

void UseHost(const Host& host);
const Host& CurrentHost();

// What the console stands on: the terminal, the input bytes, the clock and
// host commands. The real program uses the tty and the system clock; tests
// put a scripted keyboard, a virtual clock and a capturing terminal here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_profile.h"

struct TerminalSize {
    int rows = 25;
    int columns = 80;
};

class Terminal {
public:
    virtual ~Terminal() = default;
    virtual void Write(std::string_view bytes) = 0;
    virtual TerminalSize Size() = 0;
    virtual bool Utf8() = 0;       // code page 437 as UTF-8, else the ASCII stand-in
    virtual TerminalProfile Profile() = 0;  // colours and erases as this terminal takes them
    // Puts the terminal as it was found (for a host command), and takes it again.
    virtual void Release() = 0;
    virtual void Acquire() = 0;
    // True once after something outside the program changed what the terminal
    // shows (the program was stopped and continued, say): everything is sent again.
    virtual bool TakeRepaintRequest() { return false; }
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

class CommandHost {
public:
    virtual ~CommandHost() = default;
    // Runs a host command line through /bin/sh -c in the current directory and
    // waits for it; returns its exit status. Throws Failure when it cannot start.
    virtual int RunHostCommand(const std::string& commandLine) = 0;
};

struct Host {
    Terminal* terminal = nullptr;
    Input* input = nullptr;
    Clock* clock = nullptr;
    CommandHost* commands = nullptr;
};

void UseHost(const Host& host);
const Host& CurrentHost();

// The console's host for headless runs: a scripted keyboard, a virtual clock,
// a capturing terminal and a recording stand-in for host commands. Tests and
// fuzz targets run the whole program on these; nothing here touches the real
// terminal or sleeps.
//
// Typical use:
//
//     VirtualHost host(86399.0);            // the time of day at the start
//     host.keyboard.At(0, "\x1b[B");        // Down at once
//     host.keyboard.After(500, "\r");       // Enter half a virtual second later
//     host.UseForRun();                     // this host for the program's run
//     try { RunMenuProgram(RunSetup{}); } catch (const ScriptEnded&) {}
//     // host.terminal.written holds every byte the program sent;
//     // TheScreen() holds what the screen shows.
//
// Time: the virtual clock starts at 0 ms (MonotonicMs) and at the chosen time
// of day. It moves only when the program waits: Clock::SleepMs jumps by the
// time asked for; Input::WaitForInput jumps to the next scripted byte or to
// the end of its timeout, whichever comes first. The time of day wraps to 0
// at 86400 seconds, as at midnight.
//
// End of a run: when the program waits for input without a time limit, or
// longer than `quietLimitMs` past the last scripted byte, and no scripted
// bytes are left, the keyboard throws ScriptEnded. It is not a Failure, so the
// program's failure traps never catch it; it unwinds to the test.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

// The script has run out while the program waits for a key.
class ScriptEnded : public std::exception {
public:
    const char* what() const noexcept override { return "the keyboard script has ended"; }
};

class VirtualClock : public Clock {
public:
    explicit VirtualClock(double startSecondsSinceMidnight = 12 * 3600.0);
    // The start time plus the virtual time gone by, wrapped at 86400, in hundredths.
    double LocalSecondsSinceMidnight() override;
    int64_t MonotonicMs() override;  // virtual milliseconds since the start
    // Jumps ms ahead (nothing for ms <= 0), or to the first wake-up on the way.
    void SleepMs(int64_t ms) override;
    // A signal at atMs that ends a sleep there, as the real clock's sleep ends
    // on the wake-up of a signal handler.
    void WakeAt(int64_t atMs) { wakes_.push_back(atMs); }

    // For tests and the keyboard: move virtual time on, or learn how it went.
    void Advance(int64_t ms);
    int64_t NowMs() const { return nowMs_; }
    int sleeps = 0;  // calls of SleepMs

private:
    double startSeconds_;
    int64_t nowMs_ = 0;
    std::vector<int64_t> wakes_;
};

class ScriptedKeyboard : public Input {
public:
    explicit ScriptedKeyboard(VirtualClock& clock);

    // Terminal bytes (keys as the terminal sends them, e.g. "\x1b[A" for Up)
    // that arrive at virtual time atMs. Moments before an earlier one's are
    // moved to it, so the script stays in order; moments in the past arrive at once.
    void At(int64_t atMs, std::string bytes);
    // Bytes that arrive afterMs after the last scripted moment (or after now,
    // when that is later).
    void After(int64_t afterMs, std::string bytes);
    // Bytes that have arrived by now.
    void Type(std::string bytes) { At(clock_.NowMs(), std::move(bytes)); }
    // Bytes that arrive at atMs among those scripted already, as the
    // terminal's answers do.
    void Insert(int64_t atMs, std::string bytes);

    // All scripted bytes whose moment has come, in order.
    std::string ReadAvailable() override;
    // True at once when bytes are due; otherwise jumps the clock to the next
    // scripted moment (true) or by timeoutMs (false). Throws ScriptEnded as
    // described at the top of this file.
    bool WaitForInput(int64_t timeoutMs) override;

    int64_t NowMs() const { return clock_.NowMs(); }
    bool Finished() const { return script_.empty(); }  // every scripted byte has been read
    std::optional<int64_t> NextMomentMs() const;
    int waits = 0;  // calls of WaitForInput
    // How long past the last scripted byte a run may wait before it ends; the
    // default leaves room for the idle blanker and the pauses many times over.
    int64_t quietLimitMs = 3600 * 1000;

private:
    struct Arrival {
        int64_t atMs;
        std::string bytes;
    };
    VirtualClock& clock_;
    std::deque<Arrival> script_;
    int64_t lastMomentMs_ = 0;
};

// Records what the program sends; renders nothing. It may stand at the end
// of a slow line (PaceAt): what is written then waits in the line's output
// queue and leaves it at the line's pace on the clock's time.
class CapturingTerminal : public Terminal {
public:
    void Write(std::string_view bytes) override;
    TerminalSize Size() override;
    bool Utf8() override { return utf8; }
    TerminalProfile Profile() override { return profile; }
    void Release() override;
    void Acquire() override;
    bool TakeRepaintRequest() override;
    // Without PaceAt: every byte taken at once, the speed not known.
    size_t UnsentBytes() override;
    int BitsPerSecond() override { return bytesPerSecond_ * 10; }

    // Each Write's time on the clock goes into writeTimesMs (VirtualHost sets it).
    void TimeWritesBy(const VirtualClock& clock) { clock_ = &clock; }
    // A line of bytesPerSecond (10 bits a byte) on that clock's time.
    void PaceAt(int bytesPerSecond) { bytesPerSecond_ = bytesPerSecond; }
    // When the last byte written so far has left the line, in the clock's ms.
    double LineFreeAtMs() const { return lineFreeAtMs_; }

    // Answers every cursor position request (CSI 6n) the program writes by
    // scripting the report "CSI row;column R" on the keyboard, delayMs later.
    void AnswerCursorRequests(ScriptedKeyboard& keyboard, int row, int column, int64_t delayMs = 1);
    void StopAnsweringCursorRequests() { answerKeyboard_ = nullptr; }
    // From atMs of the clock's time on, the terminal reports `to` instead of
    // `size` (a later change over an earlier one).
    void SizeFrom(const VirtualClock& clock, int64_t atMs, TerminalSize to);

    TerminalSize size;        // 25 x 80 unless a test sets it
    bool utf8 = true;
    TerminalProfile profile{.kind = TerminalKind::Xterm, .drawing = {.erasePaints = true, .eraseCharacters = true}};
    std::string written;      // every byte written, in order
    std::vector<size_t> writeSizes;  // the length of each Write: one per flush
    std::vector<int64_t> writeTimesMs;  // the clock's time of each Write
    bool released = false;    // between Release and Acquire
    int releases = 0;
    int acquires = 0;
    int cursorRequests = 0;   // CSI 6n seen in the output
    bool repaintRequested = false;  // TakeRepaintRequest gives it once

private:
    struct SizeChange {
        int64_t atMs;
        TerminalSize to;
    };
    const VirtualClock* sizeClock_ = nullptr;
    const VirtualClock* clock_ = nullptr;
    int bytesPerSecond_ = 0;  // 0: no line
    double lineFreeAtMs_ = 0;
    std::vector<SizeChange> sizeChanges_;
    ScriptedKeyboard* answerKeyboard_ = nullptr;
    int answerRow_ = 1;
    int answerColumn_ = 1;
    int64_t answerDelayMs_ = 1;
};

// Host commands are not run: each line is recorded with the screen it was
// asked for, and `action` (when set) stands in for the command and gives its
// exit status; otherwise `status`. With `startError` none starts: each ends
// with that error instead.
class RecordingCommands : public CommandHost {
public:
    CommandEnd RunHostCommand(const std::string& commandLine, CommandScreen screen) override;
    std::vector<std::string> lines;
    std::vector<CommandScreen> screens;
    int status = 0;
    int startError = 0;
    std::function<int(const std::string&)> action;
};

// The four together, in the order they depend on one another.
struct VirtualHost {
    explicit VirtualHost(double startSecondsSinceMidnight = 12 * 3600.0);
    VirtualClock clock;
    ScriptedKeyboard keyboard;
    CapturingTerminal terminal;
    RecordingCommands commands;
    // Makes this the console's host (UseHost) and starts the console afresh
    // (ResetConsole), for tests of the console without the program. The host
    // must outlive its use.
    void Use();
    // Makes this the console's host alone, for a run of the program, which
    // starts the console afresh itself.
    void UseForRun();
    // The terminal takes another size at atMs, and the program's waits wake
    // then, as SIGWINCH wakes them: the wait for keys by an arrival of no
    // bytes, a sleep on the clock alone by a wake-up.
    void ResizeAt(int64_t atMs, TerminalSize to);
};

/*
 * Runs a console program on simulated time and input. One clock is shared by all parts: waits for
 * keys and sleeps push it forward, and arrivals, terminal sizes and line pacing are worked out by
 * comparing stored moments with it. Output flows into the terminal's records, and a cursor request
 * found there feeds an answer back into the keyboard's script. A resize touches the terminal, the
 * keyboard and the clock together, so that either kind of wait notices it.
 */
#include "support/virtual_host.h"

#include <algorithm>
#include <cmath>

#include "platform/terminal/console_reset.h"

namespace {

constexpr double SECONDS_PER_DAY = 86400.0;
constexpr std::string_view CURSOR_REQUEST = "\x1b[6n";

}  // namespace

VirtualClock::VirtualClock(double startSecondsSinceMidnight) : startSeconds_(startSecondsSinceMidnight) {}

double VirtualClock::LocalSecondsSinceMidnight() {
    // Whole hundredths, as the system clock reports them; counted in integers
    // so that the wrap at midnight is exact.
    const int64_t day = static_cast<int64_t>(SECONDS_PER_DAY) * 1000;
    // The second remainder keeps a negative start in range. From 86399.0 with 1500 ms gone,
    // 86400500 wraps to 500, which is reported as 0.5.
    const int64_t ms = ((static_cast<int64_t>(std::llround(startSeconds_ * 1000.0)) + nowMs_) % day + day) % day;
    return static_cast<double>(ms / 10) / 100.0;
}

int64_t VirtualClock::MonotonicMs() { return nowMs_; }

void VirtualClock::SleepMs(int64_t ms) {
    ++sleeps;
    // Each hit shortens ms, so the earliest wake-up wins in whatever order they were added: at
    // 100, a sleep of 500 with wake-ups at 400 and 250 shrinks to 300, then 150. Wake-ups at or
    // before now no longer count, so the next sleep gets past them.
    for (int64_t wake : wakes_)
        if (wake > nowMs_ && wake < nowMs_ + ms) ms = wake - nowMs_;
    Advance(ms);
}

void VirtualClock::Advance(int64_t ms) {
    if (ms > 0) nowMs_ += ms;
}

ScriptedKeyboard::ScriptedKeyboard(VirtualClock& clock) : clock_(clock) {}

void ScriptedKeyboard::At(int64_t atMs, std::string bytes) {
    atMs = std::max(atMs, lastMomentMs_);
    lastMomentMs_ = atMs;
    script_.push_back(Arrival{atMs, std::move(bytes)});
}

void ScriptedKeyboard::Insert(int64_t atMs, std::string bytes) {
    // Searching for a strictly later moment puts the new bytes behind those already scripted for
    // the same moment and keeps the script sorted, which the readers of its front rely on.
    auto later = std::find_if(script_.begin(), script_.end(), [&](const Arrival& a) { return a.atMs > atMs; });
    script_.insert(later, Arrival{atMs, std::move(bytes)});
    lastMomentMs_ = std::max(lastMomentMs_, atMs);
}

void ScriptedKeyboard::After(int64_t afterMs, std::string bytes) {
    At(std::max(lastMomentMs_, clock_.NowMs()) + std::max<int64_t>(afterMs, 0), std::move(bytes));
}

std::string ScriptedKeyboard::ReadAvailable() {
    std::string bytes;
    while (!script_.empty() && script_.front().atMs <= clock_.NowMs()) {
        bytes += script_.front().bytes;
        script_.pop_front();
    }
    return bytes;
}

bool ScriptedKeyboard::WaitForInput(int64_t timeoutMs) {
    ++waits;
    const int64_t now = clock_.NowMs();
    if (script_.empty()) {
        // Checked before the clock moves. With the last moment at 500 and a limit of 3600000, a
        // wait ending at 3600500 still times out normally; one millisecond more throws.
        if (timeoutMs < 0 || now + timeoutMs > lastMomentMs_ + quietLimitMs) throw ScriptEnded();
        clock_.Advance(timeoutMs);
        return false;
    }
    const int64_t next = script_.front().atMs;
    if (next <= now) return true;
    // An arrival exactly at the end of the timeout counts as input, not as a timeout.
    if (timeoutMs < 0 || next - now <= timeoutMs) {
        clock_.Advance(next - now);
        return true;
    }
    clock_.Advance(timeoutMs);
    return false;
}

std::optional<int64_t> ScriptedKeyboard::NextMomentMs() const {
    if (script_.empty()) return std::nullopt;
    return script_.front().atMs;
}

void CapturingTerminal::Write(std::string_view bytes) {
    written.append(bytes);
    writeSizes.push_back(bytes.size());
    if (clock_ != nullptr) writeTimesMs.push_back(clock_->NowMs());
    if (clock_ != nullptr && bytesPerSecond_ > 0) {
        const double now = static_cast<double>(clock_->NowMs());
        // A busy line queues new bytes behind the old ones, an idle one starts now. At 960 bytes a
        // second, 96 bytes take 100 ms.
        lineFreeAtMs_ = std::max(lineFreeAtMs_, now) + static_cast<double>(bytes.size()) * 1000.0 / bytesPerSecond_;
    }
    for (size_t at = bytes.find(CURSOR_REQUEST); at != std::string_view::npos;
         at = bytes.find(CURSOR_REQUEST, at + 1)) {
        ++cursorRequests;
        // Insert lets the answer overtake keys scripted for later; At would hold it back until the
        // last scripted moment.
        if (answerKeyboard_ != nullptr)
            answerKeyboard_->Insert(answerKeyboard_->NowMs() + answerDelayMs_,
                                    "\x1b[" + std::to_string(answerRow_) + ";" + std::to_string(answerColumn_) + "R");
    }
}

size_t CapturingTerminal::UnsentBytes() {
    if (clock_ == nullptr || bytesPerSecond_ <= 0) return 0;
    const double left = lineFreeAtMs_ - static_cast<double>(clock_->NowMs());
    // Rounding up counts a byte that is still partly on the line as unsent.
    return left <= 0 ? 0 : static_cast<size_t>(std::ceil(left * bytesPerSecond_ / 1000.0));
}

TerminalSize CapturingTerminal::Size() {
    TerminalSize now = size;
    // The changes are sorted by time, so the last one that is due wins.
    for (const SizeChange& change : sizeChanges_)
        if (change.atMs <= sizeClock_->NowMs()) now = change.to;
    return now;
}

void CapturingTerminal::SizeFrom(const VirtualClock& clock, int64_t atMs, TerminalSize to) {
    sizeClock_ = &clock;
    auto later = std::find_if(sizeChanges_.begin(), sizeChanges_.end(),
                              [&](const SizeChange& change) { return change.atMs > atMs; });
    sizeChanges_.insert(later, SizeChange{atMs, to});
}

void CapturingTerminal::Release() {
    released = true;
    ++releases;
}

void CapturingTerminal::Acquire() {
    released = false;
    ++acquires;
}

bool CapturingTerminal::TakeRepaintRequest() {
    const bool requested = repaintRequested;
    repaintRequested = false;
    return requested;
}

void CapturingTerminal::AnswerCursorRequests(ScriptedKeyboard& keyboard, int row, int column, int64_t delayMs) {
    // Only the address is kept, so the keyboard must outlive the answering.
    answerKeyboard_ = &keyboard;
    answerRow_ = row;
    answerColumn_ = column;
    answerDelayMs_ = delayMs;
}

CommandEnd RecordingCommands::RunHostCommand(const std::string& commandLine, CommandScreen screen) {
    lines.push_back(commandLine);
    screens.push_back(screen);
    // A failed start is still recorded above, but the action is not called.
    if (startError != 0) return CommandEnd{0, startError};
    return CommandEnd{action ? action(commandLine) : status, 0};
}

VirtualHost::VirtualHost(double startSecondsSinceMidnight) : clock(startSecondsSinceMidnight), keyboard(clock) {
    terminal.TimeWritesBy(clock);
}

void VirtualHost::Use() {
    UseForRun();
    ResetConsole();
}

void VirtualHost::UseForRun() { UseHost(Host{&terminal, &keyboard, &clock, &commands}); }

void VirtualHost::ResizeAt(int64_t atMs, TerminalSize to) {
    terminal.SizeFrom(clock, atMs, to);
    // The empty arrival makes WaitForInput return true at atMs although ReadAvailable may then
    // give no bytes. It also counts as a scripted moment, so a following After is measured from it
    // if it is the latest.
    keyboard.Insert(atMs, "");
    clock.WakeAt(atMs);
}

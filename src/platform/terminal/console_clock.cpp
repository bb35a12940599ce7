// The time of day, the random numbers, and the idle waits on the clock.
#include "platform/terminal/console_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/host.h"
#include "platform/terminal/console_state.h"
#include "platform/terminal/key_queue.h"
#include "platform/terminal/screen_flush.h"

namespace {

constexpr double SECONDS_PER_DAY = DAY_CENTISECONDS / 100.0;

int64_t MsUntil(double fromSeconds, double toSeconds) {
    return std::max<int64_t>(static_cast<int64_t>(std::ceil((toSeconds - fromSeconds) * 1000.0)), 1);
}

// Whether a wait that began at startSeconds is over: the clock reached the
// deadline, or fell back at midnight.
bool WaitIsOver(float startSeconds, float untilSeconds, float nowSeconds) {
    return nowSeconds >= untilSeconds || nowSeconds < startSeconds;
}

// The longest sleep that still wakes at the deadline and at midnight.
int64_t MsUntilClockMatters(float untilSeconds, float nowSeconds) {
    return std::min(MsUntil(nowSeconds, untilSeconds), MsUntil(nowSeconds, SECONDS_PER_DAY));
}

}  // namespace

float SecondsSinceMidnight() {
    const Host& host = CurrentHost();
    if (host.clock == nullptr) return 0.0f;
    const double seconds = std::floor(host.clock->LocalSecondsSinceMidnight() * 100.0 + 1e-6) / 100.0;
    return static_cast<float>(std::clamp(seconds, 0.0, SECONDS_PER_DAY - 0.01));
}

float RandomUnit() {
    uint64_t& state = Console().randomState;
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<float>(state >> 40) / static_cast<float>(1 << 24);
}

// The reader found nothing before it came here: the input is looked at after
// each wake, and the screen sent before each sleep.
void WaitForKey(float untilSeconds) {
    const float start = SecondsSinceMidnight();
    for (;;) {
        if (!Console().inputs.empty()) return;
        const float now = SecondsSinceMidnight();
        if (WaitIsOver(start, untilSeconds, now)) return;
        const int64_t frameMs = FlushBeforeKeyWait();
        CurrentHost().input->WaitForInput(
            Shorter(Shorter(MsUntilClockMatters(untilSeconds, now), MsUntilDecision()), frameMs));
        GatherInput();
    }
}

void WaitOnClock(float untilSeconds) {
    const float start = SecondsSinceMidnight();
    for (;;) {
        FlushScreen();
        const float now = SecondsSinceMidnight();
        if (WaitIsOver(start, untilSeconds, now)) return;
        CurrentHost().clock->SleepMs(MsUntilClockMatters(untilSeconds, now));
    }
}

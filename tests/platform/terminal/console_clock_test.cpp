// The console's clock: the time of day in hundredths, the idle waits and what
// ends each, and the random numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "platform/terminal/console_clock.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/console_reset.h"
#include "platform/terminal/keyboard.h"
#include "support/keys.h"

namespace {

class ConsoleClock : public ConsoleFixture {};

TEST_F(ConsoleClock, SecondsSinceMidnightInHundredths) {
    // This host replaces the fixture's own one, which SetUp has already put in use, because the
    // test needs a start other than the default.
    VirtualHost late(3723.456);
    late.Use();
    // Hundredths are cut, not rounded: 3723.456 gives 3723.45, where rounding would give 3723.46.
    // After 1234 ms more the time is 3724.690.
    EXPECT_FLOAT_EQ(SecondsSinceMidnight(), 3723.45f);
    late.clock.Advance(1234);
    EXPECT_FLOAT_EQ(SecondsSinceMidnight(), 3724.69f);
}

// What ends a wait: its deadline, midnight (the clock falls back) or, for
// WaitForKey alone, a key.
enum class Woken { Deadline, Midnight, Key };

struct WaitCase {
    const char* name;
    double startSeconds;
    bool onClockAlone;     // WaitOnClock; otherwise WaitForKey
    int64_t keyAtMs;       // -1: no key
    std::string key;
    float waitSeconds;     // the deadline, from the start
    Woken woken;
    int64_t wokenAtMs;
    std::string keyAfter;  // what ReadKey gives after the wait
    // The default sets no real limit. A case gives a number only where it must prove that the wait
    // slept instead of polling.
    int keyboardWaitsAtMost = INT_MAX;
};

// wokenAtMs counts from the start of the host, not from midnight. A start at 86399.0 is 1000 ms
// before midnight at 86400, so the deadline of 86429 never comes and the wait must end at 1000.
const WaitCase WAIT_CASES[] = {
    {"WaitForKey wakes at the deadline, slept, did not poll", 0, false, -1, "", 30, Woken::Deadline, 30000, "", 2},
    {"WaitForKey wakes at a key", 0, false, 1500, "k", 30, Woken::Key, 1500, "k"},
    {"WaitForKey returns at once when a key is waiting", 0, false, 0, "k", 30, Woken::Key, 0, "k"},
    {"WaitForKey wakes when the Esc is decided", 0, false, 0, keys::Esc, 30, Woken::Key, 30, "\x1b"},
    {"WaitForKey wakes at midnight", 86399.0, false, -1, "", 30, Woken::Midnight, 1000, ""},
    {"WaitOnClock wakes at the deadline and leaves keys waiting", 0, true, 500, "k", 2, Woken::Deadline, 2000, "k",
     0},
    {"WaitOnClock wakes at midnight", 86399.5, true, -1, "", 2, Woken::Midnight, 500, ""},
};

TEST(ConsoleClockWaits, WakeAtWhatEndsThem) {
    for (const WaitCase& c : WAIT_CASES) {
        VirtualHost host(c.startSeconds);
        host.Use();
        if (c.keyAtMs >= 0) host.keyboard.At(c.keyAtMs, c.key);
        const float start = SecondsSinceMidnight();
        if (c.onClockAlone) {
            WaitOnClock(start + c.waitSeconds);
        } else {
            WaitForKey(start + c.waitSeconds);
        }
        EXPECT_EQ(host.clock.NowMs(), c.wokenAtMs) << c.name;
        if (c.woken == Woken::Deadline) {
            EXPECT_GE(SecondsSinceMidnight(), start + c.waitSeconds) << c.name;
        } else if (c.woken == Woken::Midnight) {
            // After midnight the time of day starts again near 0, so a value below 1 shows that
            // the clock fell back and the deadline was not reached.
            EXPECT_LT(SecondsSinceMidnight(), 1.0f) << c.name;
        }
        EXPECT_LE(host.keyboard.waits, c.keyboardWaitsAtMost) << c.name;
        // Both waits leave the key in the buffer: WaitForKey wakes at it without taking it, and
        // WaitOnClock lets it lie until its deadline.
        EXPECT_EQ(ReadKey(), c.keyAfter) << c.name;
    }
}

TEST_F(ConsoleClock, WaitsSendTheScreenFirst) {
    WriteText("hello");
    WaitOnClock(SecondsSinceMidnight() + 1);
    // Nothing here flushes the screen by name, so the text can have reached the terminal only
    // through the wait.
    EXPECT_NE(host.terminal.written.find("hello"), std::string::npos);
    host.terminal.written.clear();
    WriteText("world");
    WaitForKey(SecondsSinceMidnight() + 1);
    EXPECT_NE(host.terminal.written.find("world"), std::string::npos);
}

TEST_F(ConsoleClock, RandomUnitIsTheSameSequenceEveryRunWithinZeroToOne) {
    std::vector<float> first;
    for (int i = 0; i < 1000; ++i) first.push_back(RandomUnit());
    // The reset starts the sequence again, so the second thousand must equal the first exactly,
    // float for float.
    ResetConsole();
    for (int i = 0; i < 1000; ++i) {
        const float value = RandomUnit();
        ASSERT_EQ(value, first[i]) << i;
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
    }
    // Not a constant, and spread over the range.
    float low = 1, high = 0;
    for (float value : first) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // Of 1000 evenly spread values about 10 fall below 0.01 and about 10 above 0.99. As the
    // sequence is fixed, this cannot pass in one run and fail in the next.
    EXPECT_LT(low, 0.01f);
    EXPECT_GT(high, 0.99f);
}

}  // namespace

// The console's clock: the time of day, the random numbers, and the idle waits.
#pragma once

#include <cmath>

float SecondsSinceMidnight();

// Clock readings in whole hundredths. The clock reports hundredths as a
// single-precision number of seconds; comparing hundredths keeps "exactly 30
// seconds" exact at any time of day, where the float difference may not be.
constexpr long DAY_CENTISECONDS = 86400L * 100;
inline long Centiseconds(float seconds) { return std::lround(static_cast<double>(seconds) * 100.0); }
inline float SecondsFromCentiseconds(long centiseconds) { return static_cast<float>(centiseconds / 100.0); }

float RandomUnit();

// The idle waits. Both send the screen's changes first (the wait for a key
// holds them back while the terminal has not taken the last ones, see
// FlushBeforeKeyWait) and cost nothing while they sleep.
// Until a key (or a mouse report) is waiting, the clock reads `untilSeconds` or later, or the clock
// falls back at midnight; at once when a key is waiting already.
void WaitForKey(float untilSeconds);
// On the clock alone, until it reads `untilSeconds` or later or falls back at
// midnight; typed keys stay waiting.
void WaitOnClock(float untilSeconds);

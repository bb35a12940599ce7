// The console's clock: the time of day, the random numbers, and the idle waits.
#pragma once

float SecondsSinceMidnight();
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

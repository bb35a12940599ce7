// When the screen model reaches the terminal: where the program waits, and
// nowhere else. A flush with nothing to send costs no system call.
#pragma once

#include <cstddef>
#include <cstdint>

// Sends the screen's changes to the terminal now: before a pause, a host
// command and the end, which must leave nothing unsent.
void FlushScreen();
// The same, for a wait on the keyboard, unless the terminal has not yet taken
// what was sent before (a slow line): then the changes wait, the keys typed
// meanwhile act on the screen, and the next frame carries only the screen as
// it then is. The result is how long the wait may sleep before it looks again
// (-1: no limit), so that the changes go out once the terminal has taken the rest.
int64_t FlushBeforeKeyWait();

// On a line that queues output, a key may be the first of several on their
// way: a wait's changes go out once the keyboard has been quiet for the time
// that QUIET_KEYS keys of KEY_BYTES take on that line, but never more than
// LONGEST_HOLD_MS after the wait first held them back.
inline constexpr int64_t QUIET_KEYS = 2;
inline constexpr int64_t KEY_BYTES = 3;
inline constexpr int64_t LONGEST_HOLD_MS = 50;
// A frame this large shows whether the line queues output: it takes a line
// of a megabit and less some milliseconds.
inline constexpr size_t LINE_TEST_BYTES = 256;
int64_t MsOfQuietKeys(int bitsPerSecond);

// How long to wait before looking again whether the terminal has taken
// `unsent` bytes: their time on a line of that speed (10 bits a byte), or
// UNKNOWN_LINE_LOOK_MS where the speed is not known. A line that took nothing
// since the last look (stopped by flow control) is looked at half as often
// each time, down to once a second.
inline constexpr int64_t UNKNOWN_LINE_LOOK_MS = 10;
inline constexpr int64_t LONGEST_LOOK_MS = 1000;
int64_t MsUntilSent(size_t unsent, int bitsPerSecond, size_t unsentAtLastLook, int64_t lastWaitMs);

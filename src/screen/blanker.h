// The screen blanker: a nearly empty screen with one short text at a random
// place, a new one every second, until a key is pressed.
#pragma once

// Returns after a key, which it takes and drops; the caller repaints.
void ScreenBlanker();

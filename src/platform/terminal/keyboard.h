// The keyboard and the mouse, as the rest of the program reads them.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/console_event.h"

// Never waits: "" when no key is waiting, one character, or character 0 and a scan code.
// The reads send nothing to the terminal; the wait that follows an empty one
// does (WaitForKey).
std::string ReadKey();
// Whether Ctrl+C has been typed (Ctrl+Break on DOS): that key is taken, the
// other keys stay waiting. Never waits.
bool TakeBreakKey();
// What has come from the keyboard or the mouse, in the order it came; never
// waits. Both empty when nothing is waiting. Mouse reports are there only
// while they are asked for (ReportMouse, platform/terminal/mouse.h).
//
// While the terminal is too small and shows its notice instead of the screen,
// every read gives nothing of what is typed or clicked: nothing acts on what
// the user cannot see.
ConsoleEvent ReadInput();
// ReadInput for the list, whose Esc still leaves while the notice stands: it
// is how a user gets out.
ConsoleEvent ReadListInput();

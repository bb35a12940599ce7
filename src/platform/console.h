// The program's console: the one screen, the keyboard and the clock, as the
// rest of the program sees them. Output reaches the terminal only when the
// program is about to wait.
#pragma once

#include <optional>
#include <string>

#include "platform/screen_model.h"

ScreenModel& TheScreen();

void ClearScreen();
void SetColor(std::optional<int> foreground, std::optional<int> background = std::nullopt);
void MoveCursor(int row, int column);
int CursorRow();
int CursorColumn();
void WriteText(const std::string& text);
void WriteLine(const std::string& text);

// Never waits: "" when no key is waiting, one character, or character 0 and a scan code.
std::string ReadKey();
// Whether Ctrl+C has been typed (Ctrl+Break on DOS): that key is taken, the
// other keys stay waiting. Never waits.
bool TakeBreakKey();
// The edited input line, echoed at the cursor; a line end after it.
std::string ReadLine(const std::string& prompt);

float SecondsSinceMidnight();
float RandomUnit();

// The idle waits. Both send the screen's changes first and cost nothing while they sleep.
// Until a key is waiting, the clock reads `untilSeconds` or later, or the clock
// falls back at midnight; at once when a key is waiting already.
void WaitForKey(float untilSeconds);
// On the clock alone, until it reads `untilSeconds` or later or falls back at
// midnight; typed keys stay waiting.
void WaitOnClock(float untilSeconds);

// Sends the screen's changes to the terminal now.
void FlushScreen();

// Around a host command: give the terminal back as it was found (cooked mode,
// the modes reset, cursor shown, key modes off, cursor where the console's is),
// with the console's scrolling rows as its scroll region while the command
// runs; then take it again (raw mode, key modes, the cursor read back into the
// model, then whatever modes the command left reset, the renderer's knowledge
// of the screen dropped). True when the console is on the terminal and the
// command gets the scroll region.
bool HandTerminalToCommand();
void TakeTerminalBack();
// At the program's end: the screen sent, the terminal as it was found, its
// cursor where the console's is.
void HandTerminalOverAtTheEnd();

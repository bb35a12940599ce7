// The program's console: the one screen, the keyboard and the clock, as the
// rest of the program sees them. Output reaches the terminal only when the
// program is about to wait.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen_model.h"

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
// What has come from the keyboard or the mouse, in the order it came; never
// waits. Both empty when nothing is waiting. Mouse reports are there only
// while they are asked for (ReportMouse).
struct ConsoleEvent {
    std::string key;                 // as ReadKey gives it
    std::optional<MouseEvent> mouse;
    int64_t atMs = 0;                // when a mouse report came, on the program's monotonic clock
};
ConsoleEvent ReadInput();
// Mouse reports while `on`, unless the mouse is not allowed: the request (or
// its end) goes out with the next output. Reports waiting are dropped when
// they are no longer asked for. A hand-over of the terminal turns reporting
// off on the terminal; the next output after taking it back asks again.
void ReportMouse(bool on);
// --no-mouse: reporting is never asked for. Allowed when the console starts.
void AllowMouse(bool allowed);

// The edited input line, echoed at the cursor; a line end after it.
std::string ReadLine(const std::string& prompt);

float SecondsSinceMidnight();
float RandomUnit();

// The idle waits. Both send the screen's changes first and cost nothing while they sleep.
// Until a key (or a mouse report) is waiting, the clock reads `untilSeconds` or later, or the clock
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

// The console as at program start: a blank screen in 7 on 0 with the cursor
// at row 1, column 1, nothing known of the terminal, no keys waiting, the
// random sequence from its start. For runs of the program one after another.
void ResetConsole();

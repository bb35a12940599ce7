// The console's one screen and the output operations on it, as the rest of
// the program sees them. Output reaches the terminal only when the program is
// about to wait.
#pragma once

#include <optional>
#include <string>

#include "platform/terminal/screen_model.h"

ScreenModel& TheScreen();

void ClearScreen();
void SetColor(std::optional<int> foreground, std::optional<int> background = std::nullopt);
void MoveCursor(int row, int column);
int CursorRow();
int CursorColumn();
void WriteText(const std::string& text);
void WriteLine(const std::string& text);
// --cursor: the terminal's cursor stands visible at the console's cursor
// whenever the program waits, not only while a line is typed, so that screen
// readers and braille displays can follow it. Set when the console starts.
void KeepCursorShown(bool kept);
bool CursorKeptShown();
// WriteText with control characters drawn as their symbols, never obeyed.
void WriteSymbols(const std::string& text);

// The console's output operations on its one screen. Nothing here reaches the
// terminal; the renderer sends the screen when the program is about to wait.
#include "platform/terminal/console_output.h"

#include "platform/terminal/console_state.h"

ScreenModel& TheScreen() { return Console().screen; }

void ClearScreen() { ClearScreen(TheScreen()); }

void SetColor(std::optional<int> foreground, std::optional<int> background) {
    SetColor(TheScreen(), foreground, background);
}

void MoveCursor(int row, int column) { MoveCursor(TheScreen(), row, column); }

int CursorRow() { return CursorRow(TheScreen()); }

int CursorColumn() { return CursorColumn(TheScreen()); }

void WriteText(const std::string& text) { WriteText(TheScreen(), text); }

void WriteLine(const std::string& text) { WriteLine(TheScreen(), text); }

void KeepCursorShown(bool kept) { Console().cursorKept = kept; }

bool CursorKeptShown() { return Console().cursorKept; }

void WriteSymbols(const std::string& text) { WriteSymbols(TheScreen(), text); }

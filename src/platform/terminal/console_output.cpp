// The console's output operations on its one screen. Nothing here reaches the
// terminal; the renderer sends the screen when the program is about to wait.
#include "platform/terminal/console_output.h"

#include "platform/terminal/console_state.h"
#include "platform/terminal/command_cursor.h"

ScreenModel& TheScreen() { return Console().screen; }

// After a command, what places the cursor itself needs no answer from the
// terminal; what reads it or writes at it does (ReadCursorBack).
void ClearScreen() {
    CursorPlacedAnew();
    ClearScreen(TheScreen());
}

void SetColor(std::optional<int> foreground, std::optional<int> background) {
    SetColor(TheScreen(), foreground, background);
}

void MoveCursor(int row, int column) {
    MoveCursor(TheScreen(), row, column);
    CursorPlacedAnew();
}

int CursorRow() {
    ReadCursorBack();
    return CursorRow(TheScreen());
}

int CursorColumn() {
    ReadCursorBack();
    return CursorColumn(TheScreen());
}

void WriteText(const std::string& text) {
    ReadCursorBack();
    WriteText(TheScreen(), text);
}

void WriteLine(const std::string& text) {
    ReadCursorBack();
    WriteLine(TheScreen(), text);
}

void KeepCursorShown(bool kept) { Console().cursorKept = kept; }

bool CursorKeptShown() { return Console().cursorKept; }

void WriteSymbols(const std::string& text) {
    ReadCursorBack();
    WriteSymbols(TheScreen(), text);
}

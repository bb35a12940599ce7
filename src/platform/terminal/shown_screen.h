// What the terminal shows, as far as the renderer knows it: the shadow it
// compares the screen model with, kept up by every byte the renderer sends.
#pragma once

#include <optional>

#include "platform/terminal/screen_model.h"

struct ShownScreen {
    Cell shown[SCREEN_ROWS][SCREEN_COLUMNS];
    bool known[SCREEN_ROWS][SCREEN_COLUMNS] = {};  // false: a command or nothing drew there yet
    int cursorRow = 0;  // the terminal's cursor, 0 when not known
    int cursorColumn = 0;
    std::optional<Attribute> pen;       // the colours in force on the terminal, when known
    std::optional<bool> cursorVisible;  // when known
    bool wipe = false;  // set by ForceRepaint: the whole terminal is cleared first
};

// After a host command: nothing of the screen is known; cells the program writes
// afterwards are sent, the rest keeps what the command left.
void ForgetScreen(ShownScreen& shown);
// After a resize or a stop: the next render clears the terminal and draws the
// whole screen again.
void ForceRepaint(ShownScreen& shown);

// Whether every cell of rows 1..rows is known.
bool AllKnown(const ShownScreen& shown, int rows);
// A cell written: the terminal shows it, and its cursor moved on. After column
// 80 the cursor waits at the edge or stands beyond it, depending on the
// terminal's width: only its row is sure.
void ShowWritten(ShownScreen& shown, int row, int column, const Cell& cell);
// The whole screen erased, every cell showing `erased`.
void ShowCleared(ShownScreen& shown, const Cell& erased);
// Rows 1..24 moved up by `count` (at most 24), the new ones showing `erased`.
void ShowScrolled(ShownScreen& shown, int count, const Cell& erased);

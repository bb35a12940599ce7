// The characters of the screen model as text, for expectations and for
// messages that show the region at fault.
#pragma once

#include <string>

#include "platform/terminal/console_output.h"
#include "platform/terminal/screen_model.h"

inline const Cell& CellAt(const ScreenModel& screen, int row, int column) { return screen.cells[row - 1][column - 1]; }
inline const Cell& CellAt(int row, int column) { return CellAt(TheScreen(), row, column); }

// Columns from..to of one row.
inline std::string RowText(const ScreenModel& screen, int row, int from = 1, int to = SCREEN_COLUMNS) {
    std::string text;
    for (int column = from; column <= to; ++column) text += static_cast<char>(CellAt(screen, row, column).character);
    return text;
}
inline std::string RowText(int row, int from = 1, int to = SCREEN_COLUMNS) { return RowText(TheScreen(), row, from, to); }

inline std::string Blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }

/*
 * Keeps the record of the terminal's cells, each with a flag saying whether its content is known.
 * Writes, clears and scrolls update cells and flags together, while forgetting drops the flags,
 * cursor, pen and visibility.
 */
#include "platform/terminal/shown_screen.h"

#include <algorithm>

void ForgetScreen(ShownScreen& shown) {
    // The old cells stay in `shown` but mean nothing while their flag is false.
    for (auto& row : shown.known) std::fill(std::begin(row), std::end(row), false);
    shown.cursorRow = 0;
    shown.cursorColumn = 0;
    shown.pen.reset();
    shown.cursorVisible.reset();
}

void ForceRepaint(ShownScreen& shown) {
    ForgetScreen(shown);
    shown.wipe = true;
}

bool AllKnown(const ShownScreen& shown, int rows) {
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            if (!shown.known[row][column]) return false;
    return true;
}

void ShowWritten(ShownScreen& shown, int row, int column, const Cell& cell) {
    shown.shown[row - 1][column - 1] = cell;
    shown.known[row - 1][column - 1] = true;
    // Leaves cursorRow alone, so it must already hold this row.
    shown.cursorColumn = column == SCREEN_COLUMNS ? 0 : column + 1;
}

void ShowCleared(ShownScreen& shown, const Cell& erased) {
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            shown.shown[row][column] = erased;
            shown.known[row][column] = true;
        }
}

void ShowScrolled(ShownScreen& shown, int count, const Cell& erased) {
    for (int row = 0; row < SCROLL_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            // With count 3, index 20 takes index 23, and 21 to 23 become erased. Sources lie below
            // their targets, so going down reads each before it is overwritten; unknown cells stay
            // unknown as they move.
            if (row + count < SCROLL_ROWS) {
                shown.shown[row][column] = shown.shown[row + count][column];
                shown.known[row][column] = shown.known[row + count][column];
            } else {
                shown.shown[row][column] = erased;
                shown.known[row][column] = true;
            }
        }
}

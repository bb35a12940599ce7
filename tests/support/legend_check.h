// The key legend of the menu screen, as its texts and colours give them.
#pragma once

#include <string>

#include "support/screen_check.h"

// Rows 22 to 25; `colorBefore` is the colour the legend was drawn after
// (12 as the list leaves it), which its first and last blanks keep.
inline void ExpectLegend(int colorBefore) {
    ExpectRow(22, {{1, " ", colorBefore}, {2, "<", 7}, {3, "Arrows Keys", 11}, {14, "> ", 7}, {16, "= ", 6},
                   {18, "Move selection line" + Blanks(13), 3}, {50, "   ", 6}, {53, "Name Color-Code chart:", 2}});
    ExpectRow(23, {{1, Blanks(7), 2}, {8, "<", 7}, {9, "Enter", 11}, {14, "> ", 7}, {16, "= ", 6},
                   {18, "Select and run an item" + Blanks(10), 3}, {50, "  " + std::string(24, '-'), 6}});
    ExpectRow(24, {{1, "<", 7}, {2, "Ctrl", 11}, {6, ">", 7}, {7, "+", 6}, {8, "<", 7}, {9, "Enter", 11},
                   {14, "> ", 7}, {16, "= ", 6}, {18, "Edit an item" + Blanks(20), 3}, {50, "  ", 6},
                   {52, "`1 ", 1}, {55, "`2 ", 2}, {58, "`3 ", 3}, {61, "`4 ", 4}, {64, "`5 ", 5}, {67, "`6 ", 6},
                   {70, "`7 ", 7}, {73, "`8", 8}});
    ExpectRow(25, {{1, Blanks(9), 8}, {10, "<", 7}, {11, "Esc", 11}, {14, "> ", 7}, {16, "= ", 6},
                   {18, "Cancel and exit" + Blanks(17), 3}, {50, "  ", 6}, {52, "`9 ", 9}, {55, "`0 ", 10},
                   {58, "`! ", 11}, {61, "`@ ", 12}, {64, "`# ", 13}, {67, "`$ ", 14}, {70, "`%", 15},
                   {72, Blanks(7), colorBefore}});
}

// The list window: up to 17 entries from TopEntry, each with its number and
// the first 23 visible characters of its name, in the name's own colours.
#pragma once

#include <optional>
#include <string>

#include "screen/list_layout.h"

// Where the window stands: the entry on its first row. A run starts at 1;
// only the selection loop moves it, and a new cycle keeps it, so the list
// comes back as it was left.
struct ListWindow {
    int TopEntry = 1;
};
extern ListWindow TheListWindow;

// The screen row of window row 1..LIST_ROWS, and back: the window row that a
// screen cell lies on, if it lies on the window (the thumb's column is not).
int ScreenRowOf(int windowRow);
std::optional<int> WindowRowAt(int screenRow, int screenColumn);

// The entry number, a full stop, and a blank when that makes fewer than
// three characters: "7. ", "42.".
std::string NumberText(int entry);

// One row in its normal colours: the number text, then the name fitted to 23
// visible characters (its codes do not count).
void DrawListRow(int screenRow, int entry, const std::string& name);
// Every row of the window that TopEntry gives; nothing else is touched.
void DrawMenuList();

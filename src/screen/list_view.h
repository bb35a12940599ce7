// The list window: up to 17 entries from TopEntry, each with its number and
// the first 23 visible characters of its name, in the name's own colours.
#pragma once

#include <string>

constexpr int LIST_ROWS = 17;
constexpr int NAME_WIDTH = 23;

// The entry number, a full stop, and a blank when that makes fewer than
// three characters: "7. ", "42.".
std::string NumberText(int entry);

// One row in its normal colours: the number text, then the name fitted to 23
// visible characters (its codes do not count).
void DrawListRow(int screenRow, int entry, const std::string& name);
// Every row of the window that TopEntry gives; nothing else is touched.
void DrawMenuList();

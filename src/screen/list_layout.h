// The list window's layout, for the list view and the selection loop: where
// its rows stand, how many there are, their colours, and the scroll thumb's
// column. Never changed.
#pragma once

#include "store/menu_store.h"

constexpr int ListColumn = 51;            // column in which every list row begins
constexpr int ListRowOffset = 2;          // window row k is screen row ListRowOffset + k
constexpr int NumberColor = 4;            // the entry number, on background 0
constexpr int NameColor = 12;             // the colour a name starts in, on background 0
constexpr int LastEntry = MENU_CAPACITY;  // the highest entry the window shows

constexpr int LIST_ROWS = 17;
// A row of the window is as wide as the bar: the number text and the name.
constexpr int NUMBER_WIDTH = 3;
constexpr int LIST_WIDTH = NUMBER_WIDTH + NAME_WIDTH;
constexpr int NAME_COLUMN = ListColumn + NUMBER_WIDTH;
// The highest TopEntry: the window then ends with the last entry.
constexpr int MAX_TOP_ENTRY = LastEntry - LIST_ROWS + 1;
// The thumb runs one blank column to the right of the window.
constexpr int THUMB_COLUMN = ListColumn + LIST_WIDTH + 1;

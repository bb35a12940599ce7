// The menu screen drawn whole over whatever was shown: the background picture
// first, then the list and the legend over it. The selection loop draws the
// bar afterwards.
#pragma once

void RebuildMenuScreen();

// Enter and Ctrl+Enter act only on what the list shows. When MENU.ZEL has
// changed since it was loaded (an --import, another menu's save), the menu is
// loaded again and the screen rebuilt, the bar staying on the same entry
// number; false when that entry changed with it: the key then does nothing
// more, and the user sees what it would act on.
bool ListStillShows(int entry);
// The same, and false with the read-only notice where MENU.ZEL may not be
// written, so that no edit could be saved.
bool ReadyToEdit(int entry);

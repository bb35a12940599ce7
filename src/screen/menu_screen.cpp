/*
 * Redraws the menu screen and, before a key acts on an entry, makes sure the menu file still holds
 * what the list shows.
 */
#include "screen/menu_screen.h"

#include "core/background.h"
#include "screen/legend.h"
#include "screen/list_view.h"
#include "store/menu_store.h"

void RebuildMenuScreen() {
    ShowBackground();
    DrawMenuList();
    DrawLegend();
}

bool ListStillShows(int entry) {
    if (!MenuFileChanged()) return true;
    // A copy, since LoadMenu replaces the whole table.
    const MenuEntry shown = MenuTable[entry];
    LoadMenu();
    RebuildMenuScreen();
    return MenuTable[entry] == shown;
}

bool ReadyToEdit(int entry) {
    if (!ListStillShows(entry)) return false;
    if (!MenuFileReadOnly()) return true;
    ShowReadOnlyNotice();
    return false;
}

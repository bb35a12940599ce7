/*
 * Puts the menu screen together from its three painters, bottom layer first.
 */
#include "screen/menu_screen.h"

#include "core/background.h"
#include "screen/legend.h"
#include "screen/list_view.h"

void RebuildMenuScreen() {
    ShowBackground();
    DrawMenuList();
    DrawLegend();
}

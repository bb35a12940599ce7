/*
 * Repeats load, draw, select and edit until the user leaves; loading afresh on each pass makes the
 * screen follow what the menu file holds after an edit.
 */
#include "core/menu_cycle.h"

#include <string>

#include "core/program_end.h"
#include "editor/item_editor.h"
#include "platform/terminal/console_output.h"
#include "render/markup.h"
#include "screen/menu_screen.h"
#include "screen/selection.h"
#include "store/menu_store.h"

namespace {

const std::string EXIT_MESSAGE = "`2  Type `0MENU `2to re-start the `@ZEL-MENU `2program.";

// The leaving screen with the restart hint; ends the program with status 0.
[[noreturn]] void ExitScreen() {
    ClearScreen();
    WriteLine("");
    WriteLine("");
    PrintMarkup(EXIT_MESSAGE);
    WriteLine("");
    WriteLine("");
    EndProgram(0);
}

}  // namespace

void MenuCycle() {
    for (;;) {
        LoadMenu();
        RebuildMenuScreen();
        const int entry = SelectEntry();
        // Entry 0 means leave; ExitScreen throws, so EditEntry never gets 0.
        if (entry == 0) ExitScreen();
        EditEntry(entry);
    }
}

/*
 * Draws the entries from TheListWindow.TopEntry down into the list window, and maps a screen
 * position back to a window row. DrawMenuList reads names from MenuTable and draws each through
 * DrawListRow.
 */
#include "screen/list_view.h"

#include <algorithm>

#include "platform/terminal/console_output.h"
#include "render/markup.h"
#include "render/width.h"
#include "store/menu_store.h"

ListWindow TheListWindow;

std::string NumberText(int entry) {
    std::string text = std::to_string(entry) + ".";
    // Pads "7." to the three columns that "12." fills, so names line up.
    if (text.size() < 3) text += ' ';
    return text;
}

int ScreenRowOf(int windowRow) { return ListRowOffset + windowRow; }

std::optional<int> WindowRowAt(int screenRow, int screenColumn) {
    const int windowRow = screenRow - ListRowOffset;
    if (windowRow < 1 || windowRow > LIST_ROWS) return std::nullopt;
    if (screenColumn < ListColumn || screenColumn >= ListColumn + LIST_WIDTH) return std::nullopt;
    return windowRow;
}

void DrawListRow(int screenRow, int entry, const std::string& name) {
    SetColor(NumberColor, 0);
    MoveCursor(screenRow, ListColumn);
    PrintMarkup(NumberText(entry));
    SetColor(NameColor, 0);
    // Codes take no screen column, so the cut allows two more characters per backtick; otherwise
    // coloured names would come out short.
    PrintMarkup(FitToWidth(name, NAME_WIDTH + CodeCharCount(name)));
}

void DrawMenuList() {
    const int last = std::min(TheListWindow.TopEntry + LIST_ROWS - 1, LastEntry);
    for (int entry = TheListWindow.TopEntry; entry <= last; ++entry)
        DrawListRow(ScreenRowOf(1 + entry - TheListWindow.TopEntry), entry, MenuTable[entry].Name);
}

#include "screen/blanker.h"

#include <string>

#include "platform/terminal/console_clock.h"
#include "platform/terminal/console_event.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/keyboard.h"
#include "render/markup.h"

namespace {

const char* const BLANKER_TEXTS[] = {
    "`%Z`7E`8L `%M`7e`8nu",
    "`5Screen Blanker Feature",
    "`8A program menu for the text console",
    "`7The menu is still running",
    "`4Press any key",
};
constexpr int BLANKER_STEPS = 5;
constexpr int TEXT_ROWS = 24;
constexpr int TEXT_COLUMNS = 60;

}  // namespace

void ScreenBlanker() {
    ClearScreen();
    // A text shown less than a second before midnight gets a due time the
    // clock never reaches: the texts then stand still until a key comes.
    float due = SecondsSinceMidnight();
    int step = 0;
    for (;;) {
        // A mouse press wakes the menu as a key does; a release does not.
        const ConsoleEvent input = ReadInput();
        if (!input.key.empty() || (input.mouse && input.mouse->action == MouseAction::Press)) return;
        if (SecondsSinceMidnight() < due) {
            WaitForKey(due);
            continue;
        }
        ClearScreen();
        step = step % BLANKER_STEPS + 1;
        // The row is drawn from the generator before the column.
        const int row = static_cast<int>(RandomUnit() * TEXT_ROWS) + 1;
        const int column = static_cast<int>(RandomUnit() * TEXT_COLUMNS) + 1;
        MoveCursor(row, column);
        PrintMarkup(BLANKER_TEXTS[step - 1]);
        due = SecondsSinceMidnight() + 1;
    }
}

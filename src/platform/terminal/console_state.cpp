#include "platform/terminal/console_state.h"

ConsoleState& Console() {
    static ConsoleState state;
    return state;
}

ScreenModel& TheScreen() { return Console().screen; }

void ResetConsole() { Console() = {}; }

/*
 * Assigns a default ConsoleState over the shared one in place, so references to it stay valid.
 */
#include "platform/terminal/console_reset.h"

#include "platform/terminal/console_state.h"

void ResetConsole() { Console() = {}; }

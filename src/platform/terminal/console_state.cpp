/*
 * Holds the single ConsoleState, built on the first call to Console() and shared by later ones.
 */
#include "platform/terminal/console_state.h"

ConsoleState& Console() {
    static ConsoleState state;
    return state;
}

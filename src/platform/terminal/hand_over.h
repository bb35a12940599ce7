#pragma once

#include "platform/host.h"
#include "platform/terminal/pause_rule.h"

// Around a host command: give the terminal back as it was found (cooked mode,
// the modes reset, cursor shown, key modes off, cursor where the console's is),
// with the console's scrolling rows as its scroll region while a command of
// the console's rows runs; then take it again (raw mode, key modes, the
// renderer's knowledge of the screen dropped; the cursor read back and the
// modes the command left reset when the next output needs them, see
// command_cursor.h). True when the console is on the terminal and the
// command gets the scroll region.
bool HandTerminalToCommand(CommandScreen screen);
void TakeTerminalBack();
// At the program's end: the screen sent, the terminal as it was found, its
// cursor where the console's is.
void HandTerminalOverAtTheEnd();

// The pause after an entry's command (--pause): Never when the console starts.
void PauseAfterCommands(PauseRule rule);
// As the rule says (`failed`: the command ended with a status other than 0,
// or could not start): "Press any key to return to the menu" in the
// terminal's own colours at the start of the row below what the command
// printed, until a key or a click, which does nothing else; the console's
// cursor then goes to the row below the line. No pause where what the
// command printed is not shown (the terminal is too small for the screen).
void PauseAfterCommand(bool failed);

#pragma once

// Around a host command: give the terminal back as it was found (cooked mode,
// the modes reset, cursor shown, key modes off, cursor where the console's is),
// with the console's scrolling rows as its scroll region while the command
// runs; then take it again (raw mode, key modes, the cursor read back into the
// model, then whatever modes the command left reset, the renderer's knowledge
// of the screen dropped). True when the console is on the terminal and the
// command gets the scroll region.
bool HandTerminalToCommand();
void TakeTerminalBack();
// At the program's end: the screen sent, the terminal as it was found, its
// cursor where the console's is.
void HandTerminalOverAtTheEnd();

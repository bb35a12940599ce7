// After a host command: where its output ended, read from the terminal only
// when what is drawn next starts there, and once; and the reset of the modes
// it may have left, sent once, with the next output. A run whose list is
// drawn afresh (a clear first) needs no round trip at all.
#pragma once

#include <string>

// The command has ended and the terminal is the program's again. Until the
// cursor is read, the model's stands where a terminal that does not answer
// leaves it: column 1 of the row below the console's.
void CommandEndedOnTheTerminal();
// Whoever draws at the console's cursor calls ReadCursorBack first (the
// console's output, the DOS console driver's first bytes, the line editor,
// the pause, the next command, a flush); whoever places the cursor itself
// first (a clear of the screen, a move) calls CursorPlacedAnew, and nothing
// is asked.
void ReadCursorBack();
void CursorPlacedAnew();
bool CursorUnread();
// The reset of the modes the command may have left: its bytes, once; ""
// when it went out already.
std::string TakeModesReset();

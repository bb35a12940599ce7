// Running an entry: its directory and drive made current, its command run
// through the interpreter, the start drive and directory put back, the menu
// screen rebuilt.
#pragma once

// A failure on the way goes to the run-failure trap and does not come back here.
void RunEntry(int entry);

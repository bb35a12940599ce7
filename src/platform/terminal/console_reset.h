#pragma once

// The console as at program start: a blank screen in 7 on 0 with the cursor
// at row 1, column 1, nothing known of the terminal, no keys waiting, the
// random sequence from its start. For runs of the program one after another.
void ResetConsole();

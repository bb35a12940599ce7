// The selection loop: the highlight bar and the scroll thumb over the list,
// the keys that move them, the idle wait that starts the screen blanker.
#pragma once

// The entry to edit (Ctrl+Enter), or 0 to leave (Esc). Enter runs the
// highlighted entry and goes on. Sets colour 7 on 0 before it returns.
int SelectEntry();

// The notice a terminal smaller than the screen shows instead of it, and
// whether it stands: the flush decides what is drawn by it, the key queue
// what may act.
#pragma once

#include "platform/host.h"

bool TooSmallForTheScreen(TerminalSize size);
// The notice is up, or the terminal is too small now and the next output
// puts it up.
bool NoticeStands();

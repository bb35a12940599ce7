/*
 * Combines a recorded flag with a fresh size check; without a terminal no notice stands.
 */
#include "platform/terminal/too_small_notice.h"

#include "platform/terminal/console_state.h"
#include "platform/terminal/screen_model.h"

bool TooSmallForTheScreen(TerminalSize size) { return size.rows < SCREEN_ROWS || size.columns < SCREEN_COLUMNS; }

bool NoticeStands() {
    Terminal* terminal = CurrentHost().terminal;
    if (terminal == nullptr) return false;
    // A shown notice still stands after the terminal grows, until its flag clears.
    return Console().noticeShown || TooSmallForTheScreen(terminal->Size());
}

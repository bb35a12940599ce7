// Turns the screen model into terminal bytes: only the cells that differ from
// what the terminal shows, with the fewest cursor moves and colour changes.
#pragma once

#include <string>

#include "platform/host.h"
#include "platform/terminal/screen_model.h"
#include "platform/terminal/shown_screen.h"

struct RenderOptions {
    bool utf8 = true;        // code page 437 as UTF-8; otherwise the ASCII stand-in
    bool trueColor = false;  // the exact VGA palette as 24-bit colour
    // An erase (clear, scroll) fills with the background in force; otherwise
    // it leaves the terminal's own background, and every cell is written.
    bool erasePaints = true;
    bool brightSetsBold = false;  // SGR 90-97 also set bold until SGR 0 or 22 (the Linux console)
};

// The bytes that bring the terminal from what it shows to the model, and the
// model's change marks reset. With showCursor the cursor is left visible at the
// model's cursor; otherwise hidden.
std::string RenderChanges(ShownScreen& shown, ScreenModel& screen, const RenderOptions& options, bool showCursor);
// The notice shown instead of the screen while the terminal is smaller than 80 x 25.
// It clears the whole terminal: ForceRepaint before the next RenderChanges.
std::string RenderTooSmallNotice(TerminalSize size, const RenderOptions& options);

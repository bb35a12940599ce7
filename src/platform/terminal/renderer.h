// Turns the screen model into terminal bytes: only the cells that differ from
// what the terminal shows, with the fewest cursor moves and colour changes.
#pragma once

#include <string>

#include "platform/host.h"
#include "platform/terminal/screen_model.h"

struct RenderOptions {
    bool utf8 = true;        // code page 437 as UTF-8; otherwise the ASCII stand-in
    bool trueColor = false;  // the exact VGA palette as 24-bit colour
    // An erase (clear, scroll) fills with the background in force; otherwise
    // it leaves the terminal's own background, and every cell is written.
    bool erasePaints = true;
    bool brightSetsBold = false;  // SGR 90-97 also set bold until SGR 0 or 22 (the Linux console)
};

// What the terminal shows, as far as the renderer knows it.
struct Renderer {
    Cell shown[SCREEN_ROWS][SCREEN_COLUMNS];
    bool known[SCREEN_ROWS][SCREEN_COLUMNS] = {};  // false: a command or nothing drew there yet
    int cursorRow = 0;  // the terminal's cursor, 0 when not known
    int cursorColumn = 0;
    bool attributeKnown = false;
    Attribute attribute;  // colours in force on the terminal
    bool cursorVisibilityKnown = false;
    bool cursorVisible = false;
    bool wipe = false;  // set by ForceRepaint: the whole terminal is cleared first
};

// The bytes that bring the terminal from what it shows to the model, and the
// model's change marks reset. With showCursor the cursor is left visible at the
// model's cursor; otherwise hidden.
std::string RenderChanges(Renderer& renderer, ScreenModel& screen, const RenderOptions& options, bool showCursor);
// After a host command: nothing of the screen is known; cells the program writes
// afterwards are sent, the rest keeps what the command left.
void ForgetScreen(Renderer& renderer);
// After a resize or a stop: every cell is sent again on the next render.
void ForceRepaint(Renderer& renderer, ScreenModel& screen);
// The notice shown instead of the screen while the terminal is smaller than 80 x 25.
// It clears the whole terminal: ForceRepaint before the next RenderChanges.
std::string RenderTooSmallNotice(TerminalSize size, const RenderOptions& options);

// Turns the screen model into terminal bytes: only the cells that differ from
// what the terminal shows, with the fewest cursor moves and colour changes.
#pragma once

#include <string>

#include "platform/host.h"
#include "platform/terminal/render_options.h"
#include "platform/terminal/screen_model.h"
#include "platform/terminal/shown_screen.h"

// The bytes that bring the terminal from what it shows to the model, and the
// model's change marks reset. With showCursor the cursor is left visible at the
// model's cursor; otherwise hidden.
std::string RenderChanges(ShownScreen& shown, ScreenModel& screen, const RenderOptions& options, bool showCursor);
// Whether RenderChanges would send nothing: no change marks, nothing to wipe,
// the cursor as it is to be. Costs no comparison of cells.
bool NothingToRender(const ShownScreen& shown, const ScreenModel& screen, bool showCursor);
// The notice shown instead of the screen while the terminal is smaller than 80 x 25.
// It clears the whole terminal: ForceRepaint before the next RenderChanges.
std::string RenderTooSmallNotice(TerminalSize size);

// The main cycle of the menu and its way out on Esc.
#pragma once

// Load, draw, select, edit, again; ends the program on Esc. Never returns.
[[noreturn]] void MenuCycle();
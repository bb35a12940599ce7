// The background picture, which the rest of the menu screen is drawn over.
#pragma once

// Copied to the screen by the interpreter's TYPE; the program never opens it.
void ShowBackground();

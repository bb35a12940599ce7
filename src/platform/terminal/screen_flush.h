#pragma once

// Sends the screen's changes to the terminal now.
void FlushScreen();

// Start-up, in the order the program needs it, and the point at which the
// missing-menu handler rejoins it.
#pragma once

// Start-up from its first step: the clear screen, the start directory, the
// probe of the menu file, then the main cycle. Never returns.
[[noreturn]] void StartUp();
// Start-up from the close after the probe: the general failure trap, then the
// main cycle. Never returns.
[[noreturn]] void ContinueStartUp();

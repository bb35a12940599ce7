// The terminal's ordinary modes, put back over whatever a command (or a
// full-screen program that crashed or was killed) left on. One constant
// string, so that the signal handlers can send it as it is.
#pragma once

// The alternate screens come first: leaving one restores a saved cursor, and
// with it the colours, character sets and origin mode saved with it, which
// the rest then resets. Not CSI ?1047l: rxvt-unicode 9.30 erases the screen it
// is on before it leaves, so from the main screen it erases what the program
// or a command left there; every terminal that knows 1047 leaves it for 1049l
// or 47l as well. The scroll region and origin mode home the cursor;
// whoever needs the cursor's place reads it before and puts it back after.
// No soft reset (CSI ! p): terminals differ in what it covers and some ignore it.
// Before the cursor is read back after a command: the main screen again by
// the one mode that restores no saved cursor anywhere. Where each screen has a
// cursor of its own (rxvt-unicode, kitty, Konsole), the answer is then the
// main screen's, where the program goes on; 1049, which alacritty alone
// knows, follows with the rest.
inline constexpr char MAIN_SCREEN_AGAIN[] = "\x1b[?47l";

inline constexpr char TERMINAL_RESET[] =
    "\x1b[?1049l\x1b[?47l"            // the main screen
    "\x1b[r"                           // the whole screen scrolls
    "\x1b[?6l"                         // positions count from the screen's corner
    "\x1b[4l"                          // characters replace, never insert
    "\x1b[?7h"                         // autowrap on
    "\x1b[?1l\x1b>"                    // cursor keys and keypad send their ordinary forms
    "\x1b[?9l\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l"  // no mouse tracking
    "\x1b[?1005l\x1b[?1006l\x1b[?1015l\x1b[?1016l"          // nor its encodings
    "\x1b[?1004l"                      // no focus reports
    "\x1b[?2004l"                      // no bracketed paste
    "\x1b(B\x1b)B\x0f"                 // ASCII in G0 and G1, G0 in use
    "\x1b[0m";                         // the default colours

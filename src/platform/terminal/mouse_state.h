// The mouse's state, owned by platform/terminal/mouse; kept in the console's
// state, so that the console's reset resets it too.
#pragma once

struct MouseState {
    bool allowed = true;             // --no-mouse clears it
    bool wanted = false;             // asked for by the program
    bool onTerminal = false;         // what the terminal was last told
    bool askedByPause = false;       // the pause after a command asked for reports
    bool wantedBeforePause = false;  // what the program had asked for then
};

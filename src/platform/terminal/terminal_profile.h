// Which terminal the program draws on, told from the environment, and what
// that means for the bytes it is sent. Terminfo's bce flag is no guide here:
// it is wrong both ways in common terminals (kitty and tmux say no yet erase
// in the colour; mlterm says yes, and its 24-bit colours are no guide either).
#pragma once

#include <string>

#include "platform/host.h"

// The environment variables that tell terminals apart; empty when unset.
struct TerminalEnvironment {
    std::string term;             // TERM
    std::string tmux;             // TMUX
    std::string sty;              // STY (GNU screen)
    std::string vteVersion;       // VTE_VERSION
    std::string konsoleVersion;   // KONSOLE_VERSION
    std::string kittyWindowId;    // KITTY_WINDOW_ID
    std::string alacrittySocket;  // ALACRITTY_SOCKET
    std::string alacrittyLog;     // ALACRITTY_LOG
    std::string mlterm;           // MLTERM
    std::string colorterm;        // COLORTERM
    std::string termProgram;      // TERM_PROGRAM
};

TerminalProfile ProfileOf(const TerminalEnvironment& environment);

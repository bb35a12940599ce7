// Which terminal the program draws on, told from the environment, and what
// that means for the bytes it is sent. Terminfo's bce flag is no guide here:
// it is wrong both ways in common terminals (kitty and tmux say no yet erase
// in the colour; mlterm says yes, and its 24-bit colours are no guide either).
#pragma once

#include <string>

enum class TerminalKind { Unknown, Xterm, Vte, Konsole, Kitty, Alacritty, Mlterm, Rxvt, St, Tmux, Screen, LinuxConsole };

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

struct TerminalProfile {
    // Which terminal the clues named. The program goes by the traits below;
    // the kind is what the detection is checked by.
    TerminalKind kind = TerminalKind::Unknown;
    bool trueColor = false;       // the VGA palette goes out as 24-bit colour
    bool erasePaints = false;     // an erase or a scroll fills with the background in force, in the colours sent
    bool brightSetsBold = false;  // SGR 90-97 also set bold, which stays until SGR 0 or 22 (the Linux console)
    bool mouseReports = true;     // the list may ask for mouse reports without the keys suffering
    bool eraseCharacters = false;  // ECH blanks cells in the background in force, as the erase above
};

TerminalProfile ProfileOf(const TerminalEnvironment& environment);

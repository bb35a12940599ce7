#include "platform/terminal/terminal_profile.h"

#include <string_view>

namespace {

using Variable = std::string TerminalEnvironment::*;

// The first row whose TERM pattern matches (a trailing * matches any rest)
// and whose variable is set (to `value`, when one is given) names the kind.
// TERM comes first: the terminal the program talks to sets it, while the
// other variables are inherited by whatever is started from a terminal.
// Where the clues do not settle it, the row picks the kind that is safe to
// draw on (painted cells, palette colours).
struct Clue {
    std::string_view term;
    Variable variable;
    std::string_view value;
    TerminalKind kind;
};

constexpr Clue CLUES[] = {
    {"linux*", nullptr, "", TerminalKind::LinuxConsole},
    {"tmux*", nullptr, "", TerminalKind::Tmux},
    // screen inside tmux and tmux inside screen both have STY and TMUX.
    {"screen*", &TerminalEnvironment::sty, "", TerminalKind::Screen},
    {"screen*", &TerminalEnvironment::tmux, "", TerminalKind::Tmux},
    {"screen*", &TerminalEnvironment::termProgram, "tmux", TerminalKind::Tmux},
    {"screen*", nullptr, "", TerminalKind::Screen},
    {"xterm-kitty", nullptr, "", TerminalKind::Kitty},
    {"alacritty*", nullptr, "", TerminalKind::Alacritty},
    {"rxvt*", nullptr, "", TerminalKind::Rxvt},
    {"st", nullptr, "", TerminalKind::St},
    {"st-*", nullptr, "", TerminalKind::St},
    {"mlterm*", nullptr, "", TerminalKind::Mlterm},
    {"vte*", nullptr, "", TerminalKind::Vte},
    {"gnome*", nullptr, "", TerminalKind::Vte},
    {"konsole*", nullptr, "", TerminalKind::Konsole},
    // Many terminals call themselves xterm, and so does GNU screen when told
    // to; of the terminals, mlterm, the one that differs, first.
    {"xterm*", &TerminalEnvironment::sty, "", TerminalKind::Screen},
    {"xterm*", &TerminalEnvironment::mlterm, "", TerminalKind::Mlterm},
    {"xterm*", &TerminalEnvironment::tmux, "", TerminalKind::Tmux},
    {"xterm*", &TerminalEnvironment::kittyWindowId, "", TerminalKind::Kitty},
    {"xterm*", &TerminalEnvironment::alacrittySocket, "", TerminalKind::Alacritty},
    {"xterm*", &TerminalEnvironment::alacrittyLog, "", TerminalKind::Alacritty},
    {"xterm*", &TerminalEnvironment::konsoleVersion, "", TerminalKind::Konsole},
    {"xterm*", &TerminalEnvironment::vteVersion, "", TerminalKind::Vte},
    {"xterm*", nullptr, "", TerminalKind::Xterm},
};

struct Traits {
    TerminalKind kind;
    bool showsTrueColor;         // 24-bit colours come out as sent
    bool erasePaints;            // an erase fills with the background in force (palette colours)
    bool erasePaintsTrueColor;   // the same with a 24-bit background
    bool erasesCharacters;       // where the erase paints, ECH paints alike and the cells stay whole
    bool brightSetsBold;
    bool mouseReports;           // asking for mouse reports leaves the keys as they were
};

constexpr Traits TRAITS[] = {
    // kind                       24-bit  erase  erase 24-bit  ECH    90-97 bold  mouse
    {TerminalKind::Unknown,       true,   false, false,        false, false,      true},
    {TerminalKind::Xterm,         true,   true,  true,         true,  false,      true},
    {TerminalKind::Vte,           true,   true,  true,         true,  false,      true},
    {TerminalKind::Konsole,       true,   true,  true,         true,  false,      true},
    {TerminalKind::Kitty,         true,   true,  true,         true,  false,      true},
    {TerminalKind::Alacritty,     true,   true,  true,         true,  false,      true},
    // mlterm rounds 24-bit colours to its 256-colour table and ignores a colour
    // setting of more than 10 parameters, as the full 24-bit one is.
    {TerminalKind::Mlterm,        false,  true,  true,         true,  false,      true},
    {TerminalKind::Rxvt,          true,   true,  true,         true,  false,      true},
    {TerminalKind::St,            true,   true,  true,         true,  false,      true},
    // tmux 3.3 paints the cells ECH blanks, but those past the last character
    // written on a row fall out of what capture-pane and copy mode read back
    // (measured): the cells are written instead.
    {TerminalKind::Tmux,          true,   true,  true,         false, false,      true},
    // GNU screen 4 drops 24-bit colours and erases in the default colours.
    // While a window asks for mouse reports it holds a lone Esc back until the
    // next byte comes, and Esc is how the menu is left.
    {TerminalKind::Screen,        false,  false, false,        false, false,      false},
    // The console maps 24-bit colours onto its eight with bold (brown turns red).
    {TerminalKind::LinuxConsole,  false,  true,  true,         true,  true,       true},
};

bool Matches(std::string_view pattern, std::string_view text) {
    if (!pattern.empty() && pattern.back() == '*') {
        pattern.remove_suffix(1);
        return text.substr(0, pattern.size()) == pattern;
    }
    return text == pattern;
}

TerminalKind KindOf(const TerminalEnvironment& environment) {
    for (const Clue& clue : CLUES) {
        if (!Matches(clue.term, environment.term)) continue;
        if (clue.variable == nullptr) return clue.kind;
        const std::string& value = environment.*clue.variable;
        if (clue.value.empty() ? !value.empty() : value == clue.value) return clue.kind;
    }
    return TerminalKind::Unknown;
}

}  // namespace

TerminalProfile ProfileOf(const TerminalEnvironment& environment) {
    const TerminalKind kind = KindOf(environment);
    Traits traits = TRAITS[0];
    for (const Traits& row : TRAITS)
        if (row.kind == kind) traits = row;
    TerminalProfile profile;
    profile.kind = kind;
    const bool asked = environment.colorterm == "truecolor" || environment.colorterm == "24bit";
    DrawingTraits& drawing = profile.drawing;
    drawing.trueColor = asked && traits.showsTrueColor;
    drawing.erasePaints = drawing.trueColor ? traits.erasePaintsTrueColor : traits.erasePaints;
    drawing.eraseCharacters = drawing.erasePaints && traits.erasesCharacters;
    drawing.brightSetsBold = traits.brightSetsBold;
    profile.mouseReports = traits.mouseReports;
    return profile;
}

// Which terminal the environment names, and how the program draws on it.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/terminal_profile.h"

namespace {

// Checks ProfileOf against a table of environments: a row holds the variables, the kind they must
// give and the drawing choices expected with it. Term builds an environment from two values, With
// sets further variables on a copy of it, and one loop compares the resulting profile with the row
// field by field. Two expectations have no column of their own: the loop derives eraseCharacters
// and mouseReports from the kind and erasePaints. The rows do not depend on one another, so a new
// case is a new row.
struct Case {
    const char* name;
    TerminalEnvironment environment;
    TerminalKind kind;
    bool trueColor;
    bool erasePaints;
    // Last and defaulted, so that a row may stop after erasePaints and then expects false; the
    // rows that set it are the LinuxConsole ones.
    bool brightSetsBold = false;
};

// Neither value is read from the process's environment, so a row gives the same result whatever
// terminal the tests run in. An omitted COLORTERM is an empty string, not a null pointer.
TerminalEnvironment Term(const char* term, const char* colorterm = "") {
    TerminalEnvironment environment;
    environment.term = term;
    environment.colorterm = colorterm;
    return environment;
}

// The environment comes in by value: set changes this copy, and the copy is returned, so a row
// stays one expression. The lambda must take its parameter by reference; with a plain auto it
// would still compile, but the row would test the unchanged environment.
template <typename Set>
TerminalEnvironment With(TerminalEnvironment environment, Set set) {
    set(environment);
    return environment;
}

// Together the rows fix an order of precedence. sty outweighs tmux and mlterm, tmux outweighs
// kittyWindowId, and a TERM such as linux or rxvt-unicode-256color outweighs an inherited
// variable. Where TERM is only xterm-256color, a variable such as vteVersion decides.
TEST(TerminalProfile, FromTheEnvironment) {
    using K = TerminalKind;
    // The bare booleans are trueColor, erasePaints and brightSetsBold, in the order Case declares
    // them. Swapping those fields would still compile and silently change what the rows expect.
    const Case cases[] = {
        // What each terminal sets as installed (Debian 12).
        {"xterm", Term("xterm"), K::Xterm, false, true},
        {"xterm with COLORTERM", Term("xterm-256color", "truecolor"), K::Xterm, true, true},
        {"COLORTERM 24bit", Term("xterm-256color", "24bit"), K::Xterm, true, true},
        {"COLORTERM another word", Term("xterm-256color", "yes"), K::Xterm, false, true},
        {"GNOME Terminal", With(Term("xterm-256color", "truecolor"), [](auto& e) { e.vteVersion = "7006"; }), K::Vte, true, true},
        {"Konsole", With(Term("xterm-256color", "truecolor"), [](auto& e) { e.konsoleVersion = "221203"; }), K::Konsole, true, true},
        {"kitty", With(Term("xterm-kitty", "truecolor"), [](auto& e) { e.kittyWindowId = "1"; }), K::Kitty, true, true},
        {"kitty, TERM changed by the user", With(Term("xterm-256color"), [](auto& e) { e.kittyWindowId = "1"; }), K::Kitty, false, true},
        {"alacritty", With(Term("alacritty", "truecolor"), [](auto& e) { e.alacrittySocket = "/run/user/0/Alacritty-:0-1.sock"; }), K::Alacritty, true, true},
        {"alacritty as xterm, log only", With(Term("xterm-256color", "truecolor"), [](auto& e) { e.alacrittyLog = "/tmp/Alacritty-1.log"; }), K::Alacritty, true, true},
        {"rxvt-unicode", Term("rxvt-unicode-256color"), K::Rxvt, false, true},
        {"st", Term("st-256color"), K::St, false, true},
        {"st, plain", Term("st"), K::St, false, true},
        {"a name that merely begins with st", Term("sterm"), K::Unknown, false, false},
        {"mlterm, palette colours", With(Term("xterm"), [](auto& e) { e.mlterm = "3.9.3"; }), K::Mlterm, false, true},
        {"mlterm, asked for 24-bit: the palette", With(Term("xterm", "truecolor"), [](auto& e) { e.mlterm = "3.9.3"; }), K::Mlterm, false, true},
        {"mlterm by TERM", Term("mlterm", "truecolor"), K::Mlterm, false, true},
        {"Linux console", Term("linux"), K::LinuxConsole, false, true, true},
        {"Linux console, COLORTERM inherited", Term("linux", "truecolor"), K::LinuxConsole, false, true, true},
        {"Linux console, 16-colour entry", Term("linux-16color"), K::LinuxConsole, false, true, true},
        // Multiplexers: what the program talks to is the innermost.
        {"tmux", With(Term("tmux-256color", "truecolor"), [](auto& e) { e.tmux = "/tmp/tmux-0/default,1,0"; }), K::Tmux, true, true},
        {"tmux calling itself screen", With(Term("screen", "truecolor"), [](auto& e) { e.tmux = "/tmp/tmux-0/default,1,0"; }), K::Tmux, true, true},
        {"tmux calling itself xterm", With(Term("xterm-256color"), [](auto& e) { e.tmux = "/tmp/tmux-0/default,1,0"; }), K::Tmux, false, true},
        {"tmux known by TERM_PROGRAM", With(Term("screen-256color"), [](auto& e) { e.termProgram = "tmux"; }), K::Tmux, false, true},
        {"tmux inside kitty", With(Term("tmux-256color", "truecolor"), [](auto& e) { e.tmux = "x"; e.kittyWindowId = "1"; }), K::Tmux, true, true},
        {"GNU screen in xterm", With(Term("screen"), [](auto& e) { e.sty = "1234.pts-0.host"; }), K::Screen, false, false},
        {"GNU screen in kitty: COLORTERM inherited", With(Term("screen.xterm-256color", "truecolor"), [](auto& e) { e.sty = "1234.pts-0.host"; e.kittyWindowId = "1"; }), K::Screen, false, false},
        {"GNU screen without STY (over ssh)", Term("screen-256color", "truecolor"), K::Screen, false, false},
        {"screen and tmux nested, either way round", With(Term("screen", "truecolor"), [](auto& e) { e.sty = "1.x"; e.tmux = "x"; }), K::Screen, false, false},
        {"GNU screen told to call itself xterm", With(Term("xterm-256color", "truecolor"), [](auto& e) { e.sty = "1.x"; }), K::Screen, false, false},
        {"GNU screen as xterm inside mlterm", With(Term("xterm", "truecolor"), [](auto& e) { e.sty = "1.x"; e.mlterm = "3.9.3"; }), K::Screen, false, false},
        // Variables a terminal inherits from the one it was started in do not outweigh its TERM.
        {"urxvt started from GNOME Terminal", With(Term("rxvt-unicode-256color"), [](auto& e) { e.vteVersion = "7006"; }), K::Rxvt, false, true},
        {"the console with a kitty variable", With(Term("linux"), [](auto& e) { e.kittyWindowId = "1"; }), K::LinuxConsole, false, true, true},
        // Not known: every cell written, 24-bit colour where asked for.
        {"no TERM", Term(""), K::Unknown, false, false},
        {"vt100", Term("vt100"), K::Unknown, false, false},
        {"foot", Term("foot", "truecolor"), K::Unknown, true, false},
        {"VTE_VERSION with a TERM not known", With(Term("dumb"), [](auto& e) { e.vteVersion = "7006"; }), K::Unknown, false, false},
        {"VTE by TERM", Term("vte-256color"), K::Vte, false, true},
        {"Konsole by TERM", Term("konsole-256color"), K::Konsole, false, true},
    };
    // EXPECT, not ASSERT, lets the remaining rows run after a mismatch. The name is printed
    // because a failure in any row is reported from the same source line.
    for (const Case& c : cases) {
        const TerminalProfile profile = ProfileOf(c.environment);
        EXPECT_EQ(profile.kind, c.kind) << c.name;
        // COLORTERM counts when it is truecolor or 24bit; "yes" does not. The Mlterm, LinuxConsole
        // and Screen rows expect false even with truecolor.
        EXPECT_EQ(profile.drawing.trueColor, c.trueColor) << c.name;
        // False in the Screen and Unknown rows. It does not follow trueColor: foot expects 24-bit
        // colour but no painting erase.
        EXPECT_EQ(profile.drawing.erasePaints, c.erasePaints) << c.name;
        EXPECT_EQ(profile.drawing.brightSetsBold, c.brightSetsBold) << c.name;
        // ECH where the erase paints, but in tmux, which loses the cells it blanks at a row's end.
        EXPECT_EQ(profile.drawing.eraseCharacters, c.erasePaints && c.kind != TerminalKind::Tmux) << c.name;
        // GNU screen holds a lone Esc back while mouse reports are asked for.
        EXPECT_EQ(profile.mouseReports, c.kind != TerminalKind::Screen) << c.name;
    }
}

}  // namespace

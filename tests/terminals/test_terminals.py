"""The menu in real terminal emulators under Xvfb, one scripted session per
terminal, all terminals at once, each on a display of its own:

  first screen      the first screen without COLORTERM, every cell nearest its own
                    colour of the palette the test gives the terminal, erased cells
                    black (the default background is light, so holes show)
  Ctrl+J            opens the item editor; a name typed there is in MENU.ZEL
  Ctrl+Enter        as installed: opens the editor where the terminal tells the key
                    apart, else arrives as Enter and runs the entry (for terminals
                    that need a setting, in a short session of its own without it);
                    with the setting: opens the editor and the name is saved
  mouse             real clicks at cells' centres: a click on a row moves the bar
                    there, drawn as the keys draw it; a click off the list does
                    nothing; the wheel moves the bar a row a notch; a right click
                    opens the editor on its row's entry; a double click runs the
                    entry (the default entry 1, the interpreter, left with EXIT)
  resize            shrinking the window below 80 x 25 and growing it back gives
                    every cell back
  session           entry 1, the interpreter's session: what `echo` printed stays
                    when the menu takes the terminal back, and so does all of it
                    after a command that left the alternate screen of mode 1047 on;
                    EXIT brings the list back
  Esc               ends with status 0, `stty -a` as before
  exit screen       after Esc the exit screen stays, every cell in its colours
  truecolor         the first screen with COLORTERM=truecolor: the VGA values
                    exactly, erased cells #000000 (in mlterm, which rounds 24-bit
                    colours, each cell nearest its VGA colour; in GNU screen, which
                    drops them, the palette)
  whole terminal    in a window grown to 120 x 40, an entry's `stty size` says
                    40 120 and less draws on all 40 rows, its prompt on the last

Usage: test_terminals.py MENU_BINARY [terminal ...]; the matrix goes to stdout.
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession as xs  # noqa: E402

FONT = "DejaVu Sans Mono"


def xterm_argv(session, inner, extra=()):
    resources = ["*color%d: %s" % (i, c) for i, c in enumerate(xs.ansi_palette())]
    resources += ["*cursorBlink: false", "*scrollBar: false", "*internalBorder: 2"]
    argv = ["xterm", "-geometry", "80x25", "-fa", FONT, "-fs", "11",
            "-bg", "#" + xs.DEFAULT_BG, "-fg", "#" + xs.DEFAULT_FG]
    for r in resources:
        argv += ["-xrm", r]
    return argv + list(extra) + ["-e"] + inner


def xterm(session, inner, setting=True):
    return xterm_argv(session, inner), {}


def urxvt(session, inner, setting=True):
    argv = ["urxvt", "-geometry", "80x25", "-fn", "xft:%s:pixelsize=15" % FONT, "+sb",
            "-bg", "#" + xs.DEFAULT_BG, "-fg", "#" + xs.DEFAULT_FG]
    if setting:
        argv += ["-keysym.C-Return", "\\033[13;5u"]
    for i, c in enumerate(xs.ansi_palette()):
        argv += ["-color%d" % i, c]
    return argv + ["-e"] + inner, {}


def st(session, inner, setting=True):
    # st's colours are compiled in; the wrapper sets the palette with OSC 4, 10 and 11.
    return ["st", "-g", "80x25", "-f", "%s:pixelsize=15" % FONT, "-e"] + inner, {}


def osc_palette():
    sets = "".join("\\033]4;%d;%s\\007" % (i, c) for i, c in enumerate(xs.ansi_palette()))
    return "printf '%s\\033]10;#%s\\007\\033]11;#%s\\007'" % (sets, xs.DEFAULT_FG, xs.DEFAULT_BG)


def mlterm(session, inner, setting=True):
    conf = os.path.join(session.config, ".mlterm")
    os.makedirs(conf, exist_ok=True)
    with open(os.path.join(conf, "main"), "w") as f:
        f.write("fontsize=15\ntype=xft\nuse_anti_alias=true\nscrollbar_mode=none\n"
                "bg_color=#%s\nfg_color=#%s\n" % (xs.DEFAULT_BG, xs.DEFAULT_FG))
    with open(os.path.join(conf, "aafont"), "w") as f:
        f.write("DEFAULT=%s-15\nISO10646_UCS4_1=%s-15\n" % (FONT, FONT))
    with open(os.path.join(conf, "color"), "w") as f:
        names = ["black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"]
        for i, c in enumerate(xs.ansi_palette()):
            f.write("%s=%s\n" % (names[i] if i < 8 else "hl_" + names[i - 8], c))
    return ["mlterm", "-g", "80x25", "-e"] + inner, {}


def kitty(session, inner, setting=True):
    conf = os.path.join(session.config, "kitty.conf")
    with open(conf, "w") as f:
        f.write("font_family %s\nfont_size 11\nremember_window_size no\n"
                "initial_window_width 80c\ninitial_window_height 25c\nwindow_padding_width 0\n"
                "placement_strategy top-left\ncursor_blink_interval 0\nenable_audio_bell no\n"
                "linux_display_server x11\nupdate_check_interval 0\nbackground #%s\nforeground #%s\n"
                % (FONT, xs.DEFAULT_BG, xs.DEFAULT_FG))
        for i, c in enumerate(xs.ansi_palette()):
            f.write("color%d %s\n" % (i, c))
    return ["kitty", "--config", conf, "--"] + inner, {"LIBGL_ALWAYS_SOFTWARE": "1"}


def alacritty(session, inner, setting=True):
    conf = os.path.join(session.config, "alacritty.yml")
    names = ["black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"]
    pal = xs.ansi_palette()
    with open(conf, "w") as f:
        f.write("window:\n  dimensions: {columns: 80, lines: 25}\n  padding: {x: 0, y: 0}\n"
                "font:\n  normal: {family: %s}\n  size: 11\n"
                "cursor:\n  blinking: Never\n"
                "colors:\n  primary: {background: '#%s', foreground: '#%s'}\n" % (FONT, xs.DEFAULT_BG, xs.DEFAULT_FG))
        f.write("  normal: {%s}\n" % ", ".join("%s: '%s'" % (n, pal[i]) for i, n in enumerate(names)))
        f.write("  bright: {%s}\n" % ", ".join("%s: '%s'" % (n, pal[i + 8]) for i, n in enumerate(names)))
        if setting:
            f.write("key_bindings:\n  - { key: Return, mods: Control, chars: \"\\x1b[13;5u\" }\n")
    return ["alacritty", "--config-file", conf, "-e"] + inner, {"LIBGL_ALWAYS_SOFTWARE": "1"}


GNOME_PROFILE = "/org/gnome/terminal/legacy/profiles:/:b1dcc9dd-5262-4d8d-a863-c897e6d979b9/"


def gnome_terminal(session, inner, setting=True):
    palette = "[" + ", ".join("'%s'" % c for c in xs.ansi_palette()) + "]"
    settings = {
        "use-theme-colors": "false", "palette": palette,
        "background-color": "'#%s'" % xs.DEFAULT_BG, "foreground-color": "'#%s'" % xs.DEFAULT_FG,
        "use-system-font": "false", "font": "'%s 11'" % FONT, "scrollbar-policy": "'never'",
        "default-size-columns": "80", "default-size-rows": "25", "audible-bell": "false",
        "cursor-blink-mode": "'off'", "bold-is-bright": "false",
    }
    script = "".join("gsettings set org.gnome.Terminal.Legacy.Profile:%s %s %s\n"
                     % (GNOME_PROFILE, k, xs.quote([v])) for k, v in settings.items())
    script += "gsettings set org.gnome.Terminal.Legacy.Settings default-show-menubar false\n"
    script += "gsettings set org.gnome.Terminal.Legacy.Settings headerbar false || true\n"
    script += "exec gnome-terminal --wait --geometry=80x25 -- %s\n" % xs.quote(inner)
    path = session.path("gnome.sh")
    with open(path, "w") as f:
        f.write(script)
    return ["dbus-run-session", "--", "sh", path], {"GDK_BACKEND": "x11", "GSETTINGS_BACKEND": "dconf"}


def konsole(session, inner, setting=True):
    data = os.path.join(session.config, ".local", "share", "konsole")
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "Test.colorscheme"), "w") as f:
        f.write("[General]\nDescription=Test\nOpacity=1\n\n")
        f.write("[Background]\nColor=%s\n\n[Foreground]\nColor=%s\n\n" % (
            ",".join(str(v) for v in xs.rgb(xs.DEFAULT_BG)), ",".join(str(v) for v in xs.rgb(xs.DEFAULT_FG))))
        f.write("[BackgroundIntense]\nColor=%s\n\n[ForegroundIntense]\nColor=%s\n\n" % (
            ",".join(str(v) for v in xs.rgb(xs.DEFAULT_BG)), ",".join(str(v) for v in xs.rgb(xs.DEFAULT_FG))))
        for i, c in enumerate(xs.ansi_palette()):
            section = "Color%d%s" % (i % 8, "Intense" if i >= 8 else "")
            f.write("[%s]\nColor=%s\n\n" % (section, ",".join(str(v) for v in xs.rgb(c[1:]))))
    # Konsole's default key table with Ctrl+Enter added at its end (Konsole tries
    # the lines of a key last to first).
    with open("/usr/share/konsole/default.keytab") as f:
        keytab = [line for line in f.read().splitlines() if not line.startswith("keyboard ")]
    with open(os.path.join(data, "menu.keytab"), "w") as f:
        f.write('keyboard "menu"\n' + "\n".join(keytab) + '\nkey Return+Control-Shift : "\\E[13;5u"\n')
    with open(os.path.join(data, "Test.profile"), "w") as f:
        f.write("[Appearance]\nColorScheme=Test\nFont=%s,11,-1,5,50,0,0,0,0,0\n\n"
                "[General]\nName=Test\nTerminalColumns=80\nTerminalRows=25\n\n"
                "[Keyboard]\nKeyBindings=%s\n\n[Scrolling]\nScrollBarPosition=2\n\n"
                "[Terminal Features]\nBlinkingCursorEnabled=false\n" % (FONT, "menu" if setting else "default"))
    rc = os.path.join(session.config, ".config")
    os.makedirs(rc, exist_ok=True)
    with open(os.path.join(rc, "konsolerc"), "w") as f:
        f.write("[Desktop Entry]\nDefaultProfile=Test.profile\n\n[MainWindow]\nMenuBar=Disabled\nToolBarsMovable=Disabled\n"
                "\n[KonsoleWindow]\nShowMenuBarByDefault=false\n\n[TabBar]\nTabBarVisibility=AlwaysHideTabBar\n")
    return ["konsole", "--profile", "Test", "--hide-menubar", "--hide-tabbar", "--nofork", "-e"] + inner, {
        "QT_QPA_PLATFORM": "xcb", "KDE_FULL_SESSION": ""}


SCREEN_TERMCAP = "termcapinfo xterm* 'ti=\\E[?1049h\\E[>4;1m:te=\\E[>4m\\E[?1049l'"


def screen(session, inner, setting=True):
    conf = session.path("screenrc")
    with open(conf, "w") as f:
        f.write("startup_message off\nvbell off\ndefutf8 on\n%s\n" % (SCREEN_TERMCAP if setting else ""))
    return xterm_argv(session, ["screen", "-c", conf, "-S", "menu-test"] + inner), {"SCREENDIR": session.path("screens")}


def tmux(session, inner, setting=True):
    conf = session.path("tmux.conf")
    with open(conf, "w") as f:
        f.write("set -g status off\nset -s extended-keys %s\nset -sg escape-time 10\n" % ("on" if setting else "off") +
                "set -g default-terminal tmux-256color\nset -as terminal-features 'xterm*:RGB'\n")
    return xterm_argv(session, ["tmux", "-L", "menu-test", "-f", conf, "new-session"] + [xs.quote(inner)]), {
        "TMUX_TMPDIR": session.path()}


# The table: each terminal, its Debian package, how it is started, what
# Ctrl+Enter does as installed ("editor": the terminal tells it apart; "Enter":
# it sends a carriage return, so the entry runs) and the setting that makes it
# the menu's key, which the start function applies (None where none is needed or
# none exists; st's is compiled in and not built here). truecolor: what
# COLORTERM=truecolor must show: the VGA values exactly (the default), each cell
# nearest its VGA colour, or the palette's colours. wheel: how many reports a
# notch of the wheel gives (alacritty sends two, whatever its scrolling
# multiplier says), each of which moves the bar a row. mouse=False: the menu
# asks for no reports there (GNU screen holds a lone Esc back while a window
# asks for them).
TERMINALS = [
    dict(name="xterm", package="xterm", start=xterm, as_installed="editor", setting=None),
    dict(name="rxvt-unicode", package="rxvt-unicode", start=urxvt, as_installed="Enter",
         setting="URxvt.keysym.C-Return: \\033[13;5u"),
    dict(name="st", package="stterm", start=st, setup=osc_palette(), as_installed="Enter",
         setting="config.h key table (not built here)", built_in=False),
    dict(name="mlterm", package="mlterm", start=mlterm, as_installed="editor", setting=None, truecolor="palette"),
    dict(name="kitty", package="kitty", start=kitty, as_installed="editor", setting=None),
    dict(name="alacritty", package="alacritty", start=alacritty, as_installed="Enter",
         setting="key_bindings: { key: Return, mods: Control, chars: \"\\x1b[13;5u\" }", wheel=2),
    dict(name="GNOME Terminal", package="gnome-terminal", start=gnome_terminal, as_installed="Enter",
         setting=None),
    dict(name="Konsole", package="konsole", start=konsole, as_installed="Enter",
         setting='key table line key Return+Control-Shift : "\\E[13;5u"'),
    dict(name="GNU screen in xterm", package="screen", start=screen, truecolor="palette", as_installed="Enter", mouse=False,
         setting="termcapinfo xterm* 'ti=\\E[?1049h\\E[>4;1m:te=\\E[>4m\\E[?1049l'"),
    dict(name="tmux in xterm", package="tmux", start=tmux, as_installed="Enter", setting="set -s extended-keys on"),
]

TRUECOLOR_NOTES = {
    "palette": "the palette: screen drops 24-bit colour, mlterm rounds it and ignores the full setting",
    "nearest": "each nearest its VGA colour",
}

CHECKS = ["starts", "first screen", "Ctrl+J", "Ctrl+Enter as installed", "Ctrl+Enter with the setting",
          "mouse", "resize", "session", "Esc", "exit screen", "truecolor", "whole terminal"]
# Results that are no failure: nothing to test.
NOT_APPLICABLE = ("none needed", "none exists", "not built here")


def applies(terminal):
    """The setting is applied by the start function (and so tested)."""
    return terminal["setting"] is not None and terminal.get("built_in", True)


def version(package):
    out = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package], capture_output=True, text=True)
    return out.stdout.strip() or "missing"


def record_name(session, dirname, entry=1):
    with open(session.path(dirname, "MENU.ZEL"), "rb") as f:
        data = f.read()
    return data[(entry - 1) * 240:(entry - 1) * 240 + 80]


def menu_shown(cells):
    """The legend's last two rows: the list screen is up."""
    return all(xs.ink_matches(cells, row, 1, xs.ms.LEGEND[row][0]) for row in (24, 25))


def editor_shown(cells):
    return xs.ink_matches(cells, 1, 1, xs.EDITOR_TOP) and xs.ink_matches(cells, 16, 1, xs.EDITOR_ROW16)


def edit_name(session, key, name):
    """Opens the editor on the highlighted entry with key, types a new name and
    leaves with Esc (which saves). A description of what went wrong, or None."""
    session.keys(key)
    opened, cells = session.wait(editor_shown, timeout=4)
    if not opened:
        # The key arrived as Enter and ran the entry (the default entry 1 opens the
        # interpreter): leave it and let the menu come back.
        session.type("EXIT")
        session.keys("Return")
        session.wait(menu_shown, timeout=5)
        return "the item editor did not open"
    session.keys("1")
    if not session.wait(lambda c: xs.ink_matches(c, 21, 1, " > "), timeout=4)[0]:
        return "no name prompt after 1"
    session.type(name)
    session.keys("Return")
    if not session.wait(lambda c: editor_shown(c) and not c[21][2].ink, timeout=4)[0]:
        return "the editor did not come back after the name"
    session.keys("Escape")
    if not session.wait(menu_shown, timeout=6)[0]:
        return "the list did not come back after Esc"
    saved = record_name(session, "one")
    if saved != name.encode().ljust(80):
        return "record 1 holds %r" % saved.rstrip()
    return None


def bar_and_thumb(cells):
    """The rows of the window whose cells have the bar's background, and the
    rows of column 78 that show the thumb."""
    palette = xs.Palette(xs.PALETTE)
    bars = [r for r in range(3, 20) if all(palette.name(cells[r][c].bg) == 1 for c in (51, 60, 76))]
    thumbs = [r for r in range(3, 20) if palette.shade(cells[r][78], 15, 0) and ink_share(palette, cells[r][78]) > 0.5]
    return bars, thumbs


def ink_share(palette, cell):
    """How much of a shade is colour 15 over 0: the dark shade about three
    quarters, the erased thumb (a light shade in grey) a quarter at most,
    whether the terminal draws a pattern or a blend."""
    start, end = palette.values[0], palette.values[15]
    total = sum(cell.colours.values())
    share = 0.0
    for value, count in cell.colours.items():
        a = xs.along(xs.Shot.colour(value), start, end, 60)
        share += (a if a is not None else 0.0) * count
    return share / total


def bar_on(row, thumb):
    return lambda cells: bar_and_thumb(cells) == ([row], [thumb])


def list_window(cells):
    return [[cells[r][c].key() for c in range(51, 79)] for r in range(3, 20)]


def thumb_of(row):
    return 3 + (row - 2) // 3


def mouse_check(session, reports_a_notch=1):
    """The bar on entry 1 of the first window when it begins, and again when it
    ends. A description of what went wrong, or None."""
    session.click(4, 60)
    moved, by_click = session.wait(bar_on(4, 3), timeout=4)
    if not moved:
        return "a click on row 4 did not move the bar there (bar, thumb rows: %s)" % (bar_and_thumb(by_click),)
    session.keys("Up")
    session.wait(bar_on(3, 3), timeout=4)
    session.keys("Down")
    _, by_key = session.wait(bar_on(4, 3), timeout=4)
    if list_window(by_click) != list_window(by_key):
        return "the click drew the list otherwise than Down"
    session.click(9, 40)
    session.click(9, 77)
    time.sleep(0.5)
    if bar_and_thumb(session.cells()) != ([4], [3]):
        return "a click off the list moved the bar"
    # Each report of the wheel moves the bar a row; a terminal may send more than one a notch.
    row = 4 + 2 * reports_a_notch
    session.click(12, 60, button=5, repeat=2)
    moved, cells = session.wait(bar_on(row, thumb_of(row)), timeout=4)
    if not moved:
        return "two notches of the wheel down did not move the bar to row %d (bar, thumb rows: %s)" % (
            row, bar_and_thumb(cells))
    row -= reports_a_notch
    session.click(12, 60, button=4)
    moved, cells = session.wait(bar_on(row, thumb_of(row)), timeout=4)
    if not moved:
        return "a notch of the wheel up did not move the bar to row %d (bar, thumb rows: %s)" % (
            row, bar_and_thumb(cells))
    session.click(6, 60, button=3)
    opened, cells = session.wait(editor_shown, timeout=4)
    if not opened:
        return "a right click did not open the editor"
    if not xs.ink_matches(cells, 11, 7, "Dos Help "):
        return "the editor is not on entry 4, the right-clicked one"
    session.keys("Escape")
    if not session.wait(lambda c: menu_shown(c) and bar_and_thumb(c) == ([3], [3]), timeout=6)[0]:
        return "the list did not come back after the editor"
    # The 400 ms of a double click are real time here: on a loaded machine the
    # second press may come late once, and then two single clicks leave the
    # list as it was, so a second try is fair; a double click that never runs
    # fails both.
    for attempt in range(2):
        session.click(3, 60, repeat=2)
        if session.wait(lambda c: not menu_shown(c), timeout=4)[0]:
            break
        time.sleep(0.5)
    else:
        return "a double click did not run the entry, twice"
    session.type("EXIT")
    session.keys("Return")
    if not session.wait(lambda c: menu_shown(c) and bar_and_thumb(c) == ([3], [3]), timeout=6)[0]:
        return "the list did not come back after the entry's interpreter"
    return None


def no_mouse_check(session):
    """Where the menu asks for no reports, a click leaves the list alone (the
    terminal's own selection begins, which a single click does not show)."""
    session.click(4, 60)
    time.sleep(0.8)
    if not menu_shown(session.cells()) or bar_and_thumb(session.cells()) != ([3], [3]):
        return "a click changed the list, though no reports are asked for"
    return "ok: none asked for"


def ctrl_enter_as_installed(session, expected):
    """What Ctrl+Enter does without a setting: the editor opens, or the key
    arrives as Enter and runs the highlighted entry (the default entry 1 opens
    the interpreter, left again with EXIT)."""
    session.keys("ctrl+Return")
    opened, _ = session.wait(editor_shown, timeout=3)
    if opened:
        session.keys("Escape")
        session.wait(menu_shown, timeout=6)
        got = "editor"
    else:
        if session.wait(menu_shown, timeout=0.5)[0]:
            return "nothing happened"
        session.type("EXIT")
        session.keys("Return")
        if not session.wait(menu_shown, timeout=6)[0]:
            return "neither the editor nor the entry"
        got = "Enter"
    if got != expected:
        return "%s, expected %s" % ("opens the editor" if got == "editor" else "runs the entry", expected)
    return "ok: opens the editor" if got == "editor" else "ok: arrives as Enter (runs the entry)"


SESSION_HINT = "  Type EXIT to return to ZEL-MENU program."
PROMPT = "C:\\>"


def session_check(session):
    """session_screens_check, and EXIT whatever it found, so that the checks
    after it find the list."""
    problem = session_screens_check(session)
    session.type("EXIT")
    session.keys("Return")
    if not session.wait(lambda c: menu_shown(c) and bar_and_thumb(c) == ([3], [3]), timeout=6)[0]:
        return problem or "the list did not come back after EXIT"
    return problem or "ok"


def session_screens_check(session):
    """Entry 1 (the default menu's interpreter, in C:\\): a command's output and
    everything above it are still there when the menu has the terminal back,
    with the next prompt below; and after a command that left the alternate
    screen of mode 1047 on, what the session showed is back. (The prompt then
    goes where the terminal says its cursor is: kitty puts it home on entering
    that screen and does not bring it back.)"""
    session.keys("Return")
    rows = {2: SESSION_HINT, 3: PROMPT}
    prompt_cursor = {(3, len(PROMPT) + 1)}
    if not session.wait(lambda c: not xs.ink_problems(c, rows, skip=prompt_cursor), timeout=6)[0]:
        return "no prompt below the hint"
    session.type("echo hello")
    session.keys("Return")
    rows = {2: SESSION_HINT, 3: PROMPT + "echo hello", 4: "hello", 5: PROMPT}
    prompt_cursor = {(5, len(PROMPT) + 1)}
    ok, cells = session.wait(lambda c: not xs.ink_problems(c, rows, skip=prompt_cursor), timeout=6)
    if not ok:
        return "after echo: " + ", ".join(xs.ink_problems(cells, rows, skip=prompt_cursor)[:4])
    line = "printf '\\033[?1047h'"
    session.type(line)
    session.keys("Return")
    rows[5] = PROMPT + line
    row_one = {(1, column) for column in range(1, xs.COLUMNS + 1)}  # where kitty's prompt goes

    def back(cells):
        """Rows 2 to 5 as before, and a new prompt on another row."""
        return not xs.ink_problems(cells, rows, rows=5, skip=row_one) and any(
            xs.ink_matches(cells, row, 1, PROMPT + " ") for row in range(1, xs.ROWS + 1) if not 2 <= row <= 5)
    ok, cells = session.wait(back, timeout=6)
    if not ok:
        return "after %s: %s" % (line, ", ".join(xs.ink_problems(cells, rows, rows=5, skip=row_one)[:4])
                                 or "no new prompt")
    return None


def exit_screen_check(session):
    """The exit screen as Esc left it; the cell where the shell's cursor now
    stands (row 5, column 1) aside."""
    palette = xs.Palette(xs.PALETTE)
    expected = xs.exit_screen()

    def problems(cells):
        return [p for p in xs.compare(cells, expected, palette) if not p.startswith("5,1 ")]
    same, cells = session.wait(lambda c: not problems(c), timeout=6)
    return "ok" if same else xs.summary(problems(cells))


WIDE, TALL = 120, 40


def whole_terminal_check(session):
    """The third run, in a window grown to 120 x 40: the size an entry is told,
    and a pager on every row."""
    if not session.wait(menu_shown, timeout=10)[0]:
        return "the third run's list did not show"
    window = session.toplevel()
    width, height = session.window_size(window)
    session.resize(window, width + round((WIDE - xs.COLUMNS) * session.grid.cw),
                   height + round((TALL - xs.ROWS) * session.grid.ch))
    time.sleep(0.5)
    if not session.wait(menu_shown, timeout=6)[0]:
        return "the list did not come back after growing the window"
    session.keys("Return")
    size = session.wait_file(os.path.join("three", "size.txt"), timeout=8)
    if size is None:
        return "the entry's stty size wrote nothing"
    if size.strip() != "%d %d" % (TALL, WIDE):
        return "an entry is told %s" % size.strip()
    if not session.wait(menu_shown, timeout=6)[0]:
        return "the list did not come back after stty"
    session.keys("Down", "Return")
    pages = {row: str(row) for row in range(1, TALL)}
    pages[TALL] = "numbers.txt"
    ok, cells = session.wait(lambda c: not xs.ink_problems(c, pages, TALL, WIDE, skip={(TALL, 12)}),
                             timeout=8, rows=TALL, columns=WIDE)
    if not ok:
        return "less on 40 rows: " + ", ".join(xs.ink_problems(cells, pages, TALL, WIDE, skip={(TALL, 12)})[:4])
    session.keys("q")
    if not session.wait(menu_shown, timeout=6)[0]:
        return "the list did not come back after less"
    session.keys("Escape")
    status = session.wait_file("status.three", timeout=8)
    if status is None or status.strip() != "0":
        return "the third run ended with %s" % (status.strip() if status else "nothing")
    return "ok"


def run_plain_session(terminal, menu):
    """The terminal without the setting: only what Ctrl+Enter does as installed."""
    session = xs.Session(terminal, menu, setting=False)
    try:
        if not session.start():
            return "did not start without the setting"
        session.keys("Return")
        if not session.wait(menu_shown, timeout=10)[0]:
            return "no menu without the setting"
        return ctrl_enter_as_installed(session, terminal["as_installed"])
    except Exception as e:
        return "harness error: %r" % e
    finally:
        session.close()


def run_session(terminal, menu):
    results = {check: "not reached" for check in CHECKS}
    session = xs.Session(terminal, menu)
    try:
        if not session.start():
            with open(session.path("terminal.log")) as f:
                results["starts"] = "no 80 x 25 grid appeared: " + f.read()[-300:].replace("\n", " | ")
            return results
        results["starts"] = "ok"
        session.keys("Return")

        palette = xs.Palette(xs.PALETTE)
        expected = xs.first_screen()
        same, cells = session.wait(lambda c: not xs.compare(c, expected, palette), timeout=10)
        results["first screen"] = "ok" if same else xs.summary(xs.compare(cells, expected, palette))
        if not session.wait(menu_shown, timeout=2)[0]:
            return results

        problem = edit_name(session, "ctrl+j", "Jay")
        results["Ctrl+J"] = problem or "ok"

        if applies(terminal):
            problem = edit_name(session, "ctrl+Return", "Entered")
            results["Ctrl+Enter with the setting"] = problem or "ok"
            results["Ctrl+Enter as installed"] = "in its own session"
        else:
            results["Ctrl+Enter as installed"] = ctrl_enter_as_installed(session, terminal["as_installed"])
            results["Ctrl+Enter with the setting"] = (
                "none needed" if terminal["as_installed"] == "editor" else
                "not built here" if terminal["setting"] else "none exists")
            if terminal["as_installed"] == "editor" and results["Ctrl+Enter as installed"].startswith("ok"):
                # The edit through Ctrl+Enter is saved like the one through Ctrl+J.
                problem = edit_name(session, "ctrl+Return", "Entered")
                results["Ctrl+Enter as installed"] = "ok" if problem is None else problem

        if terminal.get("mouse", True):
            results["mouse"] = mouse_check(session, terminal.get("wheel", 1)) or "ok"
        else:
            results["mouse"] = no_mouse_check(session)
        results["resize"] = resize_check(session)
        results["session"] = session_check(session)

        session.keys("Escape")
        status = session.wait_file("status.one", timeout=8)
        with open(session.path("stty.before")) as f:
            before = f.read()
        after = session.wait_file("stty.after", timeout=2)
        if status is None:
            results["Esc"] = "the menu did not end"
        elif status.strip() != "0":
            results["Esc"] = "status %s" % status.strip()
        elif before != after:
            results["Esc"] = "stty -a differs: %s" % diff_words(before, after)
        else:
            results["Esc"] = "ok"
        if status is None:
            return results
        results["exit screen"] = exit_screen_check(session)
        session.keys("Return")

        mode = terminal.get("truecolor", "exact")
        palette = xs.Palette(xs.PALETTE if mode == "palette" else xs.VGA, exact=mode == "exact")
        same, cells = session.wait(lambda c: not xs.compare(c, expected, palette), timeout=10)
        results["truecolor"] = ("ok" if same else xs.summary(xs.compare(cells, expected, palette))) + (
            " (%s)" % TRUECOLOR_NOTES[mode] if same and mode != "exact" else "")
        session.keys("Escape")
        if session.wait_file("status.two", timeout=5) is None:
            return results
        results["whole terminal"] = whole_terminal_check(session)
        return results
    except Exception as e:  # a harness failure is a failed check, never a skip
        for check, value in results.items():
            if value == "not reached":
                results[check] = "harness error: %r" % e
                break
        return results
    finally:
        session.close()


def resize_check(session):
    """Shrinks the window to 60 x 20 cells, waits for the notice, grows it back
    and compares every cell with the screen before."""
    window = session.toplevel()
    if window is None:
        return "no window found"
    ok, before = session.wait(menu_shown, timeout=3)
    if not ok:
        return "the list was not shown"
    width, height = session.window_size(window)
    session.resize(window, width - round(20 * session.grid.cw), height - round(5 * session.grid.ch))
    if not session.wait(lambda c: not menu_shown(c), timeout=6)[0]:
        return "the window did not shrink (or the menu kept its screen)"
    time.sleep(0.3)
    session.resize(window, width, height)
    keys = [[c.key() for c in row[1:]] for row in before[1:]]

    def same(cells):
        return [[c.key() for c in row[1:]] for row in cells[1:]] == keys
    ok, after = session.wait(same, timeout=8)
    if ok:
        return "ok"
    differ = ["%d,%d" % (r, c) for r in range(1, xs.ROWS + 1) for c in range(1, xs.COLUMNS + 1)
              if after[r][c].key() != before[r][c].key()]
    return "%d cells differ after growing back: %s" % (len(differ), " ".join(differ[:8]))


def diff_words(a, b):
    wa, wb = a.split(), b.split()
    return " ".join("%s->%s" % (x, y) for x, y in zip(wa, wb) if x != y)[:200] or "lengths differ"


def short(result):
    """A result as the matrix shows it; a failure's details follow the matrix."""
    if result == "ok" or result in NOT_APPLICABLE:
        return result
    if result.startswith("ok: "):
        return result[4:]
    if result.startswith("ok ("):
        return "ok " + result[3:]
    return "FAILED: " + result.split(":")[0]


def matrix(rows):
    header = ["terminal", "version"] + CHECKS
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for terminal, results in rows:
        cells = [terminal["name"], version(terminal["package"])]
        cells += [short(results[c]) for c in CHECKS]
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def failed(terminal, results):
    return [c for c in CHECKS if not results[c].startswith("ok") and results[c] not in NOT_APPLICABLE]


def main():
    if len(sys.argv) < 2:
        print("usage: %s MENU_BINARY [terminal ...]" % sys.argv[0], file=sys.stderr)
        return 2
    menu = os.path.abspath(sys.argv[1])
    wanted = sys.argv[2:]
    chosen = [t for t in TERMINALS if not wanted or t["name"] in wanted or t["package"] in wanted]
    if not chosen:
        print("no such terminal: %s" % " ".join(wanted), file=sys.stderr)
        return 2
    missing = [tool for tool in ("Xvfb", "xdotool", "xwd", "dbus-run-session") if not shutil.which(tool)]
    if missing:
        print("missing tools: " + " ".join(missing), file=sys.stderr)
        return 1
    jobs = int(os.environ.get("TERMINAL_JOBS", "5"))
    started = time.monotonic()
    with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
        # The sessions without the setting are short: they go first.
        plain = {t["name"]: pool.submit(run_plain_session, t, menu) for t in chosen if applies(t)}
        futures = [pool.submit(run_session, t, menu) for t in chosen]
        rows = [(t, f.result()) for t, f in zip(chosen, futures)]
        for t, results in rows:
            if t["name"] in plain:
                results["Ctrl+Enter as installed"] = plain[t["name"]].result()
    print(matrix(rows))
    print("%d terminals in %.1f s" % (len(chosen), time.monotonic() - started))
    bad = [t for t, r in rows if failed(t, r)]
    for t, r in rows:
        for check in failed(t, r):
            print("FAILED: %s, %s: %s" % (t["name"], check, r[check]))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

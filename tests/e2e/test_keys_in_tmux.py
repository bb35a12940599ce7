#!/usr/bin/python3
"""Keys as a real terminal sends them, through the real binary in an 80 x 25 tmux pane.

A menu of 50 entries named "Entry 01" to "Entry 50". tmux sends Home and End as
CSI 1~ and CSI 4~, Ctrl+Enter (with extended-keys on, after the program asked
for modifyOtherKeys) as CSI 13;5u, Alt+G as Esc and G at once, and a lone Esc
as one byte. Which entry the bar is on is read from the item editor, which
Ctrl+Enter opens on it and which shows its name. In the editor the line editor
echoes UTF-8 text as code page 437, Backspace and Esc edit, the cursor shows
only while a line is typed; Esc in the menu ends the program with status 0.

Usage: test_keys_in_tmux.py MENU_BINARY
"""

import os
import re
import shutil
import sys
import tempfile
import time

from tmux_screen import ROWS, Pane, check, failures, show

BINARY = os.path.abspath(sys.argv[1])
EXIT_TEXT = "  Type MENU to re-start the ZEL-MENU program."


def write_menu(path):
    with open(path, "wb") as f:
        for n in range(1, 51):
            f.write(f"Entry {n:02}".ljust(80).encode() + b"true".ljust(80) + b"/".ljust(80))


def in_menu(lines):
    """The list window's first row shows an entry ("1. Entry 01", "18.Entry 18")."""
    return re.match(r"\d+\. ?Entry \d\d", lines[2][50:]) is not None


def editor_name(lines):
    """The name the item editor shows for its entry, or None outside the editor."""
    for i, line in enumerate(lines):
        if line.strip().startswith("1) Program Name") and i + 1 < ROWS:
            return lines[i + 1].strip().removeprefix("> ")
    return None


def open_editor(pane, why):
    pane.send("C-Enter")
    lines = pane.wait_for(lambda lines: editor_name(lines) is not None)
    check(lines is not None, f"{why}: Ctrl+Enter did not open the item editor:\n{show(pane.lines())}")
    return editor_name(lines) if lines else None


def leave_editor(pane):
    pane.send("Escape")
    return check(pane.wait_for(in_menu) is not None, f"Esc in the editor did not bring the menu back:\n{show(pane.lines())}")


def main():
    if shutil.which("tmux") is None:
        print("tmux is needed for this test", file=sys.stderr)
        return 1
    workdir = os.path.realpath(tempfile.mkdtemp(prefix="menu-keys-"))
    folder = os.path.join(workdir, "menu")
    os.mkdir(folder)
    write_menu(os.path.join(folder, "MENU.ZEL"))
    status_file = os.path.join(workdir, "status")
    script = os.path.join(workdir, "run.sh")
    with open(script, "w") as f:
        f.write(f"cd '{folder}' || exit 1\nunset COMSPEC\n'{BINARY}'\necho $? > '{status_file}'\nsleep 60\n")
    pane = Pane(f"/bin/sh '{script}'", name="menu-keys", options=["extended-keys on"])
    try:
        if not check(pane.wait_for(in_menu) is not None, f"the menu did not come:\n{show(pane.lines())}"):
            return 1
        _, _, shown = pane.cursor()
        check(not shown, "the cursor is shown in the menu")

        pane.send("Down", "Down")
        time.sleep(0.2)
        name = open_editor(pane, "Down Down")
        check(name == "Entry 03", f"Down twice: the bar is on {name!r}, not Entry 03")
        leave_editor(pane)

        pane.send("End")  # CSI 4~ from tmux
        time.sleep(0.2)
        name = open_editor(pane, "End")
        check(name == "Entry 50", f"End: the bar is on {name!r}, not Entry 50")
        leave_editor(pane)  # the menu comes back with window 34..50, bar on 34

        pane.send("Home", "PageDown")  # CSI 1~ and CSI 6~
        time.sleep(0.2)
        name = open_editor(pane, "Home PgDn")
        check(name == "Entry 18", f"Home then PgDn: the bar is on {name!r}, not Entry 18")
        leave_editor(pane)  # window 18..34, bar on 18

        # Alt+G is Esc and G sent at once: neither Esc (which would end the
        # program) nor G (which would go Home), but a key the menu ignores.
        pane.send("Down", "M-G")
        time.sleep(0.3)
        name = open_editor(pane, "Down Alt+G")
        check(name == "Entry 19", f"Down then Alt+G: the bar is on {name!r}, not Entry 19")

        # The line editor on setting 1.
        pane.send("1")
        prompt = pane.wait_for(lambda lines: " >" in lines[12:])
        if check(prompt is not None, f"setting 1 gave no input line:\n{show(pane.lines())}"):
            row = prompt.index(" >", 12)
            pane.type("abc\u00e9\u2591")  # é and the light shade: code page 437 130 and 176
            lines = pane.wait_for(lambda lines: lines[row].startswith(" > abc\u00e9\u2591"))
            check(lines is not None, f"UTF-8 text is not echoed:\n{show(pane.lines())}")
            crow, ccol, shown = pane.cursor()
            check(shown and crow == row + 1 and ccol == 9,
                  f"while typing the cursor is shown after the text: {shown} {crow},{ccol}")
            pane.send("BSpace")
            lines = pane.wait_for(lambda lines: lines[row] == " > abc\u00e9")
            check(lines is not None, f"Backspace did not delete the last character:\n{show(pane.lines())}")
            pane.send("Escape")  # alone: erases the line
            lines = pane.wait_for(lambda lines: lines[row] == " >")
            check(lines is not None, f"Esc did not erase the line:\n{show(pane.lines())}")
            crow, ccol, shown = pane.cursor()
            check(shown and crow == row + 1 and ccol == 4, f"after Esc the cursor is not at the line's start: {crow},{ccol}")
            pane.type("Renamed")
            pane.send("Enter")
            lines = pane.wait_for(lambda lines: editor_name(lines) == "Renamed")
            check(lines is not None, f"the typed name was not taken:\n{show(pane.lines())}")
            time.sleep(0.2)
            _, _, shown = pane.cursor()
            check(not shown, "the cursor is still shown after the line was typed")
        leave_editor(pane)
        lines = pane.wait_for(lambda lines: any("Renamed" in line for line in lines[2:19]))
        check(lines is not None, f"the renamed entry is not in the list:\n{show(pane.lines())}")

        pane.send("Escape")
        lines = pane.wait_for(lambda lines: EXIT_TEXT in lines)
        check(lines is not None, f"Esc did not end the program:\n{show(pane.lines())}")
        deadline = time.monotonic() + 5
        while not os.path.exists(status_file) and time.monotonic() < deadline:
            time.sleep(0.05)
        status = open(status_file).read().strip() if os.path.exists(status_file) else None
        check(status == "0", f"exit status {status!r}, not 0")
    finally:
        pane.kill()
        shutil.rmtree(workdir, ignore_errors=True)

    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

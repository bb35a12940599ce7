#!/usr/bin/python3
"""An interactive command session of the real binary, in a real tmux pane of 80 x 25.

The first entry of a new menu ("Shell to Dos", command COMMAND in C:\\) opens
the built-in interpreter's session after the EXIT hint on row 2. In it: a host
command's output, `ls`, `CD ..`, a drive that is not there, a word that names no
program, each leave the screen they should; a host command sees the terminal in
cooked mode with echo and gets the keys typed to it; Ctrl+C ends `sleep 30` and
the session goes on; after EXIT the menu is drawn again and what the commands
printed stays where the menu does not draw over it; Esc ends with status 0.

Usage: test_session.py MENU_BINARY
"""

import os
import shutil
import sys
import tempfile
import time

from tmux_screen import Pane, check, failures, show

BINARY = os.path.abspath(sys.argv[1])
HINT = "  Type EXIT to return to ZEL-MENU program."


def dos(path):
    """A host path as the interpreter shows it on drive C:."""
    return "C:" + path.replace("/", "\\")


def last_text_row(lines):
    rows = [i for i, line in enumerate(lines) if line]
    return rows[-1] if rows else -1


def run(pane, prompt, command, next_prompt, timeout=10.0):
    """Types `command` at `prompt` and waits until `next_prompt` stands alone as
    the last line with text, below the command. Returns the lines between."""
    pane.type_line(command)
    typed = prompt + command

    def done(lines):
        if typed not in lines:
            return False
        at = len(lines) - 1 - lines[::-1].index(typed)
        last = last_text_row(lines)
        return last > at and lines[last] == next_prompt

    lines = pane.wait_for(done, timeout)
    if not check(lines is not None, f"{command!r}: no prompt {next_prompt!r} after it:\n{show(pane.lines())}"):
        return None
    at = len(lines) - 1 - lines[::-1].index(typed)
    return lines[at + 1:last_text_row(lines)]


def main():
    for tool in ("tmux",):
        if shutil.which(tool) is None:
            print(f"{tool} is needed for this test", file=sys.stderr)
            return 1
    workdir = os.path.realpath(tempfile.mkdtemp(prefix="menu-session-"))
    folder = os.path.join(workdir, "start")
    os.mkdir(folder)
    for name in ("alpha.txt", "beta.txt"):
        open(os.path.join(folder, name), "w").close()
    stty_file = os.path.join(workdir, "stty.txt")
    status_file = os.path.join(workdir, "status")
    script = os.path.join(workdir, "run.sh")
    with open(script, "w") as f:
        # Ctrl+C reaches the whole foreground group, this shell too: it must
        # outlive it to note the status. A trap with a command leaves the
        # menu's own disposition at the default.
        f.write(f"trap : INT\ncd '{folder}' || exit 1\nunset COMSPEC\n'{BINARY}'\n"
                f"echo $? > '{status_file}'\nsleep 60\n")
    pane = Pane(f"/bin/sh '{script}'", name="menu-session", options=["history-limit 0"])
    try:
        first = pane.wait_for(lambda lines: lines[2][50:65] == "1. Shell to Dos" and lines[24].strip())
        if not check(first is not None, f"the menu's first screen did not come:\n{show(pane.lines())}"):
            return 1

        pane.send("Enter")
        session = pane.wait_for(lambda lines: lines[1] == HINT and lines[2] == "C:\\>")
        if not check(session is not None, f"no hint on row 2 and prompt on row 3:\n{show(pane.lines())}"):
            return 1
        check(session[0] == "" and all(line == "" for line in session[3:]),
              f"the session does not start on a clear screen:\n{show(session)}")

        root = "C:\\>"
        here = dos(folder) + ">"
        parent = dos(workdir) + ">"
        output = run(pane, root, "printf abc", root)
        check(output == ["abc"], f"printf abc: {output}")
        lines = pane.lines()
        check(lines[2:5] == ["C:\\>printf abc", "abc", "C:\\>"], f"printf abc on rows 3 to 5:\n{show(lines)}")

        output = run(pane, root, "CD " + dos(folder)[2:], here)
        check(output == [], f"CD to the start folder printed: {output}")
        output = run(pane, here, "ls", here)
        check(output is not None and "alpha.txt" in " ".join(output) and "beta.txt" in " ".join(output),
              f"ls: {output}")
        output = run(pane, here, "CD ..", parent)
        check(output == [], f"CD ..: {output}")
        output = run(pane, parent, "CD", parent)
        check(output == [dos(workdir)], f"CD: {output}")
        output = run(pane, parent, "Q:", parent)
        check(output == ["Invalid drive specification"], f"Q:: {output}")
        output = run(pane, parent, "nosuchprogram_zq", parent)
        check(output is not None and len(output) == 1 and "nosuchprogram_zq" in output[0] and "not found" in output[0],
              f"a word that names no program: {output}")

        # The command's terminal: cooked, echoing, and the typed keys are its own.
        output = run(pane, parent, f"stty -a > '{stty_file}'", parent)
        check(output == [], f"stty: {output}")
        try:
            flags = open(stty_file).read().split()
        except OSError:
            flags = []
        for flag in ("icanon", "echo", "isig", "icrnl", "opost"):
            check(flag in flags, f"the command's terminal lacks {flag}: {' '.join(flags)}")
        pane.type_line("read v; echo got:$v")
        pane.wait_for(lambda lines: lines[last_text_row(lines)] == parent + "read v; echo got:$v", 5)
        time.sleep(0.3)
        pane.type_line("hello")
        lines = pane.wait_for(lambda lines: "got:hello" in lines and lines[last_text_row(lines)] == parent)
        check(lines is not None and lines[lines.index("got:hello") - 1] == "hello",
              f"the typed line is echoed and read by the command:\n{show(pane.lines())}")

        # Ctrl+C is the command's: it ends sleep, and the session goes on.
        pane.type_line("sleep 30")
        pane.wait_for(lambda lines: lines[last_text_row(lines)] == parent + "sleep 30", 5)
        time.sleep(0.5)
        began = time.monotonic()
        pane.send("C-c")
        lines = pane.wait_for(lambda lines: lines[last_text_row(lines)] == parent, 10)
        check(lines is not None and time.monotonic() - began < 5,
              f"Ctrl+C did not end sleep 30 with the session still there:\n{show(pane.lines())}")
        output = run(pane, parent, "printf still", parent)
        check(output == ["still"], f"after Ctrl+C: {output}")

        # What the commands printed stays where the menu does not draw.
        pane.type_line("CLS")  # clears its own line away too
        lines = pane.wait_for(lambda lines: lines[0] == parent and all(line == "" for line in lines[1:]), 5)
        check(lines is not None, f"CLS:\n{show(pane.lines())}")
        run(pane, parent, "printf 'LEFTOVER\\n'", parent)
        pane.type_line("EXIT")
        back = pane.wait_for(lambda lines: lines[2][50:65] == "1. Shell to Dos" and lines[24].strip())
        if check(back is not None, f"the menu did not come back after EXIT:\n{show(pane.lines())}"):
            check(back[0].startswith(parent + "printf 'LEFTOVER\\n'"), f"row 1 after EXIT:\n{show(back)}")
            check(back[1] == "LEFTOVER", f"row 2 after EXIT:\n{show(back)}")
            check(back[2].startswith(parent + "EXIT"), f"row 3 after EXIT:\n{show(back)}")
            check(back[3].startswith("File not found - ZELMENU1.ANS"), f"row 4 after EXIT:\n{show(back)}")
            check(back[21].startswith(" <Arrows Keys> = Move selection line"), f"the legend after EXIT:\n{show(back)}")

        pane.send("Escape")
        ended = pane.wait_for(lambda lines: os.path.exists(status_file) and open(status_file).read().strip(), 10)
        check(ended is not None and open(status_file).read().strip() == "0", "Esc did not end the menu with status 0")
    finally:
        pane.kill()
        shutil.rmtree(workdir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    status = main()
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    if failures or status:
        sys.exit(1)
    print("session: printf, ls, CD, a bad drive, a missing program, cooked mode with echo, Ctrl+C, EXIT and Esc as they should")

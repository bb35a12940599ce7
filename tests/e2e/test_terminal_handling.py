#!/usr/bin/python3
"""The real binary's terminal handling, in a real tmux pane of 80 x 25.

Each way out of the program (Esc, SIGTERM, SIGHUP, SIGINT, SIGQUIT, a crash by
SIGSEGV or SIGABRT) must leave the terminal as the shell had it: the same
`stty -g`, a visible cursor, autowrap on, no key mode left (Ctrl+Enter and
letters reach a later `od` as plain bytes), and a shell that still runs
commands. A stop from outside gives
the terminal back for the while and a continue repaints; so does a resize to
too small and back. Without a terminal the program says so and ends with
status 1.

Usage: test_terminal_handling.py MENU_BINARY
"""

import os
import pty
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from tmux_screen import ROWS, COLUMNS, Pane, check, failures, poll, show

BINARY = os.path.abspath(sys.argv[1])
MARK = "AFTER-EXIT"
# cursor shown, autowrap on, no application cursor keys, no keypad mode, no
# insert mode, no origin mode: a terminal as a shell expects it.
SANE_FLAGS = "cursor=1 wrap=1 keypad_cursor=0 keypad=0 insert=0 origin=0"
FLAG_FORMAT = ("cursor=#{cursor_flag} wrap=#{wrap_flag} keypad_cursor=#{keypad_cursor_flag} "
               "keypad=#{keypad_flag} insert=#{insert_flag} origin=#{origin_flag}")

def read(path):
    try:
        with open(path) as f:
            return f.read()
    except FileNotFoundError:
        return None


def new_pane(command):
    # extended-keys: tmux passes Ctrl+Enter on only to a program that asked
    # for modifyOtherKeys, which is what shows a request left behind.
    return Pane(command, name="menu-tty", options=["extended-keys on", "history-limit 0"])


def first_frame(pane, timeout=10.0):
    """The pane is no longer empty and has not changed for 300 ms."""
    return pane.wait_stable(any, timeout, step=0.03, settle=0.3)


def start(workdir, program):
    """Runs `program` in the pane under a shell that takes `stty -g` before and
    after it, notes its status, prints the mark and goes on as an interactive
    shell."""
    script = os.path.join(workdir, "run.sh")
    with open(script, "w") as f:
        f.write(f"""cd '{workdir}'
ulimit -c 0
unset COMSPEC
PS1='$ '; export PS1
stty -g > before
sh -c 'echo $$ > pid; exec "$@"' sh {program}
echo $? > status
stty -g > after
echo {MARK}
exec sh -i
""")
    return new_pane(f"sh '{script}'")


def terminal_problems(pane, workdir):
    """What is wrong with the terminal once the program has ended and the
    shell is back: an empty list when nothing is."""
    problems = []
    before, after = read(os.path.join(workdir, "before")), read(os.path.join(workdir, "after"))
    if before is None or after is None or before != after:
        problems.append(f"stty -g before {before!r}, after {after!r}")
    flags = pane.display(FLAG_FORMAT)
    if flags != SANE_FLAGS:
        problems.append(f"pane flags {flags!r}, expected {SANE_FLAGS!r}")
    # Ctrl+Enter reaches od as a plain byte unless a key mode was left on; tmux
    # then sends CSI 13;5u (or drops it, when no mode is on).
    keys = os.path.join(workdir, "keys")
    pane.type("od -An -c > keys; echo KEYS-DONE")
    pane.send("Enter")
    time.sleep(0.3)
    pane.send("C-Enter")
    pane.type("xy")
    pane.send("Enter")
    time.sleep(0.1)
    pane.send("C-d")
    if not poll(lambda: any(line.startswith("KEYS-DONE") for line in pane.lines()), 5):
        problems.append("od did not end on Ctrl+D: the tty is not in cooked mode\n" + show(pane.lines()))
    else:
        typed = read(keys) or ""
        if "033" in typed or "x   y" not in typed:
            problems.append(f"keys reached od as {typed!r}, expected plain 'x y'")
    pane.type("echo ok-$((6*7))")
    pane.send("Enter")
    if not poll(lambda: "ok-42" in pane.lines(), 5):
        problems.append("a later shell command did not run\n" + show(pane.lines()))
    return problems


def mark_row(lines):
    rows = [i for i, line in enumerate(lines) if line.startswith(MARK)]
    return rows[0] if rows else None


def end_case(name, end, expected_status, crash=False):
    """Starts the program, waits for its first frame, ends it with `end` and
    checks the terminal and where the shell's output goes on. A crash may
    instead end in a sanitizer's report, when the build has one."""
    workdir = tempfile.mkdtemp(prefix="menu-tty-")
    pane = start(workdir, f"'{BINARY}'")
    try:
        frame = first_frame(pane)
        if not check(frame is not None, f"{name}: no first frame\n" + show(pane.lines())):
            return
        pid = int(read(os.path.join(workdir, "pid")))
        end(pane, pid)
        status = poll(lambda: read(os.path.join(workdir, "status")), 10)
        after = poll(lambda: (lambda lines: lines if mark_row(lines) is not None else None)(pane.lines()), 5)
        reported = crash and status is not None and status.strip() not in ("0", str(expected_status))
        check(status is not None and (status.strip() == str(expected_status) or reported),
              f"{name}: exit status {status!r}, expected {expected_status}")
        if not check(after is not None, f"{name}: the shell did not go on\n" + show(pane.lines())):
            return
        row = mark_row(after)
        if crash:
            # Below the screen too, but the shell's word on the crash (and a
            # sanitizer's report) come before the mark; the screen is kept.
            kept = [i for i in range(1, row) if after[i - 1:i + 1] == frame[ROWS - 2:]]
            check(kept or reported, f"{name}: the screen's last rows were not kept above the shell's output\n"
                                    f"first frame:\n{show(frame)}\nafter:\n{show(after)}")
        elif expected_status == 0:
            # The program's own end: the shell's output follows its last words.
            words = [i for i in range(row) if after[i].strip()]
            check(words and row - words[-1] <= 2 and row < ROWS - 1,
                  f"{name}: the shell's output is not just below the program's last words\n" + show(after))
        else:
            # After a signal: column 1 below the screen, the whole screen kept
            # above it (the mark and the prompt scroll it up).
            check(row >= 2 and after[row - 2:row] == frame[ROWS - 2:],
                  f"{name}: the shell's output is not below the screen's last row\n"
                  f"first frame:\n{show(frame)}\nafter:\n{show(after)}")
        for problem in terminal_problems(pane, workdir):
            failures.append(f"{name}: {problem}")
    finally:
        pane.kill()
        shutil.rmtree(workdir, ignore_errors=True)


def by_esc(pane, pid):
    pane.send("Escape")


def by_signal(number):
    return lambda pane, pid: os.kill(pid, number)


def stop_and_continue():
    """SIGTSTP from outside gives the terminal back to the job-control shell;
    `fg` continues the program, which takes the terminal again and repaints
    what the shell wrote over it meanwhile."""
    name = "SIGTSTP/SIGCONT"
    workdir = tempfile.mkdtemp(prefix="menu-tty-")
    pane = new_pane(f"env -u COMSPEC PS1='$ ' sh -i")
    try:
        def run(command, done):
            pane.type(command)
            pane.send("Enter")
            return poll(lambda: os.path.exists(os.path.join(workdir, done)), 5)

        def prompt_back():
            return poll(lambda: pane.lines()[pane_cursor_row(pane)].startswith("$"), 5)

        check(run(f"cd '{workdir}' && stty -g > before && touch ready", "ready"), f"{name}: the shell did not start")
        run(f"sh -c 'echo $$ > pid; exec \"$0\"' '{BINARY}'", "pid")
        frame = first_frame(pane)
        if not check(frame is not None, f"{name}: no first frame\n" + show(pane.lines())):
            return
        coloured = pane.lines(escapes=True)
        pid = int(read(os.path.join(workdir, "pid")))
        os.kill(pid, signal.SIGTSTP)
        check(prompt_back(), f"{name}: no shell prompt after the stop\n" + show(pane.lines()))
        flags = pane.display(FLAG_FORMAT)
        check(flags == SANE_FLAGS, f"{name}: while stopped the pane flags are {flags!r}")
        run("stty -g > during", "during")
        during = poll(lambda: read(os.path.join(workdir, "during")), 2)
        check(during == read(os.path.join(workdir, "before")),
              f"{name}: while stopped stty -g is {during!r}, found {read(os.path.join(workdir, 'before'))!r}")
        pane.type("fg")
        pane.send("Enter")
        repainted = poll(lambda: pane.lines(escapes=True) == coloured, 5)
        check(repainted, f"{name}: not repainted after fg\nexpected:\n{show(frame)}\nshown:\n{show(pane.lines())}")
        check(pane.display("#{cursor_flag}") == "0", f"{name}: the cursor is not hidden again after fg")
        pane.send("Escape")
        check(prompt_back(), f"{name}: no shell prompt after Esc\n" + show(pane.lines()))
        run("stty -g > after", "after")
        poll(lambda: read(os.path.join(workdir, "after")), 2)
        for problem in terminal_problems(pane, workdir):
            failures.append(f"{name}: {problem}")
    finally:
        pane.kill()
        shutil.rmtree(workdir, ignore_errors=True)


def resize_and_back():
    """A resize wakes the waiting program: too small, it shows something other
    than a broken screen; large enough again, the whole screen comes back."""
    name = "resize"
    workdir = tempfile.mkdtemp(prefix="menu-tty-")
    pane = start(workdir, f"'{BINARY}'")
    try:
        frame = first_frame(pane)
        if not check(frame is not None, f"{name}: no first frame\n" + show(pane.lines())):
            return
        coloured = pane.lines(escapes=True)
        pane.resize(60, 20)
        small = poll(lambda: (lambda lines: lines if lines[:20] != [line[:60].rstrip() for line in frame[:20]]
                              else None)(pane.lines()), 5)
        check(small is not None, f"{name}: at 60 x 20 the screen was left cut off\n" + show(pane.lines()))
        pane.resize(COLUMNS, ROWS)
        back = poll(lambda: pane.lines(escapes=True) == coloured, 5)
        check(back, f"{name}: at 80 x 25 again the screen is not back\nexpected:\n{show(frame)}\n"
                    f"shown:\n{show(pane.lines())}")
        pane.send("Escape")
        status = poll(lambda: read(os.path.join(workdir, "status")), 10)
        check(status is not None and status.strip() == "0", f"{name}: exit status {status!r} after Esc")
    finally:
        pane.kill()
        shutil.rmtree(workdir, ignore_errors=True)


def pane_cursor_row(pane):
    return int(pane.display("#{cursor_y}"))


def detectors_see_a_broken_terminal():
    """The checks above must be able to fail: a program that leaves the cursor
    hidden, autowrap off and modifyOtherKeys on is caught."""
    workdir = tempfile.mkdtemp(prefix="menu-tty-")
    pane = start(workdir, "printf '\\033[?25l\\033[?7l\\033[>4;1m'")
    try:
        poll(lambda: mark_row(pane.lines()) is not None, 5)
        problems = "\n".join(terminal_problems(pane, workdir))
        check("cursor=0" in problems and "wrap=0" in problems,
              f"control: the pane flags of a broken terminal were not seen: {problems!r}")
        check("keys reached od" in problems,
              f"control: a key mode left on was not seen: {problems!r}")
    finally:
        pane.kill()
        shutil.rmtree(workdir, ignore_errors=True)


def without_a_terminal():
    """Standard input or output not a terminal: one line on stderr, status 1,
    nothing sent to a terminal that is there."""
    workdir = tempfile.mkdtemp(prefix="menu-tty-")
    try:
        for name, stdin_is_tty, stdout_is_tty in [("stdin from /dev/null", False, True),
                                                  ("stdout to a pipe", True, False),
                                                  ("neither", False, False)]:
            master, slave = pty.openpty()
            null = open(os.devnull, "rb")
            try:
                result = subprocess.run([BINARY], cwd=workdir, stdin=slave if stdin_is_tty else null,
                                        stdout=slave if stdout_is_tty else subprocess.PIPE,
                                        stderr=subprocess.PIPE, timeout=10)
                os.set_blocking(master, False)
                try:
                    shown = os.read(master, 4096)
                except BlockingIOError:
                    shown = b""
            finally:
                null.close()
                os.close(slave)
                os.close(master)
            err = result.stderr.decode(errors="replace")
            check(result.returncode == 1, f"without a terminal ({name}): status {result.returncode}")
            check(err.count("\n") == 1 and "terminal" in err,
                  f"without a terminal ({name}): stderr {err!r}, expected one line naming the terminal")
            check(shown == b"" and not result.stdout,
                  f"without a terminal ({name}): wrote {shown!r} {result.stdout!r}")
        check(not os.listdir(workdir), f"without a terminal: files left {os.listdir(workdir)}")
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    if shutil.which("tmux") is None:
        print("tmux is missing", file=sys.stderr)
        return 1
    without_a_terminal()
    detectors_see_a_broken_terminal()
    end_case("Esc", by_esc, 0)
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT):
        end_case(signal.Signals(number).name, by_signal(number), 128 + number)
    for number in (signal.SIGSEGV, signal.SIGABRT):
        end_case(signal.Signals(number).name, by_signal(number), 128 + number, crash=True)
    stop_and_continue()
    resize_and_back()
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    print(f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

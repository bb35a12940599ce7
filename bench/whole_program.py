#!/usr/bin/env python3
"""The whole menu measured from outside, in fresh 80 x 25 pseudo-terminals,
each figure beside its floor from the same runs, and dialog and whiptail
beside it where they are installed.

For each program: the time from its start to the last byte of its first
screen (settled: no byte for QUIET_MS), the bytes and the time to the first
and the last byte of each key's answer, CPU and wake-ups (context switches)
while it idles on its first screen, and its peak memory (VmHWM). Each answer
is replayed through a small terminal model (terminal_model.py), which counts
the cells a key changed against the cells written, and gives the screens
before and after it, from which fewest_bytes.py works out the fewest bytes of
the change. The floors, interleaved with the menu's runs:
  floor_terminal  (floor_terminal.c) started in the same way in the same kind
                  of pseudo-terminal, writing those fewest bytes raw: of the
                  first screen at its start, of each key's change as that
                  key's answer; it sets raw mode and waits in between, the
                  floor of idling
  /bin/true       the peak memory of the smallest program, read as it ends
A link can stand between the terminal and the program: a delay each way (a
far SSH session), or a speed both ways, the program's output queue told by
serial_line.c as a serial port's driver tells it (a 9,600-baud console).

    python3 bench/whole_program.py [--runs N] [--idle S] [--quick] BUILD/menu

Prints a Markdown table; exits 1 when a target is missed. Python's standard
library only, setsid(1) of util-linux to give each program its terminal, and
the build's floor_terminal and libserial_line.so beside the menu.
"""
import argparse
import concurrent.futures
import ctypes
import fcntl
import os
import pty
import re
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from fewest_bytes import blank_terminal, fewest_bytes  # noqa: E402
from terminal_model import COLUMNS, ROWS, Terminal, canonical  # noqa: E402, F401

QUIET_MS = 150
FIRST_BYTE_TIMEOUT = 1.5
HARD_TIMEOUT = 5.0
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

# Normal cursor keys; the application forms when the program asked for them.
KEYS = {"Up": "A", "Down": "B", "Right": "C", "Left": "D", "Home": "H", "End": "F"}
TILDE_KEYS = {"PgUp": 5, "PgDn": 6}
PLAIN_KEYS = {"Enter": b"\r"}


def key_bytes(name, application_cursor):
    if name in PLAIN_KEYS:
        return PLAIN_KEYS[name]
    if name in TILDE_KEYS:
        return b"\x1b[%d~" % TILDE_KEYS[name]
    return (b"\x1bO" if application_cursor else b"\x1b[") + KEYS[name].encode()


def proc_status(pid):
    """VmHWM in kB and the context switches so far, from /proc."""
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            name, _, value = line.partition(":")
            values[name] = value.split()[0] if value.split() else ""
    return int(values.get("VmHWM", 0)), int(values["voluntary_ctxt_switches"]) + int(values["nonvoluntary_ctxt_switches"])


def cpu_used(pid):
    """CPU ticks (user + system) and nanoseconds on the CPU so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])
    with open("/proc/%d/schedstat" % pid) as f:
        nanoseconds = int(f.read().split()[0])
    return ticks, nanoseconds


class Link:
    """The line between the terminal and the program: at once (the pseudo-
    terminal alone), `delay` seconds each way, or `bytes_per_second` each way.
    Times are the terminal's: a key is typed at the terminal and reaches the
    program later; what the program writes is read from the pseudo-terminal at
    once, so that it never waits on it, and reaches the terminal later."""

    def __init__(self, delay=0.0, bytes_per_second=None):
        self.delay, self.bytes_per_second = delay, bytes_per_second
        self.in_free = self.out_free = 0.0

    def sending(self, data, at):
        """When the pieces of `data`, typed at `at`, reach the program."""
        if not self.bytes_per_second:
            return [(at + self.delay, data)]
        pieces = []
        for i in range(len(data)):
            self.in_free = max(at, self.in_free) + 1 / self.bytes_per_second
            pieces.append((self.in_free + self.delay, data[i:i + 1]))
        return pieces

    def arrival(self, count, at):
        """When the first and the last of `count` bytes the program wrote at
        `at` reach the terminal."""
        if self.bytes_per_second:
            start = max(at, self.out_free)
            self.out_free = start + count / self.bytes_per_second
            return start + 1 / self.bytes_per_second + self.delay, self.out_free + self.delay
        return at + self.delay, at + self.delay

    def busy_until(self):
        return max(self.in_free, self.out_free) + self.delay


class Session:
    """One program in a fresh pseudo-terminal of its own, at the end of a link."""

    def __init__(self, argv, cwd, env, link=None, speed=None):
        self.terminal = Terminal()
        self.link = link or Link()
        self.unfed = b""
        self.closed = False
        self.due = []  # (time, bytes) to be written to the program when their time comes
        self.fd, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        if speed:
            settings = termios.tcgetattr(slave)
            settings[4] = settings[5] = speed
            termios.tcsetattr(slave, termios.TCSANOW, settings)
        # setsid -c: a session of its own with the pseudo-terminal as its
        # controlling terminal, as a terminal emulator starts a program, and an
        # exec rather than a fork, so the pid is the program's. Started without
        # a Python child between (no preexec_fn), so the start is cheap.
        self.started = time.monotonic()
        self.process = subprocess.Popen(["setsid", "-c", *argv], stdin=slave, stdout=slave, stderr=slave,
                                        cwd=cwd, env=env, close_fds=True)
        os.close(slave)
        self.pid = self.process.pid

    def send(self, data, at):
        self.due.extend(self.link.sending(data, at))
        self.due.sort(key=lambda d: d[0])
        self.write_due()

    def write_due(self):
        now = time.monotonic()
        while self.due and self.due[0][0] <= now:
            try:
                os.write(self.fd, self.due.pop(0)[1])
            except OSError:
                self.due = []

    def read(self, timeout):
        """Bytes that arrive within `timeout` seconds, with the times the first
        and the last of them reach the terminal; bytes due to be sent meanwhile
        are sent."""
        until = time.monotonic() + max(0.0, timeout)
        while not self.closed:
            self.write_due()
            now = time.monotonic()
            wait = until - now if not self.due else min(until, self.due[0][0]) - now
            if not select.select([self.fd], [], [], max(0.0, wait))[0]:
                if time.monotonic() >= until:
                    return None, None
                continue
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                data = b""
            if not data:
                self.closed = True
                break
            arrived = self.link.arrival(len(data), time.monotonic())
            self.unfed += data
            # The model is fed after an answer, not while it arrives, so that its
            # cost does not lengthen the time measured; only a cursor position
            # request needs it at once.
            if b"6n" in self.unfed:
                self.catch_up(arrived[1])
            return data, arrived
        return None, None

    def catch_up(self, at=None):
        self.terminal.feed(self.unfed)
        self.unfed = b""
        if self.terminal.answers:
            self.send(self.terminal.answers, time.monotonic() if at is None else at)
            self.terminal.answers = b""

    def answer(self, since, first_timeout):
        """Everything until QUIET_MS pass without a byte, nothing is due to be
        sent and the link has carried it all: (bytes, first, last), the times
        in ms after `since`; first and last are None with no answer."""
        count, first, last = 0, None, None
        while True:
            now = time.monotonic()
            if now >= max(since + HARD_TIMEOUT, self.link.busy_until() + 1.0):
                break
            if first is None:
                wait = first_timeout - (now - since)
                if wait <= 0:
                    break
            else:
                wait = max(QUIET_MS / 1000, self.link.busy_until() - now + QUIET_MS / 1000)
            data, when = self.read(wait)
            if data is None:
                if self.closed or first is not None and not self.due:
                    break
                continue
            count += len(data)
            first = first if first is not None else when[0]
            last = when[1]
        self.catch_up()
        ms = lambda t: None if t is None else (t - since) * 1000
        return count, ms(first), ms(last)

    def idle(self, seconds):
        """CPU and wake-ups while nothing is typed for `seconds`."""
        ticks0, ns0 = cpu_used(self.pid)
        _, switches0 = proc_status(self.pid)
        start = time.monotonic()
        received = 0
        while time.monotonic() < start + seconds:
            data, _ = self.read(start + seconds - time.monotonic())
            received += len(data or b"")
        elapsed = time.monotonic() - start
        ticks1, ns1 = cpu_used(self.pid)
        _, switches1 = proc_status(self.pid)
        return {"cpu_pct": 100.0 * (ticks1 - ticks0) / CLOCK_TICKS / elapsed,
                "cpu_pct_sched": 100.0 * (ns1 - ns0) / 1e9 / elapsed,
                "wakeups_per_s": (switches1 - switches0) / elapsed,
                "bytes": received}

    def press(self, names, link=None):
        """One key, or several typed one after the other as one burst, over
        `link` (the session's own when None)."""
        own_link = self.link
        self.link = link or own_link
        before = self.terminal.copy()
        self.terminal.written = set()
        self.terminal.clears = []
        cpu_before = cpu_used(self.pid)[1]
        sent = time.monotonic()
        for name in [names] if isinstance(names, str) else names:
            self.send(key_bytes(name, self.terminal.application_cursor), sent)
        count, first, last = self.answer(sent, FIRST_BYTE_TIMEOUT)
        self.link = own_link
        cpu_ms = (cpu_used(self.pid)[1] - cpu_before) / 1e6 if not self.closed else None
        after = self.terminal.copy()
        old, new = canonical(before.cells), canonical(after.cells)
        changed = {(r, c) for r in range(ROWS) for c in range(COLUMNS) if old[r][c] != new[r][c]}
        written = after.written
        return {"bytes": count, "first_ms": first, "last_ms": last, "cpu_ms": cpu_ms,
                "changed": len(changed), "written": len(written), "written_unchanged": len(written - changed),
                "before": before, "after": after}

    def end(self):
        if not self.closed:
            try:
                os.kill(self.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        while self.read(0.2)[0] is not None:
            pass
        os.close(self.fd)
        self.process.wait()


def measure(argv, cwd, env, idle_seconds, keys, link=None, speed=None):
    """One run of one program: start, idle, keys, memory. Each key is
    (label, name or names typed as one burst, times[, link])."""
    session = Session(argv, cwd, env, link, speed)
    result = {}
    try:
        count, _, last = session.answer(session.started, HARD_TIMEOUT)
        result["startup"] = {"bytes": count, "settle_ms": last, "after": session.terminal.copy()}
        if idle_seconds and not session.closed:
            result["idle"] = session.idle(idle_seconds)
        result["keys"] = {}
        for label, names, times, *key_link in keys:
            for _ in range(times):
                if session.closed:
                    break
                result["keys"].setdefault(label, []).append(session.press(names, *key_link))
        if not session.closed:
            result["VmHWM_kB"] = proc_status(session.pid)[0]
    finally:
        session.end()
    return result


libc = ctypes.CDLL(None, use_errno=True)
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
PTRACE_TRACEME, PTRACE_CONT, PTRACE_SETOPTIONS, PTRACE_O_TRACEEXIT, PTRACE_EVENT_EXIT = 0, 7, 0x4200, 0x40, 6


def peak_memory_at_exit(argv):
    """VmHWM in kB of a program that ends at once, read as it ends. Its rusage
    would not do: it also counts the pages of the Python process it was forked from."""
    process = subprocess.Popen(argv, stdout=subprocess.DEVNULL,
                               preexec_fn=lambda: libc.ptrace(PTRACE_TRACEME, 0, None, None))
    try:
        _, status = os.waitpid(process.pid, 0)  # stopped at the exec
        if not os.WIFSTOPPED(status):
            raise RuntimeError("%s was not stopped at its start (status %#x)" % (argv[0], status))
        libc.ptrace(PTRACE_SETOPTIONS, process.pid, None, ctypes.c_void_p(PTRACE_O_TRACEEXIT))
        libc.ptrace(PTRACE_CONT, process.pid, None, None)
        _, status = os.waitpid(process.pid, 0)
        if not (os.WIFSTOPPED(status) and status >> 16 == PTRACE_EVENT_EXIT):
            raise RuntimeError("%s was not stopped at its end (status %#x)" % (argv[0], status))
        return proc_status(process.pid)[0]
    finally:
        libc.ptrace(PTRACE_CONT, process.pid, None, None)
        process.wait()


def plain_menu(path):
    """MENU.ZEL of 50 plain names, each running `true`."""
    with open(os.path.join(path, "MENU.ZEL"), "wb") as f:
        for n in range(1, 51):
            f.write(("%-80.80s%-80.80s%-80.80s" % ("Program number %d" % n, "true", "C:\\")).encode())


PICTURE_BYTES = 1 << 20


def big_picture():
    """A 1 MiB picture: the busy frame of bench_background_picture (every cell
    of rows 1 to 21 placed and coloured on its own) drawn again and again."""
    frame = bytearray(b"\x1b[0m\x1b[2J")
    for row in range(1, 22):
        frame += b"\x1b[%d;1H" % row
        for column in range(1, 81):
            frame += b"\x1b[%d;%dm" % (30 + (row + column) % 8, 40 + column % 8) + bytes([0xB0 + column % 3])
    picture = bytearray()
    while len(picture) + len(frame) + 5 <= PICTURE_BYTES:
        picture += frame
    return bytes(picture + b"\x1b[0m".ljust(PICTURE_BYTES - len(picture) - 1, b"\0") + b"\x1a")


def prepare(root, work, menu):
    """The folders the programs start in: demo (the demo's picture and names
    with colour codes), plain (50 plain names running `true`, a picture that
    draws nothing: the list alone, and a short first screen for the slow line) and big (the plain
    names and a 1 MiB picture)."""
    folders = {name: os.path.join(work, name) for name in ("demo", "plain", "big")}
    subprocess.run(["sh", os.path.join(root, "tools", "prepare-demo.sh"), folders["demo"], menu], check=True,
                   stdout=subprocess.DEVNULL)
    for name in ("plain", "big"):
        os.makedirs(folders[name])
        plain_menu(folders[name])
    # A picture that only places the cursor: without one, the interpreter's
    # complaint is written where the command left the cursor, which the menu
    # must then ask the terminal for.
    with open(os.path.join(folders["plain"], "ZELMENU1.ANS"), "wb") as f:
        f.write(b"\x1b[1;1H")
    with open(os.path.join(folders["big"], "ZELMENU1.ANS"), "wb") as f:
        f.write(big_picture())
    return folders


def environment():
    # Started with no option of the user's: no options file, no ZELMENU_OPTIONS.
    env = {k: v for k, v in os.environ.items()
           if k not in ("COMSPEC", "COLORTERM", "TMUX", "LC_ALL", "STY", "ZELMENU_OPTIONS", "LD_PRELOAD")}
    env.update(TERM="xterm-256color", LANG="C.UTF-8", XDG_CONFIG_HOME="/nonexistent/menu-bench")
    return env


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


# The line of a 9,600-baud serial console: 960 bytes a second each way.
SERIAL_SPEED, SERIAL_BYTES_PER_SECOND = termios.B9600, 960
FAR_DELAY = 0.05
RIVALS = ("dialog", "whiptail")
RUNS = ("Run", "Run-far")  # Enter runs an entry


def list_keys(downs):
    return [("Down-in-window", "Down", downs), ("Home", "Home", 1), ("PgDn", "PgDn", 1),
            ("Home-again", "Home", 1), ("End", "End", 1)]


def floor_files(result, work, label):
    """The fewest bytes of each change the program made, as the arguments of
    floor_terminal: its first screen, then each key's answer in turn. A run's
    floor turns the list into the blank screen that the command is given, the
    cursor at the top left and shown, no mouse reports, and that into the
    screen after, with `true` run between; a burst's is one answer, to its
    first byte."""
    files = []

    def keep(data):
        path = os.path.join(work, "%s-%d" % (label, len(files)))
        with open(path, "wb") as f:
            f.write(data)
        files.append(path)
        return path

    result["startup"]["floor"] = fewest_change(blank_terminal(), result["startup"].pop("after"))
    arguments = [keep(result["startup"]["floor"])]
    for key, presses in result["keys"].items():
        for press in presses:
            before, after = press.pop("before"), press.pop("after")
            if key in RUNS:
                to_command, back = fewest_run(before, after)
                # Any hand-over turns the key modes off and the hand-back on again,
                # with the one reset of what a command may leave on.
                press["floor"] = to_command + KEY_MODES_OFF + KEY_MODES_ON + HAND_BACK_RESET + back
                arguments.append(keep(to_command) + "+" + keep(back))
            else:
                press["floor"] = fewest_change(before, after)
                arguments.append(keep(press["floor"]))
    return arguments


def fewest_change(before, after):
    shown = after.modes.get(25, True)
    return fewest_bytes(before, after, (after.row, after.column) if shown else None)


def terminal_reset(root):
    """The reset of the modes a command may leave on, as the program sends it:
    the string literals of TERMINAL_RESET in its header."""
    with open(os.path.join(root, "src", "platform", "terminal", "terminal_reset.h")) as f:
        text = f.read()
    body = text[text.index("TERMINAL_RESET[] ="):]
    body = body[:body.index(";")]
    literals = re.findall(r'"((?:[^"\\]|\\.)*)"', body)
    return "".join(literals).encode("latin-1").decode("unicode_escape").encode("latin-1")


# xterm's modifyOtherKeys and the kitty keyboard protocol, off for a command
# and on again after it: Ctrl+Enter as a key of its own.
KEY_MODES_OFF = b"\x1b[>4m\x1b[<u"
KEY_MODES_ON = b"\x1b[>4;1m\x1b[>1u"
HAND_BACK_RESET = terminal_reset(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


COMMAND_MODES = {25: True, 1: False, 1000: False, 1002: False, 1003: False, 1006: False}


def fewest_run(before, after):
    """The bytes to the command's screen and back."""
    background = after.clears[0] if after.clears else None
    command = blank_terminal(background, {**before.modes, **COMMAND_MODES})
    to_command = fewest_bytes(before, command, (0, 0))
    there = before.copy()
    there.feed(to_command)
    return to_command, fewest_change(there, after)


def run_all(menu, runs, idle_seconds, root, quick=False):
    """Every program `runs` times, interleaved, each run of the menu followed
    by its floor's; the results per label (a floor's is "floor " and the
    label), and the rivals measured."""
    build = os.path.dirname(menu)
    floor_program = os.path.join(build, "floor_terminal")
    serial_line = os.path.join(build, "libserial_line.so")
    for helper in (floor_program, serial_line):
        if not os.path.exists(helper):
            raise SystemExit("whole_program.py: no %s beside the menu" % helper)
    downs = 4 if quick else 15
    env = environment()
    serial_env = dict(env, LD_PRELOAD=serial_line)
    burst = [("Down-10-at-960", ["Down"] * 10, 1)]
    rivals = [] if quick else [r for r in RIVALS if shutil.which(r)]
    with tempfile.TemporaryDirectory(prefix="menu-bench-") as work:
        folders = prepare(root, work, menu)
        # label, argv, folder, idle seconds, keys, environment, on the slow line
        programs = [
            ("menu", [menu], folders["demo"], idle_seconds, list_keys(downs), env, False),
            ("menu-plain", [menu], folders["plain"], 0,
             list_keys(downs) + [("Run", "Enter", 1), ("Run-far", "Enter", 1, Link(delay=FAR_DELAY))], env, False),
            ("menu-serial", [menu], folders["plain"], 0, burst, serial_env, True),
            ("menu-big", [menu], folders["big"], 0, [("Run", "Enter", 1)], env, False),
        ]
        items = [a for n in range(1, 51) for a in (str(n), "Program number %d" % n)]
        for rival in rivals:
            argv = [rival, "--menu", "Pick a program", "25", "80", "17", *items]
            programs.append((rival, argv, folders["plain"], idle_seconds, [("Down-in-window", "Down", downs)], env, False))
            programs.append((rival + "-serial", argv, folders["plain"], 0, burst, serial_env, True))
        results = {"floor memory": [], "rivals": {r: version(r) for r in rivals}, "quick": quick}

        def run(n, label, argv, folder, idle, keys, program_env, slow):
            line = lambda: Link(bytes_per_second=SERIAL_BYTES_PER_SECOND) if slow else None
            speed = SERIAL_SPEED if slow else None
            result = measure(argv, folder, program_env, idle, keys, line(), speed)
            measured = [(label, result)]
            if label.startswith("menu"):
                files = floor_files(result, work, "%s-%d" % (label, n))
                floor = measure([floor_program, *files], folder, program_env, idle, keys, line(), speed)
                measured.append(("floor " + label, floor))
            return measured

        for n in range(runs):
            if quick:
                # Side by side: the quick run holds no time, and is done in the time of the longest.
                with concurrent.futures.ThreadPoolExecutor(len(programs)) as pool:
                    done = [m for f in [pool.submit(run, n, *p) for p in programs] for m in f.result()]
            else:
                done = [m for p in programs for m in run(n, *p)]
            for label, result in done:
                results.setdefault(label, []).append(result)
            results["floor memory"].append(peak_memory_at_exit(["/bin/true"]))
    return results


def version(program):
    done = subprocess.run([program, "--version"], capture_output=True, text=True, check=False)
    words = (done.stdout + done.stderr).split()
    return words[-1] if words else "?"


def table(results, idle_seconds):
    """The Markdown rows and the figures that missed their targets, as (what,
    whether the quick run leaves it alone): a figure of time or memory, which
    a busy machine may change, or a goal of work not yet done, which the
    full run marks and fails on."""
    rows, missed = [], []
    rivals = results["rivals"]

    def runs_of(label):
        return results.get(label, [])

    def startup(label, field):
        return median(r["startup"][field] if field != "floor" else len(r["startup"]["floor"]) for r in runs_of(label))

    def per_key(label, key, field):
        """The median over the runs of each run's median."""
        value = (lambda p: len(p["floor"])) if field == "floor" else (lambda p: p[field])
        return median(median(value(p) for p in r["keys"].get(key, [])) for r in runs_of(label))

    def row(what, measured, floor, how, target, ok, timed=True, rival=None, shown=None, goal=False):
        """One row: `rival` gives a rival's figure as text from its label, or None."""
        r = measured / floor if measured is not None and floor else None
        beside = [rival(name) if rival and name in rivals else "-" for name in RIVALS]
        rows.append("| %s | %s | %s | %s | %s | %s | %s |" % (
            what, shown or number(measured), "%s (%s)" % (number(floor), how), "-" if r is None else "%.2f" % r,
            " | ".join(b or "-" for b in beside), target, "-" if ok is None else "yes" if ok else "**no**"))
        if ok is False:
            missed.append((what, timed or goal))

    def at_most(measured, limit):
        return None if measured is None or limit is None else measured <= limit

    floor = "floor_terminal"
    settle, settle_floor = startup("menu", "settle_ms"), startup("floor menu", "settle_ms")
    row("first screen settled (demo: picture, coloured names), ms", settle, settle_floor,
        "%s writing the fewest bytes of that screen" % floor, "floor + 1.5", at_most(settle, settle_floor + 1.5),
        rival=lambda n: number(startup(n, "settle_ms")))
    row("first screen (demo), bytes", startup("menu", "bytes"), startup("menu", "floor"), "fewest bytes", "-", None,
        rival=lambda n: number(startup(n, "bytes")))

    for label, names in (("menu-plain", "plain names"), ("menu", "demo names with colour codes")):
        down, down_floor = per_key(label, "Down-in-window", "bytes"), per_key(label, "Down-in-window", "floor")
        plain = label == "menu-plain"
        row("Down inside the window, %s: bytes" % names, down, down_floor, "fewest bytes",
            "at most 1.05 times the floor" if plain else "-",
            at_most(down, 1.05 * down_floor) if plain else None, timed=False,
            rival=(lambda n: number(per_key(n, "Down-in-window", "bytes"))) if plain else None)
        last, last_floor = per_key(label, "Down-in-window", "last_ms"), per_key("floor " + label, "Down-in-window",
                                                                                "last_ms")
        row("Down inside the window, %s: last byte, ms" % names, last, last_floor,
            "%s answering with those bytes" % floor, "floor + 0.15", at_most(last, last_floor + 0.15),
            rival=(lambda n: number(per_key(n, "Down-in-window", "last_ms"))) if plain else None)

    for label in ("menu", "menu-plain"):
        for key in ("PgDn", "End"):
            presses = [p for r in runs_of(label) for p in r["keys"].get(key, [])]
            if not presses:
                continue
            changed = median(p["changed"] for p in presses)
            written = median(p["written"] for p in presses)
            extra = max(p["written_unchanged"] for p in presses)
            # Rewriting a few unchanged cells in place of a cursor move is allowed:
            # it is shorter. Anything more would be cells sent that did not change.
            row("%s (%s): bytes; cells changed / written / written unchanged; last byte ms" % (key, label),
                per_key(label, key, "bytes"), per_key(label, key, "floor"), "fewest bytes",
                "only the cells that change", extra <= max(4, changed // 10), timed=False,
                shown="%s; %d / %d / %d; %s" % (number(per_key(label, key, "bytes")), changed, written, extra,
                                               number(per_key(label, key, "last_ms"))))

    run_bytes, run_floor = per_key("menu-plain", "Run", "bytes"), per_key("menu-plain", "Run", "floor")
    row("run of an entry (`true`, plain names): bytes", run_bytes, run_floor,
        "fewest bytes: the blank screen the command gets, the key modes off and on, the one reset of what a command may leave on, then the list",
        "at most 1.1 times the floor (a goal: the quick run does not hold it)",
        at_most(run_bytes, 1.1 * run_floor), timed=False, goal=True)
    run_last, run_last_floor = per_key("menu-plain", "Run", "last_ms"), per_key("floor menu-plain", "Run", "last_ms")
    row("run of an entry: Enter to the last byte, ms", run_last, run_last_floor,
        "%s answering with those bytes" % floor, "-", None)
    far, far_floor = per_key("menu-plain", "Run-far", "last_ms"), per_key("floor menu-plain", "Run-far", "last_ms")
    row("run of an entry, %d ms each way: Enter to the last byte, ms" % (FAR_DELAY * 1000), far, far_floor,
        "the same, %d ms each way" % (FAR_DELAY * 1000), "at most 1.1 times the floor",
        at_most(far, 1.1 * far_floor if far_floor else None))

    key = "Down-10-at-960"
    burst, burst_floor = per_key("menu-serial", key, "bytes"), per_key("menu-serial", key, "floor")
    row("10 Downs typed at 960 B/s (9,600 baud), plain names: bytes", burst, burst_floor,
        "fewest bytes from the screen before to the screen after", "at most 1.5 times the floor",
        # Bytes, but how many frames the keys fall into depends on the timing.
        at_most(burst, 1.5 * burst_floor), rival=lambda n: number(per_key(n + "-serial", key, "bytes")))
    burst_last, burst_last_floor = per_key("menu-serial", key, "last_ms"), per_key("floor menu-serial", key, "last_ms")
    row("10 Downs at 960 B/s: first key to the last byte, ms", burst_last, burst_last_floor,
        "%s answering the first key with those bytes" % floor, "at most 1.5 times the floor",
        at_most(burst_last, 1.5 * burst_last_floor if burst_last_floor else None),
        rival=lambda n: number(per_key(n + "-serial", key, "last_ms")))

    def idles(label):
        return [r["idle"] for r in runs_of(label) if "idle" in r]

    if idles("menu"):
        cpu = max(i["cpu_pct"] for i in idles("menu"))
        row("idle %g s on the first screen: CPU %% (ticks, highest run)" % idle_seconds, cpu,
            max(i["cpu_pct"] for i in idles("floor menu")), "%s waiting in raw mode" % floor, "0.0", cpu == 0.0,
            rival=lambda n: number(max(i["cpu_pct"] for i in idles(n))))
        wakeups = max(i["wakeups_per_s"] for i in idles("menu"))
        row("idle %g s: wake-ups per second (highest run); bytes sent" % idle_seconds, wakeups,
            max(i["wakeups_per_s"] for i in idles("floor menu")), "the same", "under 1", wakeups < 1.0,
            shown="%s; %d" % (number(wakeups), max(i["bytes"] for i in idles("menu"))),
            rival=lambda n: number(max(i["wakeups_per_s"] for i in idles(n))))

    hwm = max(r["VmHWM_kB"] for r in runs_of("menu"))
    row("peak memory VmHWM, kB (highest run, after the keys)", hwm, median(results["floor memory"]),
        "/bin/true, read as it ends", "under 3072", hwm < 3072,
        rival=lambda n: number(max(r["VmHWM_kB"] for r in runs_of(n) if "VmHWM_kB" in r)))

    big, big_floor = startup("menu-big", "settle_ms"), startup("floor menu-big", "settle_ms")
    row("first screen with a 1 MiB picture (plain names), ms", big, big_floor,
        "%s writing the fewest bytes of that screen" % floor, "-", None)
    big_run, big_run_floor = per_key("menu-big", "Run", "last_ms"), per_key("floor menu-big", "Run", "last_ms")
    row("run of an entry with that picture: Enter to the last byte, ms; the menu's CPU ms", big_run, big_run_floor,
        "%s answering with the fewest bytes" % floor, "-", None,
        shown="%s; %s" % (number(big_run), number(per_key("menu-big", "Run", "cpu_ms"))))

    head = ["| What | Menu (median of %d runs) | Floor, same runs | Ratio | %s | Target | Met |" % (
        len(runs_of("menu")), " | ".join(rival_heading(r, rivals, results["quick"]) for r in RIVALS)),
        "|---|---|---|---|%s---|---|" % ("---|" * len(RIVALS))]
    return head + rows, missed


def rival_heading(rival, rivals, quick):
    if rival in rivals:
        return "%s %s" % (rival, rivals[rival])
    return "%s (%s)" % (rival, "not in the quick run" if quick else "not installed")


def rivals_missing(results):
    """A line that names the rivals not measured, or None."""
    missing = [r for r in RIVALS if r not in results["rivals"]]
    if not missing or results["quick"]:
        return None
    return "not installed, so not measured beside the menu: %s (Debian packages of the same names)" % ", ".join(missing)


def number(value):
    if value is None:
        return "-"
    if isinstance(value, int) or float(value).is_integer() and abs(value) >= 10:
        return "%d" % value
    return "%.3g" % value if abs(value) < 100 else "%.0f" % value


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("menu", help="the menu binary")
    parser.add_argument("--runs", type=int, default=5, help="interleaved runs of every program (default 5)")
    parser.add_argument("--idle", type=float, default=10, help="idle seconds on the first screen (default 10)")
    parser.add_argument("--quick", action="store_true", help="fewer keys, no rivals")
    args = parser.parse_args()
    root = os.path.dirname(HERE)
    results = run_all(os.path.abspath(args.menu), args.runs, args.idle, root, args.quick)
    rows, missed = table(results, args.idle)
    print("\n".join(rows))
    if rivals_missing(results):
        print(rivals_missing(results))
    if missed:
        print("missed: " + "; ".join(what for what, _ in missed), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()

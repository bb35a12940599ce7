#!/usr/bin/env python3
"""The whole menu measured from outside, in fresh 80 x 25 pseudo-terminals.

For each program: the time from its start to the last byte of its first
screen (settled: no byte for QUIET_MS), the bytes and the time to the first
and the last byte of each key's answer, CPU and wake-ups (context switches)
while it idles on its first screen, and its peak memory (VmHWM). Floors from
the same runs, interleaved with the menu's:
  echo floor   a raw-mode cat that echoes each key: the pseudo-terminal's own
               round trip and the memory of the smallest waiting program
  start floor  /bin/echo: the cost of starting any program and its first line
Each answer is also replayed through a small terminal model, which counts the
cells a key changed on the screen against the cells the menu wrote.

    python3 bench/whole_program.py [--runs N] [--idle S] BUILD/menu

Prints a Markdown table; exits 1 when a target is missed. Python's standard
library only, and setsid(1) of util-linux to give each program its terminal.
"""
import argparse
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

ROWS, COLUMNS = 25, 80
QUIET_MS = 150
FIRST_BYTE_TIMEOUT = 1.5
HARD_TIMEOUT = 5.0
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

# Normal cursor keys; the application forms when the program asked for them.
KEYS = {"Up": "A", "Down": "B", "Right": "C", "Left": "D", "Home": "H", "End": "F"}
TILDE_KEYS = {"PgUp": 5, "PgDn": 6}


def key_bytes(name, application_cursor):
    if name in TILDE_KEYS:
        return b"\x1b[%d~" % TILDE_KEYS[name]
    return (b"\x1bO" if application_cursor else b"\x1b[") + KEYS[name].encode()


class Terminal:
    """Just enough of a terminal for what the renderer sends: placements and
    moves, SGR colours, clears, scrolling, autowrap; it records which cells got
    a glyph or was erased on its own (EL, ECH), answers cursor position requests
    and follows the cursor-key mode."""

    def __init__(self):
        self.cells = [[(" ", None, None, False)] * COLUMNS for _ in range(ROWS)]
        self.row = self.column = 0
        self.wrap_pending = False
        self.attr = [None, None, False]
        self.written = set()
        self.top, self.bottom = 0, ROWS - 1
        self.application_cursor = False
        self.pending = b""
        self.answers = b""

    def blank(self):
        return (" ", None, self.attr[1], False)

    def feed(self, data):
        data = self.pending + data
        # A sequence or a UTF-8 character cut at the end of a read waits for the rest.
        cut = data.rfind(b"\x1b")
        if cut >= 0 and re.fullmatch(rb"\x1b(\[[0-9;:<=>?]*[ -/]*)?", data[cut:]):
            data, self.pending = data[:cut], data[cut:]
        else:
            self.pending = b""
        while data and 0x80 <= data[-1] and not self._complete_utf8(data):
            data, self.pending = data[:-1], data[-1:] + self.pending
        text = data.decode("utf-8", "replace")
        i = 0
        while i < len(text):
            ch = text[i]
            if ch == "\x1b":
                m = re.match(r"\x1b\[([<>=?]?)([0-9;:]*)([ -/]*)([@-~])", text[i:])
                if m:
                    self.csi(m.group(1), m.group(2), m.group(4))
                    i += m.end()
                    continue
                m = re.match(r"\x1b[()][0-9A-Za-z]|\x1b[78=>cDEM]", text[i:])
                i += m.end() if m else 1
                continue
            if ch == "\r":
                self.column, self.wrap_pending = 0, False
            elif ch == "\n":
                self.line_feed()
            elif ch == "\b":
                self.column = max(0, self.column - 1)
            elif ch >= " ":
                self.put(ch)
            i += 1

    @staticmethod
    def _complete_utf8(data):
        start = len(data) - 1
        while start > 0 and 0x80 <= data[start] < 0xC0 and len(data) - start < 4:
            start -= 1
        lead = data[start]
        need = 1 if lead < 0x80 else 2 if lead >= 0xC0 and lead < 0xE0 else 3 if lead < 0xF0 else 4
        return len(data) - start >= need

    def line_feed(self):
        self.wrap_pending = False
        if self.row == self.bottom:
            del self.cells[self.top]
            self.cells.insert(self.bottom, [self.blank()] * COLUMNS)
        elif self.row < ROWS - 1:
            self.row += 1

    def put(self, ch):
        if self.wrap_pending:
            self.column = 0
            self.line_feed()
        self.cells[self.row][self.column] = (ch, self.attr[0], self.attr[1], self.attr[2])
        self.written.add((self.row, self.column))
        if self.column == COLUMNS - 1:
            self.wrap_pending = True
        else:
            self.column += 1

    def csi(self, private, params, final):
        numbers = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else []
        first = numbers[0] if numbers else 0
        if private == "?":
            if final in "hl" and 1 in numbers:
                self.application_cursor = final == "h"
            return
        if private:
            return
        if final in "HfGABCDd":
            self.wrap_pending = False
        if final in "Hf":
            self.row = min(ROWS, max(1, first)) - 1
            self.column = min(COLUMNS, max(1, numbers[1] if len(numbers) > 1 else 1)) - 1
        elif final == "G":
            self.column = min(COLUMNS, max(1, first)) - 1
        elif final == "d":
            self.row = min(ROWS, max(1, first)) - 1
        elif final == "A":
            self.row = max(0, self.row - max(1, first))
        elif final == "B":
            self.row = min(ROWS - 1, self.row + max(1, first))
        elif final == "C":
            self.column = min(COLUMNS - 1, self.column + max(1, first))
        elif final == "D":
            self.column = max(0, self.column - max(1, first))
        elif final == "J" and first == 2:
            self.cells = [[self.blank()] * COLUMNS for _ in range(ROWS)]
        elif final == "K":
            start, end = {0: (self.column, COLUMNS), 1: (0, self.column + 1), 2: (0, COLUMNS)}.get(first, (0, 0))
            for c in range(start, end):
                self.cells[self.row][c] = self.blank()
                self.written.add((self.row, c))
        elif final == "X":
            for c in range(self.column, min(COLUMNS, self.column + max(1, first))):
                self.cells[self.row][c] = self.blank()
                self.written.add((self.row, c))
        elif final == "r":
            self.top = max(1, first) - 1
            self.bottom = (numbers[1] if len(numbers) > 1 and numbers[1] else ROWS) - 1
            self.row = self.column = 0
        elif final == "S":
            for _ in range(max(1, first)):
                del self.cells[self.top]
                self.cells.insert(self.bottom, [self.blank()] * COLUMNS)
        elif final == "m":
            self.sgr(numbers or [0])
        elif final == "n" and first == 6:
            self.answers += b"\x1b[%d;%dR" % (self.row + 1, self.column + 1)

    def sgr(self, numbers):
        i = 0
        while i < len(numbers):
            n = numbers[i]
            if n == 0:
                self.attr = [None, None, False]
            elif n == 5:
                self.attr[2] = True
            elif n == 25:
                self.attr[2] = False
            elif 30 <= n <= 37 or 90 <= n <= 97:
                self.attr[0] = n
            elif 40 <= n <= 47:
                self.attr[1] = n
            elif n in (38, 48) and i + 1 < len(numbers):
                value = tuple(numbers[i + 2:i + 5]) if numbers[i + 1] == 2 else numbers[i + 2:i + 3]
                self.attr[0 if n == 38 else 1] = value
                i += 4 if numbers[i + 1] == 2 else 2
            i += 1

    def snapshot(self):
        return [row[:] for row in self.cells]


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


class Session:
    """One program in a fresh pseudo-terminal of its own."""

    def __init__(self, argv, cwd, env):
        self.terminal = Terminal()
        self.unfed = b""
        self.closed = False
        self.fd, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        # setsid -c: a session of its own with the pseudo-terminal as its
        # controlling terminal, as a terminal emulator starts a program, and an
        # exec rather than a fork, so the pid is the program's. Started without
        # a Python child between (no preexec_fn), so the start is cheap.
        self.started = time.monotonic()
        self.process = subprocess.Popen(["setsid", "-c", *argv], stdin=slave, stdout=slave, stderr=slave,
                                        cwd=cwd, env=env, close_fds=True)
        os.close(slave)
        self.pid = self.process.pid

    def read(self, timeout):
        """Bytes that arrive within `timeout` seconds, with the time they came."""
        if self.closed or not select.select([self.fd], [], [], max(0.0, timeout))[0]:
            return None, None
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        now = time.monotonic()
        if not data:
            self.closed = True
            return None, None
        self.unfed += data
        # The model is fed after an answer, not while it arrives, so that its
        # cost does not lengthen the time measured; only a cursor position
        # request needs it at once.
        if b"6n" in self.unfed:
            self.catch_up()
        return data, now

    def catch_up(self):
        self.terminal.feed(self.unfed)
        self.unfed = b""
        if self.terminal.answers:
            os.write(self.fd, self.terminal.answers)
            self.terminal.answers = b""

    def answer(self, since, first_timeout):
        """Everything until QUIET_MS pass without a byte: (bytes, first, last),
        the times in ms after `since`; first and last are None with no answer."""
        count, first, last = 0, None, None
        deadline = since + HARD_TIMEOUT
        while time.monotonic() < deadline:
            wait = first_timeout - (time.monotonic() - since) if first is None else QUIET_MS / 1000
            if first is None and wait <= 0:
                break
            data, when = self.read(wait)
            if data is None:
                if first is not None or self.closed:
                    break
                continue
            count += len(data)
            first = first if first is not None else when
            last = when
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

    def press(self, name):
        before = self.terminal.snapshot()
        self.terminal.written = set()
        sent = time.monotonic()
        os.write(self.fd, key_bytes(name, self.terminal.application_cursor))
        count, first, last = self.answer(sent, FIRST_BYTE_TIMEOUT)
        after = self.terminal.cells
        changed = {(r, c) for r in range(ROWS) for c in range(COLUMNS) if before[r][c] != after[r][c]}
        written = self.terminal.written
        return {"bytes": count, "first_ms": first, "last_ms": last,
                "changed": len(changed), "written": len(written), "written_unchanged": len(written - changed)}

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


def measure(argv, cwd, env, idle_seconds, keys):
    """One run of one program: start, idle, keys, memory."""
    session = Session(argv, cwd, env)
    result = {}
    try:
        count, _, last = session.answer(session.started, HARD_TIMEOUT)
        result["startup"] = {"bytes": count, "settle_ms": last}
        if idle_seconds and not session.closed:
            result["idle"] = session.idle(idle_seconds)
        result["keys"] = {}
        for label, name, times in keys:
            if session.closed:
                break
            result["keys"].setdefault(label, []).extend(session.press(name) for _ in range(times))
        if not session.closed:
            result["VmHWM_kB"] = proc_status(session.pid)[0]
    finally:
        session.end()
    return result


def prepare(root, work, menu):
    """The demo directory (picture, names with colour codes) and one with the
    same picture and 50 plain names."""
    demo, plain = os.path.join(work, "demo"), os.path.join(work, "plain")
    subprocess.run(["sh", os.path.join(root, "tools", "prepare-demo.sh"), demo, menu], check=True,
                   stdout=subprocess.DEVNULL)
    os.makedirs(plain)
    shutil.copy(os.path.join(root, "demo", "ZELMENU1.ANS"), plain)
    with open(os.path.join(plain, "MENU.ZEL"), "wb") as f:
        for n in range(1, 51):
            f.write(("%-80.80s%-80.80s%-80.80s" % ("Program number %d" % n, "true", "C:\\")).encode())
    return demo, plain


def environment():
    env = {k: v for k, v in os.environ.items() if k not in ("COMSPEC", "COLORTERM", "TMUX", "LC_ALL", "STY")}
    env.update(TERM="xterm-256color", LANG="C.UTF-8")
    return env


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def run_all(menu, runs, idle_seconds, root):
    """Every program `runs` times, interleaved; the results per label."""
    keys = [("Down-in-window", "Down", 15), ("Home", "Home", 1), ("PgDn", "PgDn", 1),
            ("Home-again", "Home", 1), ("End", "End", 1)]
    echo_keys = [("Down-in-window", "Down", 15)]
    env = environment()
    with tempfile.TemporaryDirectory(prefix="menu-bench-") as work:
        demo, plain = prepare(root, work, menu)
        programs = [
            ("echo-floor", ["sh", "-c", "stty raw -echo; echo ready; exec cat"], demo, idle_seconds, echo_keys),
            ("start-floor", ["/bin/echo", "ready"], demo, 0, []),
            ("menu", [menu], demo, idle_seconds, keys),
            ("menu-plain", [menu], plain, 0, keys),
        ]
        results = {label: [] for label, *_ in programs}
        for _ in range(runs):
            for label, argv, cwd, idle, program_keys in programs:
                results[label].append(measure(argv, cwd, env, idle, program_keys))
    return results


def table(results, idle_seconds):
    """The Markdown rows and the figures that missed their targets."""
    rows, missed = [], []

    # timed: a figure of time or memory, which a busy or slow machine may miss.
    def row(what, measured, floor, target, ok, timed=True):
        rows.append("| %s | %s | %s | %s | %s |" % (what, measured, floor, target, "yes" if ok else "**no**"))
        if not ok:
            missed.append((what, timed))

    def startup(label, field):
        return median(r["startup"][field] for r in results[label])

    def per_key(label, key, field):
        """The median over the runs of each run's median."""
        return median(median(p[field] for p in r["keys"].get(key, [])) for r in results[label])

    start_floor = startup("start-floor", "settle_ms")
    settle = startup("menu", "settle_ms")
    row("first screen settled (demo: picture, coloured names), ms",
        "%.2f (%d bytes)" % (settle, startup("menu", "bytes")), "%.2f (/bin/echo)" % start_floor,
        "floor + 1.5", settle <= start_floor + 1.5)

    echo_last = per_key("echo-floor", "Down-in-window", "last_ms")
    down_bytes = per_key("menu-plain", "Down-in-window", "bytes")
    down_last = per_key("menu-plain", "Down-in-window", "last_ms")
    row("Down inside the window, plain names: bytes", "%d" % down_bytes, "-", "about 110 at most", down_bytes <= 115,
        timed=False)
    row("Down inside the window, plain names: last byte, ms", "%.3f" % down_last, "%.3f (echo)" % echo_last,
        "floor + 0.15", down_last <= echo_last + 0.15)
    coloured_last = per_key("menu", "Down-in-window", "last_ms")
    row("Down inside the window, demo names with colour codes: bytes / last byte ms",
        "%d / %.3f" % (per_key("menu", "Down-in-window", "bytes"), coloured_last), "%.3f (echo)" % echo_last,
        "floor + 0.15 (latency)", coloured_last <= echo_last + 0.15)

    for label in ("menu", "menu-plain"):
        for key in ("PgDn", "End"):
            presses = [p for r in results[label] for p in r["keys"].get(key, [])]
            changed = median(p["changed"] for p in presses)
            written = median(p["written"] for p in presses)
            extra = max(p["written_unchanged"] for p in presses)
            # Rewriting a few unchanged cells in place of a cursor move is allowed:
            # it is shorter. Anything more would be cells sent that did not change.
            row("%s (%s): cells changed / written / written unchanged; bytes; last byte ms" % (key, label),
                "%d / %d / %d; %d; %.3f" % (changed, written, extra, per_key(label, key, "bytes"),
                                           per_key(label, key, "last_ms")),
                "-", "only the cells that change", extra <= max(4, changed // 10), timed=False)

    idle = [r["idle"] for r in results["menu"] if "idle" in r]
    echo_idle = [r["idle"] for r in results["echo-floor"] if "idle" in r]
    if idle:
        cpu = max(i["cpu_pct"] for i in idle)
        row("idle %g s on the first screen: CPU %% (ticks, highest run; schedstat median)" % idle_seconds,
            "%.1f; %.4f" % (cpu, median(i["cpu_pct_sched"] for i in idle)), "-", "0.0", cpu == 0.0)
        wakeups_max = max(i["wakeups_per_s"] for i in idle)
        row("idle %g s: wake-ups per second (median, highest); bytes sent" % idle_seconds,
            "%.1f, %.1f; %d" % (median(i["wakeups_per_s"] for i in idle), wakeups_max, max(i["bytes"] for i in idle)),
            "%.1f (echo)" % median(i["wakeups_per_s"] for i in echo_idle), "under 1", wakeups_max < 1.0)

    hwm = max(r["VmHWM_kB"] for r in results["menu"])
    row("peak memory VmHWM, kB (highest run, after the keys)", "%d" % hwm,
        "%d (echo: cat)" % median(r["VmHWM_kB"] for r in results["echo-floor"]), "under 3072", hwm < 3072)

    head = ["| What | Measured (median of %d runs) | Floor, same runs | Target | Met |" % len(results["menu"]),
            "|---|---|---|---|---|"]
    return head + rows, missed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("menu", help="the menu binary")
    parser.add_argument("--runs", type=int, default=5, help="interleaved runs of every program (default 5)")
    parser.add_argument("--idle", type=float, default=10, help="idle seconds on the first screen (default 10)")
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    results = run_all(os.path.abspath(args.menu), args.runs, args.idle, root)
    rows, missed = table(results, args.idle)
    print("\n".join(rows))
    if missed:
        print("missed: " + "; ".join(what for what, _ in missed), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()

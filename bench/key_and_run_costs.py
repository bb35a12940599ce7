#!/usr/bin/env python3
"""What a Down and a run of an entry cost the real menu, for one or more
binaries side by side (runs interleaved), in fresh 80 x 25 pseudo-terminals
on the demo picture and 50 plain names, as whole_program.py's menu-plain:

- system calls per Down: the menu under strace -f, the calls counted
  between the reads of one Down and the next (Downs 300 ms apart);
- instructions per Down: valgrind --tool=callgrind, 15 Downs against none;
- a run of an entry that runs `true` (Enter, the list drawn again): its
  bytes, the cursor requests it sends, and its time when the terminal is 50
  ms away each way (the cursor's answer comes 100 ms after the request; the
  key's way there and the screen's way back, 100 ms, are added). The floor
  in bytes: the same screen as the first screen draws it, plus what a hand
  over and a hand back must send (FLOOR_HAND_OVER_BYTES); in time, the two
  ways alone plus the run without a delay.

    python3 bench/key_and_run_costs.py [--runs N] MENU [MENU...]

Needs strace and valgrind; prints a Markdown table of medians.
"""
import argparse
import fcntl
import os
import pty
import re
import select
import shutil
import statistics
import struct
import subprocess
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DOWN = b"\x1b[B"
REQUEST = b"\x1b[6n"
ONE_WAY_S = 0.05
DOWNS = 15
# The clear before the command, the program's own modes off (colours, key
# modes, cursor shown), the cursor placed, the key modes on and the cursor
# hidden again, and one reset of every mode a command may leave (the
# program's TERMINAL_RESET, 155 bytes).
FLOOR_HAND_OVER_BYTES = 4 + 3 + 10 + 6 + 6 + 13 + 6 + 155


def plain_menu(work, command="true"):
    folder = os.path.join(work, "plain")
    os.makedirs(folder)
    shutil.copy(os.path.join(ROOT, "demo", "ZELMENU1.ANS"), folder)
    with open(os.path.join(folder, "MENU.ZEL"), "wb") as f:
        for n in range(1, 51):
            f.write(("%-80.80s%-80.80s%-80.80s" % ("Program number %d" % n, command, "C:\\")).encode())
    return folder


class Pty:
    def __init__(self, argv, folder):
        self.work = tempfile.mkdtemp(prefix="menu-costs-")
        for name in os.listdir(folder):
            shutil.copy(os.path.join(folder, name), self.work)
        self.fd, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = {k: v for k, v in os.environ.items()
               if k not in ("COMSPEC", "COLORTERM", "TMUX", "STY", "LC_ALL", "ZELMENU_OPTIONS")}
        env.update(TERM="xterm-256color", LANG="C.UTF-8", HOME=self.work)
        self.process = subprocess.Popen(["setsid", "-c", *argv], stdin=slave, stdout=slave, stderr=slave,
                                        cwd=self.work, env=env, close_fds=True)
        os.close(slave)
        self.requests = 0
        self.answer_delay = 0.0

    def read(self, quiet):
        got, last = b"", None
        while select.select([self.fd], [], [], quiet)[0]:
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                break
            if not data:
                break
            got += data
            last = time.monotonic()
            for _ in range(data.count(REQUEST)):
                self.requests += 1
                time.sleep(self.answer_delay)
                os.write(self.fd, b"\x1b[1;1R")
        return got, last

    def close(self):
        os.write(self.fd, b"\x1b")  # Esc leaves
        self.read(0.5)
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.fd)
        shutil.rmtree(self.work, ignore_errors=True)


def calls_per_down(menu, folder):
    out = tempfile.mktemp(prefix="menu-strace-")
    session = Pty(["strace", "-f", "-o", out, menu], folder)
    session.read(1.0)
    for _ in range(DOWNS):
        os.write(session.fd, DOWN)
        session.read(0.3)
    session.close()
    with open(out) as f:
        lines = [l for l in f if not l.split(None, 1)[1].startswith(("+++", "---"))]
    os.unlink(out)
    reads = [i for i, l in enumerate(lines) if re.search(r'read\(0, "\\33\[B"', l)]
    gaps = [b - a for a, b in zip(reads[1:], reads[2:])]  # from the second Down on
    return statistics.median(gaps) if gaps else None


def instructions(menu, folder, downs):
    out = tempfile.mktemp(prefix="menu-callgrind-")
    session = Pty(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, menu], folder)
    session.read(3.0)
    for _ in range(downs):
        os.write(session.fd, DOWN)
        session.read(0.3)
    session.close()
    total = None
    with open(out) as f:
        for line in f:
            if line.startswith(("summary:", "totals:")):
                total = int(line.split()[1])
    os.unlink(out)
    return total


def run_of_an_entry(menu, folder, delay):
    """(bytes, cursor requests, ms to the last byte) of Enter on entry 1."""
    session = Pty([menu], folder)
    first, _ = session.read(0.5)
    session.requests = 0
    session.answer_delay = delay
    start = time.monotonic()
    os.write(session.fd, b"\r")
    sent, last = session.read(0.4)
    requests = session.requests
    session.close()
    return len(sent), requests, (last - start) * 1000, len(first)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("menus", nargs="+")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    menus = [os.path.abspath(m) for m in args.menus]
    results = {m: {"calls": [], "instructions": [], "run": [], "run_far": []} for m in menus}
    with tempfile.TemporaryDirectory(prefix="menu-costs-") as work:
        folder = plain_menu(work)
        for _ in range(args.runs):
            for menu in menus:
                r = results[menu]
                r["calls"].append(calls_per_down(menu, folder))
                r["instructions"].append((instructions(menu, folder, DOWNS) - instructions(menu, folder, 0)) / DOWNS)
                r["run"].append(run_of_an_entry(menu, folder, 0.0))
                r["run_far"].append(run_of_an_entry(menu, folder, 2 * ONE_WAY_S))
    print("| binary | system calls per Down | instructions per Down | run of `true`: bytes (floor) | cursor requests "
          "| at 50 ms each way: ms (round-trip floor) |")
    print("|---|---|---|---|---|---|")
    for menu in menus:
        r = results[menu]
        med = statistics.median
        run_bytes = med(x[0] for x in r["run"])
        floor_bytes = med(x[3] for x in r["run"]) + FLOOR_HAND_OVER_BYTES
        near_ms = med(x[2] for x in r["run"])
        far_ms = med(x[2] for x in r["run_far"]) + 2 * ONE_WAY_S * 1000
        floor_ms = near_ms + 2 * ONE_WAY_S * 1000
        print("| %s | %g | %.0f | %d (%d): %.2f | %g | %.0f (%.0f): %.2f |" % (
            menu, med(r["calls"]), med(r["instructions"]), run_bytes, floor_bytes, run_bytes / floor_bytes,
            med(x[1] for x in r["run"]), far_ms, floor_ms, far_ms / floor_ms))


if __name__ == "__main__":
    main()

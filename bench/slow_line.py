#!/usr/bin/env python3
"""The menu on a slow line: ten Downs typed at 960 bytes a second (a 9,600-baud
serial console), against the same ten Downs arriving at once.

A pseudo-terminal takes every byte at once (its output queue, TIOCOUTQ, is
always empty), so the line is put into the program: slow_line_shim.c, built
here with cc and loaded with LD_PRELOAD, queues what the menu writes and
lets it out at the line's pace, and answers TIOCOUTQ with what still waits.
The pseudo-terminal's speed is set to 9,600 baud, which the menu reads.

Measured from outside, from the first key sent: the bytes of the answer and
the time to its last byte (the answer ends after QUIET_MS without a byte).
The floor is the same menu given the ten keys in one write: one answer, the
fewest bytes that take the screen there. Runs interleave the programs and
the two ways of typing.

    python3 bench/slow_line.py [--runs N] MENU [MENU...]

Prints a Markdown table of medians; with --target, exits 1 when the last
MENU is above 1.5 times its floor in bytes or time.
"""
import argparse
import fcntl
import os
import pty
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
ROOT = os.path.dirname(HERE)
LINE_BYTES_PER_SECOND = 960
QUIET_MS = 400
DOWN = b"\x1b[B"
DOWNS = 10
TARGET = 1.5


def build_shim(work):
    shim = os.path.join(work, "slow_line_shim.so")
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-pthread", "-o", shim,
                    os.path.join(HERE, "slow_line_shim.c"), "-ldl"], check=True)
    return shim


def plain_menu(work):
    """The picture of the demo and 50 plain names, as whole_program.py's menu-plain."""
    folder = os.path.join(work, "plain")
    os.makedirs(folder)
    shutil.copy(os.path.join(ROOT, "demo", "ZELMENU1.ANS"), folder)
    with open(os.path.join(folder, "MENU.ZEL"), "wb") as f:
        for n in range(1, 51):
            f.write(("%-80.80s%-80.80s%-80.80s" % ("Program number %d" % n, "true", "C:\\")).encode())
    return folder


def read_until_quiet(fd, quiet_ms, limit_s=30):
    """(bytes, time of the last byte) until quiet_ms pass without one; cursor
    position requests are answered."""
    count, last = 0, None
    deadline = time.monotonic() + limit_s
    while time.monotonic() < deadline:
        if not select.select([fd], [], [], quiet_ms / 1000)[0]:
            break
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        if not data:
            break
        if b"\x1b[6n" in data:
            os.write(fd, b"\x1b[1;1R")
        count += len(data)
        last = time.monotonic()
    return count, last


def session(menu, folder, shim, typed):
    """One run: start, wait out the first screen, the ten Downs; (bytes, ms)."""
    work = tempfile.mkdtemp(prefix="menu-slow-")
    try:
        for name in os.listdir(folder):
            shutil.copy(os.path.join(folder, name), work)
        fd, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        settings = termios.tcgetattr(slave)
        settings[4] = settings[5] = termios.B9600
        termios.tcsetattr(slave, termios.TCSANOW, settings)
        env = {k: v for k, v in os.environ.items() if k not in ("COMSPEC", "COLORTERM", "TMUX", "LC_ALL", "STY")}
        env.update(TERM="xterm-256color", LANG="C.UTF-8", LD_PRELOAD=shim,
                   SLOW_LINE_BYTES_PER_SECOND=str(LINE_BYTES_PER_SECOND))
        process = subprocess.Popen(["setsid", "-c", menu], stdin=slave, stdout=slave, stderr=slave, cwd=work,
                                   env=env, close_fds=True)
        os.close(slave)
        try:
            read_until_quiet(fd, QUIET_MS)  # the first screen, at the line's pace
            start = time.monotonic()
            if typed:
                gap = len(DOWN) / LINE_BYTES_PER_SECOND
                for k in range(DOWNS):
                    while time.monotonic() < start + k * gap:
                        pass
                    os.write(fd, DOWN)
            else:
                os.write(fd, DOWN * DOWNS)
            count, last = read_until_quiet(fd, QUIET_MS)
            return count, None if last is None else (last - start) * 1000
        finally:
            process.send_signal(signal.SIGTERM)
            read_until_quiet(fd, 100, 5)
            os.close(fd)
            process.wait()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("menus", nargs="+", help="menu binaries, measured interleaved")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--target", action="store_true", help="fail when the last binary misses 1.5 times its floor")
    args = parser.parse_args()
    menus = [os.path.abspath(m) for m in args.menus]
    with tempfile.TemporaryDirectory(prefix="menu-slow-line-") as work:
        shim = build_shim(work)
        folder = plain_menu(work)
        results = {(m, typed): [] for m in menus for typed in (True, False)}
        for _ in range(args.runs):
            for menu in menus:
                for typed in (True, False):
                    results[(menu, typed)].append(session(menu, folder, shim, typed))
    print("| %s at %d B/s | typed: bytes | typed: last byte ms | at once (floor): bytes | at once: last byte ms "
          "| ratio bytes | ratio time |" % ("10 Downs", LINE_BYTES_PER_SECOND))
    print("|---|---|---|---|---|---|---|")
    missed = False
    for menu in menus:
        med = lambda typed, i: statistics.median(r[i] for r in results[(menu, typed)] if r[i] is not None)
        tb, tt, fb, ft = med(True, 0), med(True, 1), med(False, 0), med(False, 1)
        print("| %s | %d | %.0f | %d | %.0f | %.2f | %.2f |" % (menu, tb, tt, fb, ft, tb / fb, tt / ft))
        if menu == menus[-1]:
            missed = tb > TARGET * fb or tt > TARGET * ft
    if args.target and missed:
        print("missed: more than %.1f times the floor" % TARGET, file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The table of bench/whole_program.sh: medians over the interleaved runs of
ttymeasure's JSON, each against its floor, and for PgDn and End the cells that
changed on the screen against the cells the menu wrote.

    whole_program_report.py KEYS_JSON IDLE_JSON RAW_DIR
"""
import json
import os
import re
import statistics
import sys

ROWS, COLUMNS = 25, 80


def runs(data, label):
    for program in data["programs"]:
        if program["label"] == label:
            return program["runs"]
    raise SystemExit("no runs of %s" % label)


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def key_group(run, label):
    for group in run["keys"]:
        if group["label"] == label:
            return group
    return None


def key_median(data, program, label, field):
    """The median over the runs of each run's median."""
    values = []
    for run in runs(data, program):
        group = key_group(run, label)
        if group and group[field]:
            values.append(group[field]["median"])
    return median(values)


class Terminal:
    """Just enough of a terminal for what the renderer sends: placements and
    moves, SGR colours, clears, autowrap; it records which cells got a glyph."""

    def __init__(self):
        self.cells = [[(" ", None, None, False)] * COLUMNS for _ in range(ROWS)]
        self.row = self.column = 0
        self.wrap_pending = False
        self.attr = [None, None, False]
        self.written = set()
        self.top, self.bottom = 0, ROWS - 1

    def feed(self, data):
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

    def line_feed(self):
        self.wrap_pending = False
        if self.row == self.bottom:
            del self.cells[self.top]
            self.cells.insert(self.bottom, [(" ", None, self.attr[1], False)] * COLUMNS)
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
        if private:
            return
        self.wrap_pending = False if final in "HfGABCDd" else self.wrap_pending
        if final in "Hf":
            self.row = max(1, first) - 1
            self.column = max(1, numbers[1] if len(numbers) > 1 else 1) - 1
        elif final == "G":
            self.column = max(1, first) - 1
        elif final == "d":
            self.row = max(1, first) - 1
        elif final == "A":
            self.row = max(0, self.row - max(1, first))
        elif final == "B":
            self.row = min(ROWS - 1, self.row + max(1, first))
        elif final == "C":
            self.column = min(COLUMNS - 1, self.column + max(1, first))
        elif final == "D":
            self.column = max(0, self.column - max(1, first))
        elif final == "J" and first == 2:
            self.cells = [[(" ", None, self.attr[1], False)] * COLUMNS for _ in range(ROWS)]
        elif final == "K":
            for c in range(self.column, COLUMNS):
                self.cells[self.row][c] = (" ", None, self.attr[1], False)
        elif final == "X":
            for c in range(self.column, min(COLUMNS, self.column + max(1, first))):
                self.cells[self.row][c] = (" ", None, self.attr[1], False)
        elif final == "r":
            self.top = max(1, first) - 1
            self.bottom = (numbers[1] if len(numbers) > 1 and numbers[1] else ROWS) - 1
        elif final == "S":
            for _ in range(max(1, first)):
                del self.cells[self.top]
                self.cells.insert(self.bottom, [(" ", None, self.attr[1], False)] * COLUMNS)
        elif final == "m":
            self.sgr(numbers or [0])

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
                value = tuple(numbers[i + 2:i + 5]) if numbers[i + 1] == 2 else numbers[i + 2]
                self.attr[0 if n == 38 else 1] = value
                i += 4 if numbers[i + 1] == 2 else 2
            i += 1

    def snapshot(self):
        return [row[:] for row in self.cells]


def cell_changes(raw_path, run):
    """For each press of the run: (cells changed, cells written, written but unchanged)."""
    with open(raw_path, "rb") as f:
        raw = f.read()
    presses = [(group["label"], p["out"].encode("latin-1")) for group in run["keys"] for p in group["presses"]]
    startup = raw[:len(raw) - sum(len(out) for _, out in presses)]
    term = Terminal()
    term.feed(startup)
    result = {}
    for label, out in presses:
        before = term.snapshot()
        term.written = set()
        term.feed(out)
        after = term.cells
        changed = {(r, c) for r in range(ROWS) for c in range(COLUMNS) if before[r][c] != after[r][c]}
        result.setdefault(label, []).append((len(changed), len(term.written), len(term.written - changed)))
    return result


def main():
    keys = json.load(open(sys.argv[1]))
    idle = json.load(open(sys.argv[2]))
    raw_dir = sys.argv[3]
    rows = []
    failed = []

    def row(what, measured, floor, target, ok):
        rows.append("| %s | %s | %s | %s | %s |" % (what, measured, floor, target, "yes" if ok else "**no**"))
        if not ok:
            failed.append(what)

    start_floor = median([r["startup"]["settle_ms"] for r in runs(keys, "start-floor")])
    menu_settle = median([r["startup"]["settle_ms"] for r in runs(keys, "menu")])
    menu_bytes = median([r["startup"]["bytes"] for r in runs(keys, "menu")])
    row("first screen settled (demo: picture, coloured names), ms", "%.2f (%d bytes)" % (menu_settle, menu_bytes),
        "%.2f (/bin/echo)" % start_floor, "floor + 1.5", menu_settle <= start_floor + 1.5)

    echo_last = key_median(keys, "echo-floor", "Down-in-window", "last_ms")
    down_bytes = key_median(keys, "menu-plain", "Down-in-window", "bytes")
    down_last = key_median(keys, "menu-plain", "Down-in-window", "last_ms")
    row("Down inside the window, plain names: bytes", "%d" % down_bytes, "-", "about 110 at most", down_bytes <= 115)
    row("Down inside the window, plain names: last byte, ms", "%.3f" % down_last, "%.3f (echo)" % echo_last,
        "floor + 0.15", down_last <= echo_last + 0.15)
    coloured_bytes = key_median(keys, "menu", "Down-in-window", "bytes")
    coloured_last = key_median(keys, "menu", "Down-in-window", "last_ms")
    row("Down inside the window, demo names with colour codes: bytes / last byte ms",
        "%d / %.3f" % (coloured_bytes, coloured_last), "%.3f (echo)" % echo_last, "floor + 0.15 (latency)",
        coloured_last <= echo_last + 0.15)

    for program in ("menu", "menu-plain"):
        per_key = {}
        for run in runs(keys, program):
            path = os.path.join(raw_dir, "%s.run%d.raw" % (program, run["run"]))
            for label, values in cell_changes(path, run).items():
                per_key.setdefault(label, []).extend(values)
        for label in ("PgDn", "End"):
            values = per_key.get(label, [])
            changed = median([v[0] for v in values])
            written = median([v[1] for v in values])
            extra = max(v[2] for v in values) if values else None
            nbytes = key_median(keys, program, label, "bytes")
            last = key_median(keys, program, label, "last_ms")
            # Rewriting a few unchanged cells in place of a cursor move is allowed:
            # it is shorter. Anything more would be cells sent that did not change.
            ok = values and extra <= max(4, changed // 10)
            row("%s (%s): cells changed / written / written unchanged; bytes; last byte ms" % (label, program),
                "%d / %d / %d; %d; %.3f" % (changed, written, extra, nbytes, last), "-",
                "only the cells that change", ok)

    idle_runs = runs(idle, "menu")
    cpu = max(r["idle"]["cpu_pct"] for r in idle_runs)
    cpu_sched = median([r["idle"]["cpu_pct_sched"] for r in idle_runs])
    wakeups = median([r["idle"]["ctx_per_s"] for r in idle_runs])
    wakeups_max = max(r["idle"]["ctx_per_s"] for r in idle_runs)
    echo_wakeups = median([r["idle"]["ctx_per_s"] for r in runs(idle, "echo-floor")])
    row("idle 10 s on the first screen: CPU % (ticks, highest run; schedstat median)",
        "%.1f; %.4f" % (cpu, cpu_sched), "-", "0.0", cpu == 0.0)
    row("idle 10 s: wake-ups per second (median, highest)", "%.1f, %.1f" % (wakeups, wakeups_max),
        "%.1f (echo)" % echo_wakeups, "under 1", wakeups_max < 1.0)

    hwm = max(r["memory"]["VmHWM_kB"] for r in runs(keys, "menu") if "memory" in r)
    echo_hwm = median([r["memory"]["VmHWM_kB"] for r in runs(keys, "echo-floor") if "memory" in r])
    row("peak memory VmHWM, kB (highest run, after the keys)", "%d" % hwm, "%d (echo: cat)" % echo_hwm,
        "under 3072", hwm < 3072)

    print("| What | Measured (median of %d runs) | Floor, same runs | Target | Met |" % len(runs(keys, "menu")))
    print("|---|---|---|---|---|")
    print("\n".join(rows))
    if failed:
        print("\nmissed: " + "; ".join(failed), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()

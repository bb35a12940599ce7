#!/usr/bin/env python3
"""Every benchmark, and their figures written into the tables of
bench/README.md: the in-process benchmarks (bench_* of the build folder, Google
Benchmark) and the whole program in pseudo-terminals (whole_program.py).

    python3 bench/run.py [--quick] [BUILD]    (default build-bench; `make bench`)

RUNS and IDLE in the environment change the whole-program runs (default 5)
and idle seconds (default 10). Exits 1 when a target is missed; the tables
are written all the same, with the miss marked.

--quick: every benchmark once and briefly, one whole-program run of 0.5 s
idle with fewer keys, its programs side by side and without dialog and
whiptail, bench/README.md left alone; exits 1 only when a benchmark fails or
a target that holds on any machine is missed (bytes and ratios that no timing
changes, not times or memory): what the tests run, so that no benchmark stops
building or working.
"""
import datetime
import glob
import json
import os
import platform
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import whole_program  # noqa: E402

# Each in-process benchmark's target: its text and its test on the figures.
MICROSECONDS = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def per_iteration_us(result):
    return result["real_time"] * MICROSECONDS[result["time_unit"]]


# Each target: its text, its test, and whether it is a time (which a busy or
# slow machine may miss).
def under_us(limit):
    return ("under %g us" % limit, lambda r: per_iteration_us(r) < limit, True)


def ratio_at_most(limit):
    return ("at most %g times the minimum" % limit, lambda r: r["ratio"] <= limit, False)


TARGETS = {
    "BM_ListWindow": under_us(50),
    "BM_HighlightBarMove": ratio_at_most(1.05),
    "BM_BusyFirstFrame": ratio_at_most(1.1),
    "BM_RenderNothingChanged": under_us(10),
    "BM_KeyToScreen": under_us(50),
    "BM_DecodeKey": under_us(50),
    "BM_TypeBackground": under_us(1000),
    "BM_TypeBackgroundAgain": under_us(100),
    "BM_DriverAlone": under_us(1000),
}
STANDARD_FIELDS = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
                   "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
                   "aggregate_name", "error_occurred", "error_message"}


def micro_benchmarks(build, work, min_time):
    """The table's rows, and the misses as (name, whether a time)."""
    rows, missed = [], []
    for program in sorted(glob.glob(os.path.join(build, "bench_*"))):
        name = os.path.basename(program)
        out = os.path.join(work, name + ".json")
        done = subprocess.run([program, "--benchmark_min_time=%g" % min_time, "--benchmark_out=" + out,
                               "--benchmark_out_format=json"], check=False)
        try:
            with open(out) as f:
                results = json.load(f)["benchmarks"]
        except (OSError, ValueError):
            results = []
        if done.returncode != 0 and not any(r.get("error_occurred") for r in results):
            rows.append("| `%s` | - | - | - | **no**: ended with status %d |" % (name, done.returncode))
            missed.append((name, False))
        for result in results:
            function = result["name"]
            target, test, timed = TARGETS.get(function, ("-", None, False))
            if result.get("error_occurred"):
                rows.append("| `%s` %s | - | - | %s | **no**: %s |" % (
                    name, function, target, result.get("error_message")))
                missed.append((function, False))
                continue
            counters = ", ".join("%s %s" % (k, figure(v)) for k, v in result.items() if k not in STANDARD_FIELDS)
            ok = test(result) if test else None
            if ok is False:
                missed.append((function, timed))
            rows.append("| `%s` %s | %s us | %s | %s | %s |" % (
                name, function, figure(per_iteration_us(result)), counters or "-", target,
                "-" if ok is None else "yes" if ok else "**no**"))
    head = ["| Benchmark | Time per iteration | Counters | Target | Met |", "|---|---|---|---|---|"]
    return head + rows, missed


def figure(value):
    if isinstance(value, float):
        return "%.3g" % value if abs(value) < 100 else "%.0f" % value
    return str(value)


def replace_table(text, marker, lines):
    """The lines between <!-- MARKER --> and <!-- end MARKER --> replaced."""
    pattern = re.compile(r"(<!-- %s -->\n).*?(<!-- end %s -->)" % (re.escape(marker), re.escape(marker)), re.S)
    if not pattern.search(text):
        raise SystemExit("bench/README.md has no <!-- %s --> table" % marker)
    return pattern.sub(lambda m: m.group(1) + "\n".join(lines) + "\n" + m.group(2), text)


def main():
    arguments = sys.argv[1:]
    quick = "--quick" in arguments
    arguments = [a for a in arguments if a != "--quick"]
    build = arguments[0] if arguments else "build-bench"
    runs = 1 if quick else int(os.environ.get("RUNS", "5"))
    idle = 0.5 if quick else float(os.environ.get("IDLE", "10"))
    menu = os.path.abspath(os.path.join(build, "menu"))
    if not os.access(menu, os.X_OK):
        raise SystemExit("run.py: no menu binary in %s" % build)
    with tempfile.TemporaryDirectory(prefix="menu-bench-") as work:
        micro, micro_missed = micro_benchmarks(build, work, 0.01 if quick else 0.5)
    print("\n".join(micro))
    print("whole program: %d interleaved runs, %g s idle ..." % (runs, idle), flush=True)
    results = whole_program.run_all(menu, runs, idle, os.path.dirname(HERE), quick)
    whole, whole_missed = whole_program.table(results, idle)
    print("\n".join(whole))
    missing = whole_program.rivals_missing(results)
    if missing:
        print(missing)
        whole += ["", missing[0].upper() + missing[1:] + "."]

    missed = micro_missed + whole_missed
    if quick:
        missed = [m for m in missed if not m[1]]
    else:
        when = "%s, %s, %d cores" % (datetime.date.today().isoformat(), platform.machine(), os.cpu_count())
        readme_path = os.path.join(HERE, "README.md")
        with open(readme_path) as f:
            readme = f.read()
        readme = replace_table(readme, "in-process figures", ["Last `make bench`: %s." % when, ""] + micro)
        readme = replace_table(readme, "whole-program figures", ["Last `make bench`: %s." % when, ""] + whole)
        with open(readme_path, "w") as f:
            f.write(readme)
    if missed:
        print("missed: " + "; ".join(name for name, _ in missed), file=sys.stderr)
        sys.exit(1)
    print("every target met" + (" (times and memory not held in the quick run)" if quick else ""))


if __name__ == "__main__":
    main()

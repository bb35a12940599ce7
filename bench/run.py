#!/usr/bin/env python3
"""Every benchmark, and their figures written into the tables of
bench/README.md: the in-process benchmarks (bench_* of the build folder, Google
Benchmark) and the whole program in pseudo-terminals (whole_program.py).

    python3 bench/run.py [BUILD]        (default build-bench; `make bench`)

RUNS and IDLE in the environment change the whole-program runs (default 5)
and idle seconds (default 10). Exits 1 when a target is missed; the tables
are written all the same, with the miss marked.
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


def under_us(limit):
    return ("under %g us" % limit, lambda r: per_iteration_us(r) < limit)


TARGETS = {
    "BM_ListWindow": under_us(50),
    "BM_HighlightBarMove": ("at most 1.1 times the minimum", lambda r: r["ratio"] <= 1.1),
    "BM_BusyFirstFrame": ("at most 1.1 times the minimum", lambda r: r["ratio"] <= 1.1),
    "BM_RenderNothingChanged": under_us(10),
    "BM_KeyToScreen": under_us(50),
    "BM_DecodeKey": under_us(50),
    "BM_TypeBackground": under_us(1000),
    "BM_DriverAlone": under_us(1000),
}
STANDARD_FIELDS = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
                   "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
                   "aggregate_name", "error_occurred", "error_message"}


def micro_benchmarks(build, work):
    rows, missed = [], []
    for program in sorted(glob.glob(os.path.join(build, "bench_*"))):
        name = os.path.basename(program)
        out = os.path.join(work, name + ".json")
        done = subprocess.run([program, "--benchmark_min_time=0.5", "--benchmark_out=" + out,
                               "--benchmark_out_format=json"], check=False)
        try:
            with open(out) as f:
                results = json.load(f)["benchmarks"]
        except (OSError, ValueError):
            results = []
        if done.returncode != 0 and not any(r.get("error_occurred") for r in results):
            rows.append("| `%s` | - | - | - | **no**: ended with status %d |" % (name, done.returncode))
            missed.append(name)
        for result in results:
            function = result["name"]
            if result.get("error_occurred"):
                rows.append("| `%s` %s | - | - | %s | **no**: %s |" % (
                    name, function, TARGETS.get(function, ("-",))[0], result.get("error_message")))
                missed.append(function)
                continue
            counters = ", ".join("%s %s" % (k, figure(v)) for k, v in result.items() if k not in STANDARD_FIELDS)
            target, test = TARGETS.get(function, ("-", None))
            ok = test(result) if test else None
            if ok is False:
                missed.append(function)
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
    build = sys.argv[1] if len(sys.argv) > 1 else "build-bench"
    runs = int(os.environ.get("RUNS", "5"))
    idle = float(os.environ.get("IDLE", "10"))
    menu = os.path.abspath(os.path.join(build, "menu"))
    if not os.access(menu, os.X_OK):
        raise SystemExit("run.py: no menu binary in %s" % build)
    with tempfile.TemporaryDirectory(prefix="menu-bench-") as work:
        micro, micro_missed = micro_benchmarks(build, work)
    print("\n".join(micro))
    print("whole program: %d interleaved runs, %g s idle ..." % (runs, idle), flush=True)
    whole, whole_missed = whole_program.table(
        whole_program.run_all(menu, runs, idle, os.path.dirname(HERE)), idle)
    print("\n".join(whole))

    when = "%s, %s, %d cores" % (datetime.date.today().isoformat(), platform.machine(), os.cpu_count())
    readme_path = os.path.join(HERE, "README.md")
    with open(readme_path) as f:
        readme = f.read()
    readme = replace_table(readme, "in-process figures", ["Last `make bench`: %s." % when, ""] + micro)
    readme = replace_table(readme, "whole-program figures", ["Last `make bench`: %s." % when, ""] + whole)
    with open(readme_path, "w") as f:
        f.write(readme)
    missed = micro_missed + whole_missed
    if missed:
        print("missed: " + "; ".join(missed), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()

#!/bin/sh
# Whole-program benchmarks: the real menu in a fresh pseudo-terminal, measured by
# the shared ttymeasure tool, 5 interleaved runs (RUNS=n to change), each figure
# held against the measurer's own floors from the same runs:
#   echo floor   a raw-mode cat that echoes each key
#   start floor  a program that only starts and writes one line (/bin/echo)
# Targets: a settled first screen (background picture included) within 1.5 ms of
# the start floor; a Down inside the window (plain names) at most ~110 bytes and
# its last byte within 0.15 ms of the echo floor; PgDn and End send only the cells
# that change; idle 0.0 % CPU and under one wake-up a second over 10 s; VmHWM
# under 3 MB. Prints a Markdown table; exits 1 when a target is missed.
#
#   sh bench/whole_program.sh [BUILD]          (default build-bench)
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
BUILD=${1:-build-bench}
RUNS=${RUNS:-5}
PYTHON=${PYTHON:-/usr/bin/python3}   # Debian's python3, where python3-pyte is
TTYMEASURE=${TTYMEASURE:-}
if [ -z "$TTYMEASURE" ]; then
    for candidate in "$ROOT/../shared/tools/ttymeasure.py" /work/shared/tools/ttymeasure.py; do
        if [ -f "$candidate" ]; then TTYMEASURE=$candidate; break; fi
    done
fi
[ -n "$TTYMEASURE" ] && [ -f "$TTYMEASURE" ] || {
    echo "whole_program.sh: the measuring tool ttymeasure.py is missing (set TTYMEASURE)" >&2; exit 1; }
MENU=$(cd "$BUILD" && pwd)/menu
[ -x "$MENU" ] || { echo "whole_program.sh: no menu binary in $BUILD" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The demo directory (picture, names with colour codes) and one with the same
# picture and 50 plain names.
sh "$ROOT/tools/prepare-demo.sh" "$WORK/demo" >/dev/null
mkdir -p "$WORK/plain"
cp "$ROOT/demo/ZELMENU1.ANS" "$WORK/plain/"
n=1
while [ $n -le 50 ]; do
    printf '%-80.80s%-80.80s%-80.80s' "Program number $n" "true" 'C:\' >> "$WORK/plain/MENU.ZEL"
    n=$((n + 1))
done

ECHO_FLOOR="sh -c 'stty raw -echo; echo ready; exec cat'"
KEYS='Down*15=Down-in-window,Home*1=Home,PgDn*1=PgDn,Home*1=Home-again,End*1=End'

# Start, keys and memory: the floors and the menu, interleaved.
"$PYTHON" "$TTYMEASURE" --runs "$RUNS" --idle 0 --cwd "$WORK/demo" --env COMSPEC \
    --keys "$KEYS" --raw-dir "$WORK/raw" --json "$WORK/keys.json" \
    --name echo-floor --cmd "$ECHO_FLOOR" \
    --name start-floor --cmd "/bin/echo ready" \
    --name menu --cmd "$MENU" \
    --name menu-plain --cmd "env -C $WORK/plain $MENU" >/dev/null 2>"$WORK/keys.log" || {
    cat "$WORK/keys.log" >&2; exit 1; }

# Idle on the first screen, 10 seconds, against the echo floor's.
"$PYTHON" "$TTYMEASURE" --runs "$RUNS" --idle 10 --cwd "$WORK/demo" --env COMSPEC \
    --json "$WORK/idle.json" \
    --name echo-floor --cmd "$ECHO_FLOOR" \
    --name menu --cmd "$MENU" >/dev/null 2>"$WORK/idle.log" || {
    cat "$WORK/idle.log" >&2; exit 1; }

"$PYTHON" "$HERE/whole_program_report.py" "$WORK/keys.json" "$WORK/idle.json" "$WORK/raw"

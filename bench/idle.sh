#!/bin/sh
# The waiting program: the menu, idle on its first screen in a fresh pseudo-
# terminal for 10 seconds, must use no measurable CPU and wake less than once a
# second. Takes the build folder (default build-bench); TTYMEASURE names the
# measuring tool.
set -eu
BUILD=${1:-build-bench}
TTYMEASURE=${TTYMEASURE:-/work/shared/tools/ttymeasure.py}
[ -f "$TTYMEASURE" ] || { echo "idle.sh: the measuring tool $TTYMEASURE is missing (set TTYMEASURE)" >&2; exit 1; }
MENU=$(cd "$BUILD" && pwd)/menu
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
sh "$HERE/../tools/prepare-demo.sh" "$WORK/demo"

python3 "$TTYMEASURE" --idle 10 --cwd "$WORK/demo" --env COMSPEC --json "$WORK/idle.json" -- "$MENU" >/dev/null
python3 - "$WORK/idle.json" <<'PY'
import json, sys
idle = json.load(open(sys.argv[1]))["programs"][0]["runs"][0]["idle"]
print(f"idle menu: {idle['seconds']:.1f} s, CPU {idle['cpu_pct']:.1f} % (ticks), "
      f"{idle['cpu_pct_sched']:.4f} % (schedstat), {idle['ctx_per_s']:.1f} wake-ups/s, {idle['bytes']} bytes sent")
sys.exit(0 if idle["cpu_pct"] == 0.0 and idle["ctx_per_s"] < 1.0 else 1)
PY

#!/bin/sh
# Runs the benchmarks built in the folder given (default build-bench).
set -e
BUILD=${1:-build-bench}

# The list window drawn through the markup onto the screen model; target well under 50 us.
"$BUILD/bench_list_window" --benchmark_min_time=0.5

# Bytes the renderer sends for four frames on each kind of terminal, against
# a minimum the benchmark works out itself; fails above 1.1 times that minimum.
"$BUILD/bench_renderer_bytes" --benchmark_min_time=0.5

# The idle menu in a pseudo-terminal for 10 s: no measurable CPU, under one
# wake-up a second; fails otherwise.
sh "$(dirname "$0")/idle.sh" "$BUILD"

# One key from the terminal's bytes to the terminal's bytes: decode, two list rows repainted, render; target well under 50 us.
"$BUILD/bench_key_to_screen" --benchmark_min_time=0.5

# The background picture as each cycle shows it: TYPE through the built-in interpreter
# and the DOS console driver onto the screen model (a busy 15 kB picture); target well under 1 ms.
"$BUILD/bench_background_picture" --benchmark_min_time=0.5

# The whole program in a pseudo-terminal (first screen, keys, idle, memory), 5
# interleaved runs against the measurer's floors; about three minutes.
sh "$(dirname "$0")/whole_program.sh" "$BUILD"

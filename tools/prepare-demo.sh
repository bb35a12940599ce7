#!/bin/sh
# Prepares the demo directory that `make run` starts the menu in.
set -eu
[ $# -eq 1 ] || { echo "usage: $0 DEMO_DIRECTORY" >&2; exit 2; }
mkdir -p "$1"

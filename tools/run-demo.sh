#!/bin/sh
# `make run`: prepares the demo directory of a build and starts the menu
# there; when it ends, says how to start it again, since the exit screen's
# MENU is only on the PATH once the menu is installed.
#   sh tools/run-demo.sh build
set -u

build=${1:-build}
sh "$(dirname "$0")/prepare-demo.sh" "$build/demo" "$build/menu" || exit
(cd "$build/demo" && exec ../menu)
status=$?
echo "Start the demo again: $build/menu -C $build/demo    (or: make run)"
echo "MENU and man menu need an install: make install PREFIX=~/.local"
exit $status

#!/bin/sh
# Prepares the demo directory that `make run` starts the menu in:
#   sh tools/prepare-demo.sh build/demo build/menu
# It copies the background picture and a notes file, and makes the demo's
# MENU.ZEL from demo/menu.txt with the menu's own --import, so the demo shows
# what the package ships as its example menu. An existing MENU.ZEL is kept, so
# edits made in the demo survive the next `make run`; delete it to get the demo
# menu back.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-build/demo}
menu=${2:-$here/build/menu}
mkdir -p "$target"
target=$(cd "$target" && pwd)

cp "$here/demo/ZELMENU1.ANS" "$target/ZELMENU1.ANS"

[ -e "$target/NOTES.TXT" ] || cat > "$target/NOTES.TXT" <<'NOTES'
Notes for the ZEL-MENU demo.

This file is here to be opened from the menu's editor entry. The menu itself
lives in MENU.ZEL in this directory: 50 records of three fields, which the
menu's item editor (Ctrl+J, or a right click) changes one entry at a time.
NOTES

[ -e "$target/MENU.ZEL" ] && exit 0
"$menu" -C "$target" --import "$here/demo/menu.txt"

#!/bin/sh
# Prepares the demo directory that `make run` starts the menu in:
#   sh tools/prepare-demo.sh build/demo
# It copies the background picture and writes a demo MENU.ZEL whose entries
# work on this machine. An existing MENU.ZEL is kept, so edits made in the demo
# survive the next `make run`; delete it to get the demo menu back.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-build/demo}
mkdir -p "$target"
target=$(cd "$target" && pwd)

cp "$here/demo/ZELMENU1.ANS" "$target/ZELMENU1.ANS"

[ -e "$target/NOTES.TXT" ] || cat > "$target/NOTES.TXT" <<'EOF'
Notes for the ZEL-MENU demo.

This file is here to be opened from the menu's editor entry. The menu itself
lives in MENU.ZEL in this directory: 50 records of three fields, which the
menu's item editor (Ctrl+Enter) changes one entry at a time.
EOF

[ -e "$target/MENU.ZEL" ] && exit 0

# The menu's own path for a host directory: drive C: is the host's /.
dos_path() {
    printf 'C:%s' "$(printf '%s' "$1" | tr '/' '\\')"
}

# The editor shows and keeps at most 70 characters of a directory.
demo_dir=$(dos_path "$target")
if [ ${#demo_dir} -gt 70 ]; then
    demo_dir='C:\tmp'
fi

have() { command -v "$1" >/dev/null 2>&1; }

pager=cat
if have less; then pager=less; elif have more; then pager=more; fi

# Each entry: name (with colour codes), command, directory.
entries_file=$(mktemp)
trap 'rm -f "$entries_file"' EXIT
add() { printf '%s\t%s\t%s\n' "$1" "$2" "$3" >> "$entries_file"; }

add '`@C`3ommand `@S`3ession' 'COMMAND' "$demo_dir"
add '`%F`7ile `%L`7isting' "ls -l --color=never | $pager" "$demo_dir"
if have top; then
    add '`$S`6ystem `$M`6onitor' 'top' 'C:\'
fi
if have man; then
    if man -w menu >/dev/null 2>&1; then
        add '`#M`5anual `#P`5age' 'man menu' "$demo_dir"
    elif [ -f "$target/../menu.1" ]; then
        # Not installed: the page of the build the demo lies in.
        page=$(realpath --relative-to="$target" "$target/../menu.1" 2>/dev/null || echo "$target/../menu.1")
        add '`#M`5anual `#P`5age' "man -l $page" "$demo_dir"
    else
        add '`#M`5anual `#P`5age' 'man ls' "$demo_dir"
    fi
fi
for editor in nano vim vi; do
    if have "$editor"; then
        add '`!T`3ext `!E`3ditor' "$editor NOTES.TXT" "$demo_dir"
        break
    fi
done
add '`0D`2isk `0S`2pace' "df -h; printf '\\nPress Enter '; read x" 'C:\'

# 50 records of 240 bytes: three blank-padded 80-byte fields each.
out="$target/MENU.ZEL.new"
: > "$out"
count=0
while IFS="$(printf '\t')" read -r name command directory; do
    printf '%-80.80s%-80.80s%-80.80s' "$name" "$command" "$directory" >> "$out"
    count=$((count + 1))
done < "$entries_file"
while [ $count -lt 50 ]; do
    printf '%240s' '' >> "$out"
    count=$((count + 1))
done
mv "$out" "$target/MENU.ZEL"

#!/usr/bin/env python3
"""The include rules of src/, read from its #include lines.

A header and its source count as one file. The rules:
- no circle of files: following the includes from any file never leads back to it;
- the folders stand in one order, from the top down (FOLDER_ORDER): a file
  includes files of its own folder and of folders below it, never of a folder
  above it or beside it, but for the few includes named in UPWARD_ON_PURPOSE;
  each of those must still be made, and every folder must have its place;
- nothing in src/ includes a file of tests/: the doubles stay out of the program.

Usage: check-includes.py [SOURCE_ROOT]   (the project's root; default: this file's parent's)
Prints each broken rule and exits 1; prints nothing and exits 0 when all hold.
"""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SUFFIXES = (".h", ".cpp", ".h.in")

# The folders of src/, from the top down. Folders on one line stand beside each
# other and include nothing of each other. The platform's own files (host.h,
# failure.h, ...) are what both machines share; the DOS machine stands on the
# terminal.
FOLDER_ORDER = [
    ["src"],  # main.cpp
    ["core"],
    ["cli", "screen", "editor"],
    ["store", "render"],
    ["platform/dos"],
    ["platform/terminal"],
    ["platform"],
]

# The includes that go up the order, each for its reason: {(file, the file it
# includes): why}.
UPWARD_ON_PURPOSE = {
    ("screen/menu_screen", "core/background"):
        "the background picture is the program's own, drawn under every menu screen",
    ("screen/run_entry", "core/failure_traps"):
        "running an entry arms the run trap around its command, and the general trap again after it",
    ("screen/run_entry", "core/shared_values"):
        "after an entry's command the menu goes back to the drive and directory that start-up found",
    ("store/menu_store", "core/failure_traps"):
        "the default menu is written under the trap that reports a menu file that could not be written",
}


def unit_of(relative):
    """src-relative path of a header or source, without its suffix: core/program."""
    for suffix in sorted(SUFFIXES, key=len, reverse=True):
        if relative.endswith(suffix):
            return relative[: -len(suffix)]
    return relative


def folder_of(unit):
    """The folder of FOLDER_ORDER a unit lies in: platform/dos, core, src (for main)."""
    parts = unit.split("/")
    if len(parts) == 1:
        return "src"
    if parts[0] == "platform" and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0]


LEVEL = {folder: level for level, folders in enumerate(FOLDER_ORDER) for folder in folders}


def read_graph(root):
    """{unit: {included unit: first line that includes it}} and the broken rules met on the way."""
    src = root / "src"
    graph = {}
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") and not path.name.endswith(".h.in"):
            continue
        relative = path.relative_to(src).as_posix()
        unit = unit_of(relative)
        edges = graph.setdefault(unit, {})
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(1)
            where = f"src/{relative}:{number}"
            if not (src / name).exists() and not (src / (name + ".in")).exists():
                if (root / "tests" / name).exists():
                    problems.append(f"{where}: includes tests/{name}; the program must not reach the test doubles")
                else:
                    problems.append(f'{where}: "{name}" is no file of src/')
                continue
            target = unit_of(name)
            if target != unit:
                edges.setdefault(target, where)
    return graph, problems


def folder_order(graph):
    """The broken rules of the folders' order: folders without a place, includes
    up or sideways that are not on purpose, and those on purpose no longer made."""
    problems = []
    for folder in sorted({folder_of(unit) for unit in graph} - set(LEVEL)):
        problems.append(f"src/{folder}/ has no place in FOLDER_ORDER")
    for unit, edges in sorted(graph.items()):
        here = folder_of(unit)
        for target, where in sorted(edges.items(), key=lambda edge: edge[1]):
            there = folder_of(target)
            if here == there or here not in LEVEL or there not in LEVEL or (unit, target) in UPWARD_ON_PURPOSE:
                continue
            if LEVEL[there] < LEVEL[here]:
                problems.append(f"{where}: {here}/ includes {target} of {there}/, which stands above it")
            elif LEVEL[there] == LEVEL[here]:
                problems.append(f"{where}: {here}/ includes {target} of {there}/, which stands beside it")
    for (unit, target), why in sorted(UPWARD_ON_PURPOSE.items()):
        if unit in graph and target not in graph[unit]:
            problems.append(f"src/{unit} no longer includes {target}: UPWARD_ON_PURPOSE need not hold it ({why})")
    return problems


def circles(graph):
    """The circles a depth-first walk meets, each as the units around it: at
    least one wherever there is any, not every one of a tangle."""
    found = []
    seen_circles = set()
    state = {}  # unit -> "open" while on the walk's path, "done" after
    path = []

    def walk(unit):
        state[unit] = "open"
        path.append(unit)
        for target in sorted(graph.get(unit, {})):
            if state.get(target) == "open":
                circle = path[path.index(target):]
                key = frozenset(circle)
                if key not in seen_circles:
                    seen_circles.add(key)
                    found.append(circle)
            elif target not in state:
                walk(target)
        path.pop()
        state[unit] = "done"

    for unit in sorted(graph):
        if unit not in state:
            walk(unit)
    return found


def main(argv):
    root = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent
    graph, problems = read_graph(root)
    problems += folder_order(graph)
    for circle in circles(graph):
        steps = [f"{a} ({graph[a][b]})" for a, b in zip(circle, circle[1:] + circle[:1])]
        problems.append("circle of files: " + " -> ".join(steps) + f" -> {circle[0]}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

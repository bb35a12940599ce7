#!/usr/bin/env python3
"""The include rules of src/, read from its #include lines.

A header and its source count as one file. The rules:
- no circle of files: following the includes from any file never leads back to it;
- platform/ includes nothing above it: it is the bottom of the program;
- platform/terminal never includes platform/dos: the terminal knows nothing of
  the DOS machine that runs on it;
- nothing in src/ includes a file of tests/: the doubles stay out of the program.

Usage: check-includes.py [SOURCE_ROOT]   (the project's root; default: this file's parent's)
Prints each broken rule and exits 1; prints nothing and exits 0 when all hold.
"""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SUFFIXES = (".h", ".cpp", ".h.in")


def unit_of(relative):
    """src-relative path of a header or source, without its suffix: core/program."""
    for suffix in sorted(SUFFIXES, key=len, reverse=True):
        if relative.endswith(suffix):
            return relative[: -len(suffix)]
    return relative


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
            if unit.startswith("platform/") and not target.startswith("platform/"):
                problems.append(f"{where}: the platform includes {name} from above it")
            if unit.startswith("platform/terminal/") and target.startswith("platform/dos/"):
                problems.append(f"{where}: the terminal includes the DOS machine's {name}")
    return graph, problems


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
    for circle in circles(graph):
        steps = [f"{a} ({graph[a][b]})" for a, b in zip(circle, circle[1:] + circle[:1])]
        problems.append("circle of files: " + " -> ".join(steps) + f" -> {circle[0]}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/python3
"""tools/check-includes.py on small source trees of its own: each rule broken
once, and trees that keep them all.

Usage: test_check_includes.py [MENU_BINARY]   (the binary is not used)
"""
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE_DIR = Path(os.environ.get("MENU_SOURCE_DIR", Path(__file__).resolve().parents[2]))
CHECK = SOURCE_DIR / "tools" / "check-includes.py"


def check(files):
    """Runs the check on a tree of {path from the root: text}; its status and output."""
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = Path(root) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        done = subprocess.run([sys.executable, str(CHECK), root], capture_output=True, text=True)
        return done.returncode, done.stdout


def include(*names):
    return "".join(f'#include "{name}"\n' for name in names)


class Rules(unittest.TestCase):
    def test_trees(self):
        # files, then the texts the output must hold (none: the tree keeps the rules)
        cases = [
            ("one way down", {
                "src/core/a.h": "", "src/core/a.cpp": include("core/a.h", "screen/b.h") + "#include <string>\n",
                "src/screen/b.h": "", "src/screen/b.cpp": include("screen/b.h", "platform/terminal/t.h"),
                "src/platform/terminal/t.h": "", "src/platform/dos/d.cpp": include("platform/terminal/t.h"),
                "src/cli/version.h.in": "", "src/main.cpp": include("cli/version.h", "core/a.h"),
            }, []),
            ("a source and its header are one file", {
                "src/core/a.h": include("store/s.h"), "src/core/a.cpp": include("core/a.h"),
                "src/store/s.h": "", "src/store/s.cpp": include("store/s.h", "core/a.h"),
            }, ["circle of files: core/a (src/core/a.h:1) -> store/s (src/store/s.cpp:2) -> core/a"]),
            ("three files around", {
                "src/core/p.cpp": include("screen/q.h"), "src/screen/q.cpp": include("editor/r.h"),
                "src/screen/q.h": "", "src/editor/r.h": "", "src/editor/r.cpp": include("core/p.h"),
                "src/core/p.h": "",
            }, ["circle of files: core/p", "-> screen/q", "-> editor/r", "-> core/p\n"]),
            ("the platform reaching above it", {
                "src/platform/dos/d.cpp": include("store/s.h"), "src/store/s.h": "",
            }, ["src/platform/dos/d.cpp:1: platform/dos/ includes store/s of store/, which stands above it"]),
            ("the terminal reaching the DOS machine", {
                "src/platform/terminal/t.cpp": include("platform/dos/d.h"), "src/platform/dos/d.h": "",
            }, ["src/platform/terminal/t.cpp:1: platform/terminal/ includes platform/dos/d of platform/dos/, "
                "which stands above it"]),
            ("what both machines share reaching the terminal", {
                "src/platform/host.h": include("platform/terminal/t.h"), "src/platform/terminal/t.h": "",
            }, ["src/platform/host.h:1: platform/ includes platform/terminal/t of platform/terminal/, "
                "which stands above it"]),
            ("a screen reaching the core", {
                "src/screen/s.cpp": "\n" + include("core/c.h"), "src/core/c.h": "",
            }, ["src/screen/s.cpp:2: screen/ includes core/c of core/, which stands above it"]),
            ("the store reaching the render, beside it", {
                "src/store/s.cpp": include("render/r.h"), "src/render/r.h": "",
            }, ["src/store/s.cpp:1: store/ includes render/r of render/, which stands beside it"]),
            ("the editor reaching a screen, beside it", {
                "src/editor/e.h": include("screen/s.h"), "src/screen/s.h": "",
            }, ["src/editor/e.h:1: editor/ includes screen/s of screen/, which stands beside it"]),
            ("a folder that has no place in the order", {
                "src/extras/x.cpp": include("core/c.h"), "src/core/c.h": "",
            }, ["src/extras/ has no place in FOLDER_ORDER"]),
            ("the includes up the order on purpose", {
                "src/screen/menu_screen.cpp": include("core/background.h"), "src/core/background.h": "",
                "src/screen/run_entry.cpp": include("core/failure_traps.h", "core/shared_values.h"),
                "src/core/failure_traps.h": "", "src/core/shared_values.h": "",
                "src/store/menu_store.cpp": include("core/failure_traps.h"),
            }, []),
            ("an include on purpose that is made no more", {
                "src/screen/run_entry.cpp": include("core/shared_values.h"), "src/core/shared_values.h": "",
            }, ["src/screen/run_entry no longer includes core/failure_traps: UPWARD_ON_PURPOSE need not hold it"]),
            ("on purpose for one file only", {
                "src/screen/menu_screen.cpp": include("core/background.h"), "src/core/background.h": "",
                "src/screen/list_view.cpp": include("core/background.h"),
            }, ["src/screen/list_view.cpp:1: screen/ includes core/background of core/, which stands above it"]),
            ("the program reaching a test double", {
                "src/platform/terminal/t.cpp": include("support/virtual_host.h"),
                "tests/support/virtual_host.h": "",
            }, ["src/platform/terminal/t.cpp:1: includes tests/support/virtual_host.h"]),
            ("a name that is no file", {
                "src/core/a.cpp": "\n" + include("core/gone.h"),
            }, ['src/core/a.cpp:2: "core/gone.h" is no file of src/']),
        ]
        for title, files, expected in cases:
            with self.subTest(title):
                status, output = check(files)
                self.assertEqual(status, 1 if expected else 0, output)
                for text in expected:
                    self.assertIn(text, output)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])

#!/usr/bin/python3
"""`make install PREFIX=~/.local` as an ordinary user (nobody, with a home of
its own): a copy of the source, built and installed without root, puts the
menu, its MENU link, the manual page, the picture and the example menu under
~/.local, where MENU runs, `man` finds the page through the PATH, and the
example imports.

Usage: test_install.py MENU_BINARY   (the source comes from MENU_SOURCE_DIR)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ["MENU_SOURCE_DIR"]
NOBODY = 65534
# What a build needs of the source.
PARTS = ["CMakeLists.txt", "Makefile", "LICENSE", "cmake", "demo", "doc", "src", "tools"]
INSTALLED = {
    "bin/menu": "program",
    "bin/MENU": "-> menu",
    "share/man/man1/menu.1.gz": "file",
    "share/man/man1/MENU.1.gz": "-> menu.1.gz",
    "share/zelmenu/ZELMENU1.ANS": "file",
    "share/doc/zelmenu/copyright": "file",
    "share/doc/zelmenu/examples/menu.txt": "file",
}


def as_nobody(home, command, cwd):
    environment = {"HOME": home, "PATH": home + "/.local/bin:/usr/local/bin:/usr/bin:/bin", "LANG": "C.UTF-8",
                   "XDG_CONFIG_HOME": home + "/no-options"}
    return subprocess.run(["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups",
                           "sh", "-c", command], cwd=cwd, env=environment, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=280)


class InstallWithoutRoot(unittest.TestCase):
    def test_make_install_into_the_home(self):
        home = tempfile.mkdtemp(prefix="menu-install-home-")
        self.addCleanup(shutil.rmtree, home, True)
        os.chmod(home, 0o755)
        source = os.path.join(home, "zelmenu")
        os.mkdir(source)
        for part in PARTS:
            path = os.path.join(SOURCE, part)
            if os.path.isdir(path):
                shutil.copytree(path, os.path.join(source, part), ignore=shutil.ignore_patterns("__pycache__"))
            else:
                shutil.copy(path, source)
        for folder, folders, files in os.walk(home):
            for name in [folder] + [os.path.join(folder, n) for n in folders + files]:
                os.lchown(name, NOBODY, NOBODY)
        # As typed at a shell: the shell, or the recipe's, makes ~ the home.
        done = as_nobody(home, "make install PREFIX=~/.local JOBS=2", source)
        self.assertEqual(done.returncode, 0, done.stdout[-3000:] + done.stderr[-3000:])
        prefix = os.path.join(home, ".local")
        found = {}
        for folder, _, files in os.walk(prefix):
            for name in files:
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, prefix)
                self.assertEqual(os.lstat(path).st_uid, NOBODY, relative)
                if os.path.islink(path):
                    found[relative] = "-> " + os.readlink(path)
                else:
                    found[relative] = "program" if os.access(path, os.X_OK) else "file"
        self.assertEqual(found, INSTALLED)
        done = as_nobody(home, "MENU --version && man -w menu && mkdir menus && "
                         "menu -C menus --import ~/.local/share/doc/zelmenu/examples/menu.txt && ls menus", home)
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.splitlines()
        self.assertTrue(lines[0].startswith("menu (ZEL-MENU) "), lines)
        self.assertIn(os.path.join(prefix, "share/man/man1/menu.1.gz"), lines)
        self.assertEqual(lines[-1], "MENU.ZEL")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])

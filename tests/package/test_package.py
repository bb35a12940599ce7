#!/usr/bin/python3
"""The packages of this build, made as `make package` makes them: the Debian
package's metadata and contents (dpkg-deb -I / -c), its files unpacked into a
scratch root (dpkg-deb -x) and the unpacked menu run, and the tarball's
contents.

Usage: test_package.py MENU_BINARY   (the build folder comes from MENU_BUILD_DIR)
"""
import glob
import gzip
import os
import subprocess
import sys
import tarfile
import tempfile
import unittest

BUILD = os.environ["MENU_BUILD_DIR"]
VERSION = os.environ["MENU_VERSION"]
CPACK = os.environ["MENU_CPACK"]

# What the package holds, path: kind (file, program, or the target of a link).
CONTENTS = {
    "usr/bin/menu": "program",
    "usr/bin/MENU": "-> menu",
    "usr/share/man/man1/menu.1.gz": "file",
    "usr/share/man/man1/MENU.1.gz": "-> menu.1.gz",
    "usr/share/zelmenu/ZELMENU1.ANS": "file",
    "usr/share/doc/zelmenu/copyright": "file",
    "usr/share/doc/zelmenu/examples/menu.txt": "file",
}


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, **options).stdout


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="menu-package-")
        out = os.path.join(cls.scratch.name, "out")
        run(CPACK, "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", out, cwd=BUILD)
        debs = glob.glob(os.path.join(out, "*.deb"))
        tarballs = glob.glob(os.path.join(out, "*.tar.gz"))
        assert len(debs) == 1 and len(tarballs) == 1, os.listdir(out)
        cls.deb, cls.tarball = debs[0], tarballs[0]

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def fields(self):
        text = run("dpkg-deb", "-f", self.deb)
        fields, name = {}, None
        for line in text.splitlines():
            if line.startswith(" ") and name:
                fields[name] += "\n" + line
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        return fields

    def test_file_name(self):
        self.assertEqual(os.path.basename(self.deb), "zelmenu_%s-1_%s.deb" % (VERSION, run("dpkg", "--print-architecture").strip()))

    def test_metadata(self):
        fields = self.fields()
        self.assertEqual(fields["Package"], "zelmenu")
        self.assertEqual(fields["Version"], VERSION + "-1")
        self.assertEqual(fields["Section"], "utils")
        self.assertEqual(fields["Priority"], "optional")
        self.assertEqual(fields["Architecture"], run("dpkg", "--print-architecture").strip())
        self.assertRegex(fields["Maintainer"], r"^[^<>]+ <[^<>@\s]+@[^<>@\s]+>$")
        summary, _, long = fields["Description"].partition("\n")
        self.assertEqual(summary, "full-screen program menu for the text console")
        self.assertIn("MENU.ZEL", long)
        # Worked out from the binary: the C library, not the C++ runtime linked in.
        depends = [d.strip() for d in fields["Depends"].split(",")]
        self.assertTrue(any(d.startswith("libc6 (>= ") for d in depends), depends)
        self.assertFalse(any(d.startswith("libstdc++") for d in depends), depends)
        # dpkg-deb -I as a whole reads the same package.
        self.assertIn("Package: zelmenu", run("dpkg-deb", "-I", self.deb))

    def test_contents(self):
        listed = {}
        for line in run("dpkg-deb", "-c", self.deb).splitlines():
            mode, _, _, _, _, rest = line.split(None, 5)
            path = rest.split(" -> ")[0]
            self.assertTrue(path.startswith("./usr/"), line)
            if mode.startswith("d"):
                continue
            path = path[2:]
            if mode.startswith("l"):
                listed[path] = "-> " + rest.split(" -> ")[1]
            elif mode == "-rwxr-xr-x":
                listed[path] = "program"
            else:
                self.assertEqual(mode, "-rw-r--r--", line)
                listed[path] = "file"
        self.assertEqual(listed, CONTENTS)

    def test_unpacked(self):
        root = os.path.join(self.scratch.name, "root")
        run("dpkg-deb", "-x", self.deb, root)
        for name in ("menu", "MENU"):
            out = run(os.path.join(root, "usr/bin", name), "--version", stdin=subprocess.DEVNULL)
            self.assertEqual(out.splitlines()[0], "menu (ZEL-MENU) " + VERSION)
        # The manual page compressed as Debian does (gzip -9n: no name, no time).
        with open(os.path.join(root, "usr/share/man/man1/menu.1.gz"), "rb") as f:
            header = f.read(10)
        self.assertEqual(header[:3], b"\x1f\x8b\x08")
        self.assertEqual(header[3] & 0x08, 0, "file name stored")
        self.assertEqual(header[4:8], b"\0\0\0\0", "time stored")
        self.assertEqual(header[8], 2, "not the best compression")
        page = gzip.open(os.path.join(root, "usr/share/man/man1/menu.1.gz"), "rt").read()
        self.assertIn('.TH MENU 1 "', page)
        self.assertIn('"zelmenu %s"' % VERSION, page)
        self.assertIn(".SH OPTIONS", page)
        with open(os.path.join(root, "usr/share/doc/zelmenu/copyright")) as f:
            copyright = f.read()
        self.assertTrue(copyright.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertRegex(copyright, r"\nFiles: \*\nCopyright: .+\nLicense: \S+\n .+")
        with open(os.path.join(os.environ["MENU_SOURCE_DIR"], "LICENSE")) as f:
            licence = [line.strip() for line in f.read().strip().splitlines()]
        paragraph = copyright.split("\nLicense: ", 1)[1].splitlines()[1:]
        self.assertEqual([line.strip() if line != " ." else "" for line in paragraph], licence)
        # Stripped, as Debian ships programs.
        sections = run("readelf", "-S", "-W", os.path.join(root, "usr/bin/menu"))
        self.assertNotIn(".debug_info", sections)
        self.assertIn(".text", sections)
        with open(os.path.join(os.environ["MENU_SOURCE_DIR"], "demo", "ZELMENU1.ANS"), "rb") as f:
            picture = f.read()
        with open(os.path.join(root, "usr/share/zelmenu/ZELMENU1.ANS"), "rb") as f:
            self.assertEqual(f.read(), picture)

    def test_the_example_menu_is_the_demos(self):
        """The example that the README starts a new user with: the demo's own
        text, which the packaged menu imports into a working menu and exports
        back entry for entry."""
        root = os.path.join(self.scratch.name, "example-root")
        run("dpkg-deb", "-x", self.deb, root)
        example = os.path.join(root, "usr/share/doc/zelmenu/examples/menu.txt")
        with open(os.path.join(os.environ["MENU_SOURCE_DIR"], "demo", "menu.txt"), "rb") as f, open(example, "rb") as g:
            self.assertEqual(g.read(), f.read())
        menu = os.path.join(root, "usr/bin/menu")
        folder = os.path.join(self.scratch.name, "menus")
        os.mkdir(folder)
        environment = dict(os.environ, XDG_CONFIG_HOME=os.path.join(self.scratch.name, "no-options"))
        environment.pop("ZELMENU_OPTIONS", None)
        done = subprocess.run([menu, "-C", folder, "--import", example], capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, env=environment, timeout=20)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        self.assertEqual(os.path.getsize(os.path.join(folder, "MENU.ZEL")), 50 * 240)
        exported = run(menu, "--export", cwd=folder, env=environment, stdin=subprocess.DEVNULL)

        def entries(text):
            return [line for line in text.splitlines() if line.strip() and not line.startswith("#")]
        with open(example) as f:
            self.assertEqual(entries(exported), entries(f.read()))
        self.assertEqual(entries(exported)[:4], ["[1]", "name      = `@C`3ommand `@S`3ession",
                                                 "command   = COMMAND", "directory = ."])

    def test_tarball(self):
        top = "zelmenu-%s-Linux/" % VERSION
        with tarfile.open(self.tarball) as tar:
            members = {m.name: m for m in tar.getmembers() if not m.isdir()}
        expected = {top + path[len("usr/"):] for path in CONTENTS}
        self.assertEqual(set(members), expected)
        self.assertEqual(members[top + "bin/MENU"].linkname, "menu")
        self.assertTrue(members[top + "bin/menu"].mode & 0o111)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])

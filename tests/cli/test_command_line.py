#!/usr/bin/python3
"""The real binary's command line: --help and --version on standard output
with status 0 and without a terminal (nor touching one when there is one),
usage errors on standard error with status 2, and no arguments as before.

Usage: test_command_line.py MENU_BINARY
"""
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import termios
import unittest

BINARY = os.path.abspath(sys.argv[1])
HINT = "Try 'menu --help' for more information.\n"


# A directory of its own: a menu that started after all would write its files there.
WORKDIR = tempfile.mkdtemp(prefix="menu-cli-")


def run(*words, stdout=subprocess.PIPE):
    return subprocess.run([BINARY, *words], stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.PIPE, timeout=10, cwd=WORKDIR)


class CommandLine(unittest.TestCase):
    def test_help_without_a_terminal(self):
        for words in (["--help"], ["--he"], ["--no-mouse", "--help"], ["--help", "--version"],
                      ["-h"], ["--no-mouse", "-h"], ["-C", "/nonexistent", "-h"]):
            with self.subTest(words=words):
                done = run(*words)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stderr, b"")
                text = done.stdout.decode()
                self.assertTrue(text.startswith("Usage: menu [OPTION]...\n"), text)
                for part in ("-h, --help", "--version", "-C, --directory=DIR", "ZELMENU_OPTIONS", "Ctrl+J",
                             "MENU.ZEL", "Exit status:", "man menu"):
                    self.assertIn(part, text)

    def test_version_without_a_terminal(self):
        expected = os.environ["MENU_VERSION"]
        for words in (["--version"], ["--v"], ["--version", "--help"]):
            with self.subTest(words=words):
                done = run(*words)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stderr, b"")
                lines = done.stdout.decode().splitlines()
                self.assertEqual(lines[0], "menu (ZEL-MENU) " + expected)
                self.assertTrue(any(line.startswith("License ") for line in lines), lines)

    def test_usage_errors(self):
        cases = [
            (["--bogus"], "menu: unrecognized option '--bogus'\n"),
            (["-x"], "menu: invalid option -- 'x'\n"),
            (["-xh"], "menu: invalid option -- 'x'\n"),
            (["-hx"], "menu: invalid option -- 'x'\n"),
            (["-h", "extra"], "menu: extra operand 'extra'\n"),
            (["-C"], "menu: option requires an argument -- 'C'\n"),
            (["--directory"], "menu: option '--directory' requires an argument\n"),
            (["--help=1"], "menu: option '--help' doesn't allow an argument\n"),
            (["MENU.ZEL"], "menu: extra operand 'MENU.ZEL'\n"),
            (["--", "--help"], "menu: extra operand '--help'\n"),
            (["--bogus", "--help"], "menu: unrecognized option '--bogus'\n"),
            # As the README says of any other argument, with --help and --version too.
            (["--version", "extra"], "menu: extra operand 'extra'\n"),
            (["--help", "--bogus"], "menu: unrecognized option '--bogus'\n"),
            (["stray", "--help"], "menu: extra operand 'stray'\n"),
            # A word's control bytes are shown escaped, never sent.
            (["\x1b]0;owned\x07"], "menu: extra operand $'\\033'']0;owned'$'\\a'\n"),
        ]
        for words, first in cases:
            with self.subTest(words=words):
                done = run(*words)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, b"")
                self.assertEqual(done.stderr.decode(), first + HINT)

    def test_no_arguments_still_needs_a_terminal(self):
        for words in ([], ["--"]):
            with self.subTest(words=words):
                done = run(*words)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr, b"menu: standard input and output must be a terminal\n")

    def test_a_text_that_cannot_be_written_fails(self):
        for words in (["--help"], ["--version"]):
            with self.subTest(words=words):
                with open("/dev/full", "wb") as full:
                    done = run(*words, stdout=full)
                self.assertEqual(done.returncode, 1)
                self.assertRegex(done.stderr.decode(), r"^menu: write error: .+\n$")

    def test_help_on_a_terminal_leaves_it_alone(self):
        """On a terminal the texts are plain lines: no escape sequence, no mode
        changed, nothing read from the keyboard."""
        for words in (["--help"], ["-h"], ["--version"], ["--bogus"]):
            with self.subTest(words=words):
                master, slave = pty.openpty()
                before = termios.tcgetattr(slave)
                process = subprocess.Popen([BINARY, *words], stdin=slave, stdout=slave, stderr=slave,
                                           close_fds=True, cwd=WORKDIR)
                status = process.wait(timeout=10)
                after = termios.tcgetattr(slave)
                os.close(slave)
                output = b""
                while select.select([master], [], [], 0.2)[0]:
                    try:
                        chunk = os.read(master, 65536)
                    except OSError:
                        break
                    if not chunk:
                        break
                    output += chunk
                os.close(master)
                self.assertEqual(status, 2 if words == ["--bogus"] else 0)
                self.assertNotIn(b"\x1b", output)
                self.assertEqual(before, after)
                self.assertTrue(re.match(rb"(Usage: menu|menu \(ZEL-MENU\)|menu: unrecognized)", output), output)

    def test_the_manual_names_the_same_version(self):
        page = os.path.join(os.environ["MENU_BUILD_DIR"], "menu.1")
        with open(page) as f:
            header = next(line for line in f if line.startswith(".TH "))
        self.assertIn('"zelmenu %s"' % os.environ["MENU_VERSION"], header)
        with open(os.path.join(os.environ["MENU_SOURCE_DIR"], "doc", "menu.1.in")) as f:
            source = f.read()
        self.assertIn(".SH OPTIONS", source)
        self.assertNotRegex(source, r"zelmenu \d")


    def test_nothing_was_written(self):
        self.assertEqual(os.listdir(WORKDIR), [])


if __name__ == "__main__":
    try:
        unittest.main(argv=[sys.argv[0]])
    finally:
        shutil.rmtree(WORKDIR)

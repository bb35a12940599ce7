#!/usr/bin/python3
"""The real binary's --export and --import, without a terminal: a hostile menu
file through its text and back byte for byte; the file written in place (same
inode, hard links, mode, owner, a symlink to it, a reader that has it open) with
the bytes after record 50 kept; bad text refused with its line and nothing
written; a missing MENU.ZEL on export; standard input and output as "-".

Usage: test_menu_text.py MENU_BINARY
"""
import fcntl
import os
import stat
import struct
import subprocess
import sys
import tempfile
import unittest

BINARY = os.path.abspath(sys.argv[1])
MENU_BYTES = 12000
NOBODY = 65534
FS_IOC_GETFLAGS, FS_IOC_SETFLAGS, FS_IMMUTABLE_FL = 0x80086601, 0x40086602, 0x10


def set_immutable(path, on):
    """Root ignores file modes; an immutable file cannot be written even by root."""
    descriptor = os.open(path, os.O_RDONLY)
    try:
        flags = struct.unpack("i", fcntl.ioctl(descriptor, FS_IOC_GETFLAGS, bytes(4)))[0]
        flags = flags | FS_IMMUTABLE_FL if on else flags & ~FS_IMMUTABLE_FL
        fcntl.ioctl(descriptor, FS_IOC_SETFLAGS, struct.pack("i", flags))
    finally:
        os.close(descriptor)


def field(text):
    return text + b" " * (80 - len(text))


def record(name, command=b"", directory=b""):
    return field(name) + field(command) + field(directory)


def blank_records(count):
    return b" " * (240 * count)


def hostile_menu():
    """Every byte value, ESC sequences in names, NULs, blanks before values,
    braces that look like escapes, and a tail after record 50."""
    records = [
        record(b"`@Bad\x1b[H\x1b]0;title\x07", b"  EDIT", b"C:\\"),
        record(bytes(range(0, 80)), bytes(range(80, 160)), bytes(range(160, 240))),
        record(bytes(range(240, 256)) + b"\x00" * 10, b"{1B}{{", b"${HOME}/{a,b} "),
        b"\x00" * 240,
        record(b"\xff\xff", b"\x7f", b"\xb0\xb1\xb2\xdb\xc9\xcd"),
    ]
    body = b"".join(records) + blank_records(50 - len(records))
    assert len(body) == MENU_BYTES
    return body + b"after record 50 \x00\xff"


class MenuFolder(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="menu_text_")
        self.dir = self.folder.name
        self.menu = os.path.join(self.dir, "MENU.ZEL")

    def tearDown(self):
        self.folder.cleanup()

    def run_menu(self, *words, input=None):
        """The binary with no terminal anywhere: standard input a pipe or /dev/null."""
        return subprocess.run([BINARY, *words], cwd=self.dir, input=input,
                              stdin=None if input is not None else subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as out:
            out.write(data)

    def read(self, name="MENU.ZEL"):
        with open(self.path(name), "rb") as source:
            return source.read()

    def export_text(self):
        done = self.run_menu("--export")
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout

    def import_ok(self, *words, input=None):
        done = self.run_menu("--import", *words, input=input)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done


class RoundTrip(MenuFolder):
    def test_hostile_file_comes_back_byte_for_byte(self):
        original = hostile_menu()
        self.write("MENU.ZEL", original)
        done = self.run_menu("--export", "menu.txt")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, b"")
        text = self.read("menu.txt")
        self.assertEqual(self.export_text(), text, "standard output and a file get the same text")
        self.assertEqual(self.run_menu("--export=other.txt").returncode, 0)
        self.assertEqual(self.read("other.txt"), text)
        text.decode("utf-8")  # the text is UTF-8
        self.assertIn(b"name      = `@Bad{1B}[H{1B}]0;title{07}\n", text)
        self.assertNotIn(b"\x1b", text)
        self.write("MENU.ZEL", blank_records(50) + b"after record 50 \x00\xff")
        done = self.import_ok("menu.txt")
        self.assertIn(b"warning: the name of entry 1 holds an escape character", done.stderr)
        self.assertEqual(self.read(), original)

    def test_short_file_comes_back_padded_with_blanks(self):
        short = record(b"One", b"ONE", b"C:\\") + b"Tw"
        self.write("MENU.ZEL", short)
        text = self.export_text()
        os.remove(self.menu)
        self.import_ok("-", input=text)
        self.assertEqual(self.read(), short + b" " * (MENU_BYTES - len(short)))

    def test_standard_input_and_output(self):
        done = self.import_ok("-", input="[3]\nname = Three\ncommand = x\r\n".encode())
        self.assertEqual(done.stdout, b"")
        self.assertEqual(done.stderr, b"")
        self.assertEqual(self.read(), blank_records(2) + record(b"Three", b"x") + blank_records(47))
        self.assertEqual(self.run_menu("--export", "-").stdout, self.export_text())
        self.assertIn(b"\n[3]\nname      = Three\ncommand   = x\ndirectory =\n", self.export_text())

    def test_missing_menu_is_created_by_import(self):
        self.import_ok("-", input=b"[50]\ndirectory = /tmp\n")
        self.assertEqual(self.read(), blank_records(49) + record(b"", b"", b"/tmp"))
        mode = stat.S_IMODE(os.stat(self.menu).st_mode)
        umask = os.umask(0)
        os.umask(umask)
        self.assertEqual(mode, 0o666 & ~umask)


class Identity(MenuFolder):
    """Import writes the records in place, as the editor does: the file stays the same file."""

    TEXT = b"[1]\nname = New\ncommand = NEW\n"
    NEW = record(b"New", b"NEW") + blank_records(49)

    def test_inode_hard_link_mode_and_owner_are_kept(self):
        self.write("MENU.ZEL", hostile_menu())
        os.chmod(self.menu, 0o640)
        os.chown(self.menu, NOBODY, NOBODY)
        os.link(self.menu, self.path("LINKED.ZEL"))
        before = os.stat(self.menu)
        self.import_ok("-", input=self.TEXT)
        after = os.stat(self.menu)
        self.assertEqual((after.st_ino, after.st_nlink, stat.S_IMODE(after.st_mode), after.st_uid, after.st_gid),
                         (before.st_ino, 2, 0o640, NOBODY, NOBODY))
        self.assertEqual(self.read("LINKED.ZEL"), self.NEW + hostile_menu()[MENU_BYTES:])
        self.assertEqual(sorted(os.listdir(self.dir)), ["LINKED.ZEL", "MENU.ZEL"], "no file beside it")

    def test_symlink_stays_and_its_target_is_written(self):
        os.mkdir(self.path("store"))
        self.write("store/menu.bin", blank_records(50))
        os.symlink("store/menu.bin", self.menu)
        self.import_ok("-", input=self.TEXT)
        self.assertTrue(os.path.islink(self.menu))
        self.assertEqual(os.readlink(self.menu), "store/menu.bin")
        self.assertEqual(self.read("store/menu.bin"), self.NEW)

    def test_a_reader_that_has_it_open_sees_the_new_records(self):
        self.write("MENU.ZEL", blank_records(50))
        reader = os.open(self.menu, os.O_RDONLY)
        try:
            self.import_ok("-", input=self.TEXT)
            self.assertEqual(os.pread(reader, MENU_BYTES, 0), self.NEW)
        finally:
            os.close(reader)

    def test_bytes_after_record_50_are_kept(self):
        tail = b"\x00tail\xff" * 100
        self.write("MENU.ZEL", blank_records(50) + tail)
        self.import_ok("-", input=self.TEXT)
        self.assertEqual(self.read(), self.NEW + tail)


class Refusals(MenuFolder):
    CASES = [
        (b"[1]\nname = " + b"x" * 81 + b"\n", 2, "the name of entry 1 is 81 bytes long; a field holds 80"),
        (b"# ok\n[51]\n", 2, "entry number 51 is outside 1 to 50"),
        (b"[1]\ntitle = x\n", 2, 'unknown key "title" (the keys are name, command and directory)'),
        (b"[1]\nname = a\n\n[2]\ncommand = {1G}\n", 5,
         "broken escape: a byte is {HH}, two hex digits, and { itself is {{"),
        (b"[1]\nname = caf\xe9\n", 2, "invalid UTF-8"),
        (b"[1]\nname = \xe2\x82\xac\n", 2, "U+20AC is not a character of code page 437"),
    ]

    def test_bad_text_is_refused_and_nothing_written(self):
        original = hostile_menu()
        for text, line, reason in self.CASES:
            with self.subTest(text=text):
                self.write("MENU.ZEL", original)
                self.write("bad.txt", text)
                os.utime(self.menu, ns=(1_000_000_000, 1_000_000_000))
                done = self.run_menu("--import", "bad.txt")
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stdout, b"")
                self.assertEqual(done.stderr.decode(), f"menu: bad.txt:{line}: {reason}\n")
                self.assertEqual(self.read(), original)
                self.assertEqual(os.stat(self.menu).st_mtime_ns, 1_000_000_000, "not even opened for writing")

    def test_bad_text_from_standard_input_makes_no_menu(self):
        done = self.run_menu("--import", "-", input=b"[1]\n[0]\n")
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, b"menu: (standard input):2: entry number 0 is outside 1 to 50\n")
        self.assertEqual(os.listdir(self.dir), [])

    def test_export_without_a_menu_says_so(self):
        for words in (["--export"], ["--export", "out.txt"]):
            with self.subTest(words=words):
                done = self.run_menu(*words)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stdout, b"")
                self.assertEqual(done.stderr, b"menu: there is no MENU.ZEL in the current directory\n")
                self.assertEqual(os.listdir(self.dir), [], "neither MENU.ZEL nor the text file made")

    def test_usage_errors_touch_nothing(self):
        for words in (["--import"], ["--export", "a.txt", "b.txt"], ["--export", "--import", "a.txt"]):
            with self.subTest(words=words):
                done = self.run_menu(*words)
                self.assertEqual(done.returncode, 2)
                self.assertTrue(done.stderr.endswith(b"\nTry 'menu --help' for more information.\n"), done.stderr)
                self.assertEqual(os.listdir(self.dir), [])

    def test_text_file_that_cannot_be_read(self):
        self.write("MENU.ZEL", hostile_menu())
        done = self.run_menu("--import", "missing.txt")
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, b"menu: missing.txt: File not found\n")
        self.assertEqual(self.read(), hostile_menu())

    def test_menu_that_cannot_be_written(self):
        self.write("MENU.ZEL", hostile_menu())
        set_immutable(self.menu, True)
        try:
            done = self.run_menu("--import", "-", input=b"[1]\nname = x\n")
            self.assertEqual(done.returncode, 1)
            self.assertEqual(done.stderr, b"menu: MENU.ZEL: Permission denied\n")
            self.assertEqual(self.read(), hostile_menu())
            # An immutable menu is still exported.
            self.assertIn(b"[1]\n", self.export_text())
        finally:
            set_immutable(self.menu, False)

    def test_export_over_the_menu_file_itself_is_refused(self):
        self.write("MENU.ZEL", hostile_menu())
        os.symlink("MENU.ZEL", self.path("linked"))
        os.link(self.menu, self.path("hard"))
        for name in ("MENU.ZEL", "./MENU.ZEL", "linked", "hard", self.menu):
            with self.subTest(name=name):
                done = self.run_menu("--export", name)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr, b"menu: " + name.encode() + b": is MENU.ZEL itself; the text would replace the menu\n")
                self.assertEqual(self.read(), hostile_menu())

    def test_export_to_a_folder_fails(self):
        self.write("MENU.ZEL", hostile_menu())
        os.mkdir(self.path("folder"))
        done = self.run_menu("--export", "folder")
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, b"menu: folder: Path/File access error\n")


class NotARegularFile(MenuFolder):
    """What stands under the name MENU.ZEL is opened by the menu's own rules: a
    regular file only, never waiting on a FIFO, nothing made through a dangling
    symlink."""

    def make(self, kind):
        if kind == "fifo":
            os.mkfifo(self.menu)
        elif kind == "folder":
            os.mkdir(self.menu)
        elif kind == "symlink to /dev/null":
            os.symlink("/dev/null", self.menu)
        elif kind == "symlink to a fifo":
            os.mkfifo(self.path("pipe"))
            os.symlink("pipe", self.menu)
        elif kind == "dangling symlink":
            os.symlink("nowhere/MENU.BIN", self.menu)
        elif kind == "dangling symlink in the folder":
            os.symlink("MENU.BIN", self.menu)

    def listing(self):
        return sorted((name, os.lstat(self.path(name)).st_mode) for name in os.listdir(self.dir))

    KINDS = ["fifo", "folder", "symlink to /dev/null", "symlink to a fifo", "dangling symlink",
             "dangling symlink in the folder"]

    def test_import_refuses_and_makes_nothing(self):
        for kind in self.KINDS:
            with self.subTest(kind=kind):
                self.make(kind)
                before = self.listing()
                done = self.run_menu("--import", "-", input=b"[1]\nname = x\n")
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr, b"menu: MENU.ZEL: Path/File access error\n")
                self.assertEqual(self.listing(), before)
                self.tearDown()
                self.setUp()

    def test_export_refuses_without_waiting(self):
        for kind in self.KINDS:
            with self.subTest(kind=kind):
                self.make(kind)
                before = self.listing()
                done = self.run_menu("--export")
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stdout, b"")
                expected = b"menu: there is no MENU.ZEL in the current directory\n" if kind.startswith("dangling") \
                    else b"menu: MENU.ZEL: Path/File access error\n"
                self.assertEqual(done.stderr, expected)
                self.assertEqual(self.listing(), before)
                self.tearDown()
                self.setUp()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)

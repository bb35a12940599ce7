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
import shutil
import signal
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


def in_mount_namespace(script, *args):
    """A shell script in a mount namespace of its own (as root; otherwise in a
    user namespace too), so that what it mounts goes with it."""
    unshare = shutil.which("unshare")
    assert unshare, "unshare (util-linux) is needed for the mount tests"
    user = [] if os.geteuid() == 0 else ["--user", "--map-root-user"]
    return subprocess.run([unshare, *user, "--mount", "--propagation", "private", "sh", "-c", script, "sh", *args],
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)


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

    def test_blank_menu_comes_back(self):
        self.write("MENU.ZEL", blank_records(50))
        text = self.export_text()
        self.assertIn(b"\n[1]\nname      =\ncommand   =\ndirectory =\n", text)
        os.remove(self.menu)
        self.import_ok("-", input=text)
        self.assertEqual(self.read(), blank_records(50))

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

    def test_a_reader_that_has_it_open_reads_one_menu_whole(self):
        """A file of one link gets a new file renamed over it: a reader keeps the
        old one whole. A file with a second link is written in place, so the
        reader sees the new records, as the other link does."""
        for linked in (False, True):
            with self.subTest(linked=linked):
                self.write("MENU.ZEL", blank_records(50))
                if linked:
                    os.link(self.menu, self.path("LINKED.ZEL"))
                reader = os.open(self.menu, os.O_RDONLY)
                try:
                    self.import_ok("-", input=self.TEXT)
                    self.assertEqual(os.pread(reader, MENU_BYTES, 0), self.NEW if linked else blank_records(50))
                    self.assertEqual(os.fstat(reader).st_ino == os.stat(self.menu).st_ino, linked)
                finally:
                    os.close(reader)
                self.assertEqual(self.read(), self.NEW)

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
        (b"\xef\xbb\xbf[1]\nname = x\n", 1,
         "the text begins with a UTF-8 byte-order mark (EF BB BF); save it without one"),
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

    NO_ENTRY = b"no entry header [n] in the text, so nothing to import (a text of \"[1]\" alone blanks the menu)\n"

    def test_a_text_without_an_entry_blanks_nothing(self):
        # A failed `ssh host cat menu.txt | menu --import -` gives an empty text,
        # or one of comments only.
        original = hostile_menu()
        for text in (b"", b"\n\n", b"# ZEL-MENU entries\n# nothing else\n"):
            with self.subTest(text=text):
                self.write("MENU.ZEL", original)
                os.utime(self.menu, ns=(1_000_000_000, 1_000_000_000))
                done = self.run_menu("--import", "-", input=text)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr, b"menu: (standard input): " + self.NO_ENTRY)
                self.assertEqual(self.read(), original)
                self.assertEqual(os.stat(self.menu).st_mtime_ns, 1_000_000_000, "not even opened for writing")
        os.remove(self.menu)
        done = self.run_menu("--import", "/dev/null")
        self.assertEqual((done.returncode, done.stderr), (1, b"menu: /dev/null: " + self.NO_ENTRY))
        self.assertEqual(os.listdir(self.dir), [])

    def test_a_menu_is_blanked_on_purpose_by_one_empty_entry(self):
        self.write("MENU.ZEL", hostile_menu())
        self.import_ok("-", input=b"[1]\n")
        self.assertEqual(self.read(), blank_records(50) + hostile_menu()[MENU_BYTES:])

    def test_an_endless_input_stops_at_the_bound(self):
        self.write("MENU.ZEL", hostile_menu())
        too_long = b"longer than 1 MiB, which no menu's text comes near (50 entries take about 50 KB)\n"
        done = self.run_menu("--import", "/dev/zero")
        self.assertEqual((done.returncode, done.stderr), (1, b"menu: /dev/zero: " + too_long))
        yes = subprocess.Popen(["yes"], stdout=subprocess.PIPE)
        try:
            done = subprocess.run([BINARY, "--import", "-"], cwd=self.dir, stdin=yes.stdout,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)
        finally:
            yes.kill()
            yes.wait()
            yes.stdout.close()
        self.assertEqual((done.returncode, done.stderr), (1, b"menu: (standard input): " + too_long))
        self.assertEqual(self.read(), hostile_menu())

    def test_names_in_messages_are_quoted_with_their_control_bytes_escaped(self):
        self.write("MENU.ZEL", hostile_menu())
        cases = [
            (["--import", "\x1b]0;owned\x07.txt"], b"menu: $'\\033'']0;owned'$'\\a''.txt': File not found\n"),
            (["--import", "my menu.txt"], b"menu: 'my menu.txt': File not found\n"),
            (["--export", "no\x1b[2Jdir/out.txt"], b"menu: 'no'$'\\033''[2Jdir/out.txt': File not found\n"),
            (["--import", "plain.txt"], b"menu: plain.txt: File not found\n"),
        ]
        for words, expected in cases:
            with self.subTest(words=words):
                done = self.run_menu(*words)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr, expected)
        self.write("bad\x1b[31m.txt", b"[0]\n")
        done = self.run_menu("--import", "bad\x1b[31m.txt")
        self.assertEqual(done.stderr, b"menu: 'bad'$'\\033''[31m.txt':1: entry number 0 is outside 1 to 50\n")

    def test_names_in_messages_show_bytes_from_128_as_the_locale_takes_them(self):
        self.write("MENU.ZEL", hostile_menu())
        name = "caf\u00e9.txt"
        cases = [
            ("C.UTF-8", b"menu: caf\xc3\xa9.txt: File not found\n"),
            ("C", b"menu: 'caf'$'\\303\\251''.txt': File not found\n"),
        ]
        for locale, expected in cases:
            with self.subTest(locale=locale):
                environment = {key: value for key, value in os.environ.items() if not key.startswith("LC_")}
                environment["LC_ALL"] = locale
                done = subprocess.run([BINARY, "--import", name], cwd=self.dir, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment, timeout=20)
                self.assertEqual((done.returncode, done.stderr), (1, expected))

    def test_a_closed_pipe_is_named(self):
        # With SIGPIPE ignored, as a caller may leave it, the write fails with EPIPE.
        self.write("MENU.ZEL", hostile_menu())
        reader, writer = os.pipe()
        os.close(reader)
        try:
            done = subprocess.run([BINARY, "--export"], cwd=self.dir, stdin=subprocess.DEVNULL, stdout=writer,
                                  stderr=subprocess.PIPE, timeout=20, restore_signals=False,
                                  preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
        finally:
            os.close(writer)
        self.assertEqual((done.returncode, done.stderr), (1, b"menu: (standard output): Broken pipe\n"))

    def test_a_read_only_file_system_is_named(self):
        # A tmpfs of its own with a menu on it, remounted read-only.
        self.write("MENU.ZEL", hostile_menu())
        script = ('mount -t tmpfs -o size=64k tmpfs "$1" && cp "$2" "$1/MENU.ZEL" && mount -o remount,ro "$1" && '
                  'cd "$1" && { printf "[1]\\nname = x\\n" | "$3" --import -; echo "import $?"; '
                  '"$3" --export out.txt; echo "export $?"; cmp -s MENU.ZEL "$2" && echo same; }')
        disk = self.path("disk")
        os.mkdir(disk)
        done = in_mount_namespace(script, disk, self.menu, BINARY)
        self.assertEqual(done.stdout, b"import 1\nexport 1\nsame\n", done.stderr)
        self.assertEqual(done.stderr, b"menu: MENU.ZEL: Read-only file system\n"
                                      b"menu: out.txt: Read-only file system\n")

    def test_export_without_a_menu_says_so(self):
        # Nor a text file of a name the next start would take for the menu.
        for words in (["--export"], ["--export", "out.txt"], ["--export", "MENU.ZEL"], ["--export", "menu.zel"]):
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
        os.symlink("loop", self.path("loop"))
        cases = [("missing.txt", b"File not found"), ("MENU.ZEL/menu.txt", b"Path not found"),
                 ("loop", b"Path/File access error")]
        for name, why in cases:
            with self.subTest(name=name):
                done = self.run_menu("--import", name)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr, b"menu: " + name.encode() + b": " + why + b"\n")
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

    def test_export_over_the_menu_file_in_any_letter_case_is_refused(self):
        # The menu finds menu.zel whatever its letter case; the next start takes
        # MENU.ZEL beside it, or any case of it where there is none.
        lower = self.path("menu.zel")
        self.write("menu.zel", hostile_menu())
        os.mkdir(self.path("sub"))
        os.symlink("../menu.zel", self.path("sub/linked"))
        os.link(lower, self.path("sub/hard"))
        os.symlink("../Menu.Zel", self.path("sub/dangling"))
        itself = b"is MENU.ZEL itself; the text would replace the menu\n"
        next_start = b"would be taken for MENU.ZEL at the next start; write the text under another name\n"
        cases = [("menu.zel", itself), ("MENU.ZEL", next_start), ("Menu.Zel", next_start),
                 ("./mEnU.zEl", next_start), (self.path("MENU.zel"), next_start), ("sub/../MENU.ZEL", next_start),
                 ("sub/linked", itself), ("sub/hard", itself), ("sub/dangling", next_start)]
        for name, why in cases:
            with self.subTest(name=name):
                before = sorted(os.listdir(self.dir))
                done = self.run_menu("--export", name)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr, b"menu: " + name.encode() + b": " + why)
                self.assertEqual(sorted(os.listdir(self.dir)), before, "nothing written beside it")
                self.assertEqual(self.read("menu.zel"), hostile_menu())
        # Elsewhere the name is only a name.
        done = self.run_menu("--export", "sub/MENU.ZEL")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.read("sub/MENU.ZEL"), self.export_text())

    def test_export_replaces_a_longer_file_whole(self):
        self.write("MENU.ZEL", hostile_menu())
        self.write("menu.txt", b"x" * 100000)
        done = self.run_menu("--export", "menu.txt")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.read("menu.txt"), self.export_text())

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

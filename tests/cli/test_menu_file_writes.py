#!/usr/bin/python3
"""The real binary writing MENU.ZEL while others use it: --import killed with
SIGKILL at random moments leaves the old menu or the new one, never a mix;
every writer and reader waits for another writer's lock (fcntl), and one that
waited writes the file the name leads to by then; the new file that replaces
a menu keeps its owner and mode, and a file a new one could not stand in for
is written in place; two menus started at once in a new directory both get
the default menu.

Usage: test_menu_file_writes.py MENU_BINARY [TEST...]
The number of kills is MENU_KILLS from the environment (100 by default).
"""
import fcntl
import os
import pty
import random
import select
import shutil
import signal
import stat
import statistics
import subprocess
import sys
import tempfile
import time
import unittest

BINARY = os.path.abspath(sys.argv[1])
KILLS = int(os.environ.get("MENU_KILLS", "100"))
NOBODY = 65534
AS_NOBODY = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"]


def field(text):
    return text + b" " * (80 - len(text))


def menu_of(prefix):
    """50 entries named PREFIX 1 to PREFIX 50."""
    return b"".join(field(b"%s %d" % (prefix, n)) + field(b"") + field(b"") for n in range(1, 51))


OLD, NEW = menu_of(b"Old"), menu_of(b"New")
NEW_TEXT = "".join("[%d]\nname = New %d\n" % (n, n) for n in range(1, 51)).encode()


class MenuFolder(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="menu_writes_")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.menu = self.path("MENU.ZEL")
        self.text = self.path("new.txt")
        self.write("new.txt", NEW_TEXT)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as out:
            out.write(data)

    def read(self, name="MENU.ZEL"):
        with open(self.path(name), "rb") as source:
            return source.read()

    def hidden(self):
        return [name for name in os.listdir(self.dir) if name.startswith(".")]

    def import_command(self, prefix=()):
        return list(prefix) + [BINARY, "--import", self.text]


class KilledImports(MenuFolder):
    def kill_imports(self, fresh, sort):
        """KILLS imports, each killed at a random moment of the time an import
        takes; fresh() makes the old menu before each. The outcomes as sort()
        names them, and how many kills ended an import under way."""
        durations = []
        for _ in range(10):
            fresh()
            began = time.monotonic()
            subprocess.run(self.import_command(), cwd=self.dir, stdin=subprocess.DEVNULL, check=True, timeout=20)
            durations.append(time.monotonic() - began)
        span = statistics.median(durations)
        outcomes = {}
        killed = 0
        for _ in range(KILLS):
            fresh()
            process = subprocess.Popen(self.import_command(), cwd=self.dir, stdin=subprocess.DEVNULL)
            time.sleep(random.uniform(0, span))
            process.kill()
            killed += process.wait(timeout=20) == -signal.SIGKILL
            outcome = sort(self.read())
            outcomes[outcome] = outcomes.get(outcome, 0) + 1
        return outcomes, killed

    def assertEnoughKilled(self, killed):
        """Enough of the kills ended imports under way for the counts to mean something."""
        self.assertGreaterEqual(killed, KILLS // 10, "only %d of %d kills ended an import" % (killed, KILLS))

    @staticmethod
    def old_or_new(data):
        return "old" if data == OLD else "new" if data == NEW else "mixed"

    def test_a_kill_at_any_moment_leaves_the_old_menu_or_the_new_one(self):
        """A file of one link, as most menus are: the new file is renamed over it.
        A kill between naming the new file and the rename may leave it under a
        hidden name; the next import takes such names away."""
        outcomes, killed = self.kill_imports(lambda: self.write("MENU.ZEL", OLD), self.old_or_new)
        left = len(self.hidden())
        subprocess.run(self.import_command(), cwd=self.dir, stdin=subprocess.DEVNULL, check=True, timeout=20)
        print("\none link: %d kills, %d during an import: %s; %d hidden names left, %d after the next import"
              % (KILLS, killed, outcomes, left, len(self.hidden())), file=sys.stderr)
        self.assertNotIn("mixed", outcomes)
        self.assertEqual(self.hidden(), [])
        self.assertEnoughKilled(killed)
        self.assertIn("old", outcomes)
        self.assertIn("new", outcomes)

    def test_a_kill_in_place_can_cut_the_one_write_only_between_pages(self):
        """A file with a second link is written in place, in one write: the
        kernel stops a write that a kill interrupts only between pages, so what
        a kill can leave is the new bytes up to a page boundary and the old ones
        after it."""
        page = os.sysconf("SC_PAGE_SIZE")

        def fresh():
            self.write("MENU.ZEL", OLD)
            if not os.path.exists(self.path("LINK.ZEL")):
                os.link(self.menu, self.path("LINK.ZEL"))

        def sort(data):
            for cut in range(page, len(NEW), page):
                if data == NEW[:cut] + OLD[cut:]:
                    return "new to byte %d" % cut
            return self.old_or_new(data)

        outcomes, killed = self.kill_imports(fresh, sort)
        print("\nin place: %d kills, %d during an import: %s" % (KILLS, killed, outcomes), file=sys.stderr)
        self.assertNotIn("mixed", outcomes)
        self.assertEnoughKilled(killed)
        self.assertEqual(os.stat(self.menu).st_nlink, 2)


class Locks(MenuFolder):
    def hold(self, kind=fcntl.LOCK_EX):
        """The descriptor of MENU.ZEL with a lock on it, as another writer holds it."""
        descriptor = os.open(self.menu, os.O_RDWR)
        fcntl.lockf(descriptor, kind)
        self.addCleanup(os.close, descriptor)
        return descriptor

    def test_an_import_and_an_export_wait_for_another_writers_lock(self):
        for words, done in ((["--import", self.text], lambda: self.read() == NEW),
                            (["--export", self.path("out.txt")], lambda: os.path.exists(self.path("out.txt")))):
            with self.subTest(words=words[0]):
                for name in ("MENU.ZEL", "LINK.ZEL"):
                    if os.path.exists(self.path(name)):
                        os.unlink(self.path(name))
                self.write("MENU.ZEL", OLD)
                os.link(self.menu, self.path("LINK.ZEL"))  # written in place: the lock is on this file
                descriptor = self.hold()
                process = subprocess.Popen([BINARY] + words, cwd=self.dir, stdin=subprocess.DEVNULL,
                                           stderr=subprocess.PIPE)
                time.sleep(0.5)
                self.assertIsNone(process.poll(), "it did not wait for the lock")
                self.assertFalse(done())
                fcntl.lockf(descriptor, fcntl.LOCK_UN)
                _, said = process.communicate(timeout=20)
                self.assertEqual(process.returncode, 0, said)
                self.assertTrue(done())

    def test_a_writer_that_waited_writes_the_file_the_name_leads_to_by_then(self):
        """Another writer renamed a new file over the name while this one waited
        for the old file's lock: the import writes the new file, not the old."""
        self.write("MENU.ZEL", OLD)
        descriptor = self.hold()
        process = subprocess.Popen(self.import_command(), cwd=self.dir, stdin=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE)
        time.sleep(0.5)
        self.assertIsNone(process.poll(), "it did not wait for the lock")
        self.write("OTHER.ZEL", menu_of(b"Other") + b"tail of the other")
        os.rename(self.path("OTHER.ZEL"), self.menu)
        fcntl.lockf(descriptor, fcntl.LOCK_UN)
        _, said = process.communicate(timeout=20)
        self.assertEqual(process.returncode, 0, said)
        self.assertEqual(self.read(), NEW + b"tail of the other")
        self.assertEqual(os.pread(descriptor, 20000, 0), OLD, "the file renamed away is left alone")


class WhichFileIsWritten(MenuFolder):
    """A new file stands in for the old only where it is the same to its users."""

    def imported(self, prefix=()):
        done = subprocess.run(self.import_command(prefix), cwd=self.dir, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=20)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.read()[:12000], NEW)
        self.assertEqual(self.hidden(), [], "nothing left beside it")

    def identity(self):
        info = os.stat(self.menu)
        return info.st_ino, info.st_uid, info.st_gid, stat.S_IMODE(info.st_mode)

    def test_one_link_gets_a_new_file_with_the_old_owner_and_mode(self):
        self.write("MENU.ZEL", OLD + b"tail")
        os.chown(self.menu, NOBODY, NOBODY)
        os.chmod(self.menu, 0o640)
        inode = os.stat(self.menu).st_ino
        self.imported()
        self.assertEqual(self.identity()[1:], (NOBODY, NOBODY, 0o640))
        self.assertNotEqual(os.stat(self.menu).st_ino, inode)
        self.assertEqual(self.read(), NEW + b"tail")

    def test_a_file_no_new_one_can_stand_in_for_is_written_in_place(self):
        def second_link():
            os.link(self.menu, self.path("LINK.ZEL"))

        def attribute():
            os.setxattr(self.menu, "user.note", b"kept")

        def owner_the_writer_cannot_give():
            os.chmod(self.dir, 0o777)
            os.chmod(self.menu, 0o666)

        cases = [("a second link", second_link, ()), ("an extended attribute", attribute, ()),
                 ("an owner a new file of nobody's cannot have", owner_the_writer_cannot_give, AS_NOBODY)]
        for what, make, prefix in cases:
            with self.subTest(what):
                for name in os.listdir(self.dir):
                    if name != "new.txt":
                        os.unlink(self.path(name))
                self.write("MENU.ZEL", OLD)
                make()
                before = self.identity()
                self.imported(prefix)
                self.assertEqual(self.identity(), before)
                if what == "a second link":
                    self.assertEqual(self.read("LINK.ZEL"), NEW)
                if what == "an extended attribute":
                    self.assertEqual(os.getxattr(self.menu, "user.note"), b"kept")


class TwoStartsAtOnce(unittest.TestCase):
    PAIRS = 20

    def start(self, folder):
        pid, descriptor = pty.fork()
        if pid == 0:
            os.chdir(folder)
            os.environ["TERM"] = "xterm"
            os.environ.pop("COMSPEC", None)
            os.execv(BINARY, [BINARY])
        return pid, descriptor

    def test_both_show_the_default_menu(self):
        """Each of two menus started at once in a new directory finds no MENU.ZEL;
        one writes the default menu, and the other uses it."""
        for pair in range(self.PAIRS):
            folder = tempfile.mkdtemp(prefix="menu_pair_")
            self.addCleanup(shutil.rmtree, folder, True)
            menus = [self.start(folder), self.start(folder)]
            shown = {descriptor: b"" for _, descriptor in menus}
            deadline = time.monotonic() + 5
            # Both are up when each has drawn its legend, or has ended.
            while time.monotonic() < deadline and not all(b"Cancel and exit" in s or b"Sorry" in s
                                                           for s in shown.values()):
                ready, _, _ = select.select(list(shown), [], [], 0.1)
                for descriptor in ready:
                    try:
                        shown[descriptor] += os.read(descriptor, 65536)
                    except OSError:
                        pass
            statuses = []
            for pid, descriptor in menus:
                try:
                    os.write(descriptor, b"\x1b")
                except OSError:
                    pass
                _, status = os.waitpid(pid, 0)
                os.close(descriptor)
                statuses.append(os.waitstatus_to_exitcode(status))
            with self.subTest(pair=pair):
                said = [s[s.find(b"Sorry"):s.find(b"Sorry") + 80] for s in shown.values() if b"Sorry" in s]
                self.assertEqual(said, [])
                self.assertEqual(statuses, [0, 0])
                with open(os.path.join(folder, "MENU.ZEL"), "rb") as f:
                    self.assertEqual(len(f.read()), 12000)
                self.assertEqual(sorted(os.listdir(folder)), ["CD.DAT", "MENU.ZEL"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)

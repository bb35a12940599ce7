"""The real binary and its three files on a real Linux file system, as a new
user meets them: a MENU.ZEL that may not be read (as an ordinary user: root
reads mode 0222), a CD.DAT that may not be written and holds an older path, a
CD.DAT that is a symlink to a file of the user's, FIFOs and devices under the
names, TYPE of files that never end in the command session, and menus that
may only be read (as an ordinary user, immutable, on a read-only mount):
they start without a CD.DAT, and Ctrl+Enter says so instead of editing."""
import os
import shutil
import stat
import subprocess

from tmux_screen import MenuTest, main, menu_ready

UNREADABLE = "  Sorry, could not read the master menu file MENU.ZEL: "
READ_ONLY = "This menu can only be read"
AS_NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
NOBODY = 65534


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


class MenuFiles(MenuTest):
    def setUp(self):
        super().setUp()
        self.assertIsNotNone(shutil.which("setpriv"), "setpriv is needed to run the menu as nobody")
        # An ordinary user must reach the directory and the files in it.
        os.chmod(self.dir, 0o777)

    def start_as_nobody(self):
        return self.start(AS_NOBODY + [self.menu])

    def give_to_nobody(self, path, mode):
        os.chown(path, NOBODY, NOBODY)
        os.chmod(path, mode)

    def test_unreadable_menu_file_ends_the_program_and_stays_as_it_is(self):
        self.write_menu([("Mine", "true", "C:\\")])
        menu = os.path.join(self.dir, "MENU.ZEL")
        before = read(menu)
        self.give_to_nobody(menu, 0o222)
        term = self.start_as_nobody()
        self.assertEqual(term.exit_status(), 1)
        screen = term.capture()
        self.assertEqual(screen.text(1), (UNREADABLE + "Permission denied").ljust(80), screen.dump())
        self.assertEqual(stat.S_IMODE(os.stat(menu).st_mode), 0o222)
        self.assertEqual(read(menu), before)

    def test_start_directory_is_where_the_menu_started_when_cd_dat_cannot_be_written(self):
        elsewhere = os.path.join(self.dir, "elsewhere")
        start = os.path.join(self.dir, "start")
        for folder in (elsewhere, start):
            os.mkdir(folder)
            os.chmod(folder, 0o777)
        self.write_menu([("Mine", "true", "C:\\")], directory=start)
        self.give_to_nobody(os.path.join(start, "MENU.ZEL"), 0o644)
        cd_dat = os.path.join(start, "CD.DAT")
        write(cd_dat, self.dos_path(elsewhere).encode() + b"\r\n")
        self.give_to_nobody(cd_dat, 0o444)
        term = self.start(["sh", "-c", 'cd "$1" && shift && exec "$@"', "sh", start] + AS_NOBODY + [self.menu])
        term.wait_for(menu_ready, what="the menu")
        # A run, which returns to the start directory, then an edit, saved there.
        term.keys("Enter")
        term.wait_for(menu_ready, what="the menu after the run")
        term.keys("C-j")
        term.wait_for(lambda s: "1) Program Name" in s.text(10), what="the item editor")
        term.literal("1")
        term.wait_for(lambda s: "Program Name:" in s.text(20), what="the name's question")
        term.literal("Saved")
        term.keys("Enter")
        term.keys("Escape")
        screen = term.wait_for(lambda s: menu_ready(s) and s.text(3, 51, 58) == "1. Saved",
                               what="the saved name on the list")
        self.assertNotIn("Couldn't Find", "".join(screen.text(r) for r in range(1, 26)))
        self.assertEqual(read(os.path.join(start, "MENU.ZEL"))[:80], b"Saved".ljust(80))
        self.assertFalse(os.path.exists(os.path.join(elsewhere, "MENU.ZEL")))
        self.assertEqual(read(cd_dat), self.dos_path(elsewhere).encode() + b"\r\n")

    def test_cd_dat_linked_to_a_file_of_the_users_is_replaced(self):
        notes = os.path.join(self.dir, "notes")
        write(notes, b"my notes\n")
        os.symlink(notes, os.path.join(self.dir, "CD.DAT"))
        term = self.start()
        term.wait_for(menu_ready, what="the menu")
        self.assertEqual(read(notes), b"my notes\n")
        self.assertFalse(os.path.islink(os.path.join(self.dir, "CD.DAT")))
        self.assertEqual(read(os.path.join(self.dir, "CD.DAT")), self.dos_path(self.dir).encode() + b"\r\n")

    def test_no_name_keeps_the_menu_waiting_on_a_file(self):
        # Each of these left a blank screen that no key ended.
        cases = [
            ("FIFO as MENU.ZEL", "MENU.ZEL", os.mkfifo, "end"),
            ("FIFO as CD.DAT", "CD.DAT", os.mkfifo, "report"),
            ("FIFO as ZELMENU1.ANS", "ZELMENU1.ANS", os.mkfifo, "menu"),
            ("ZELMENU1.ANS linked to /dev/zero", "ZELMENU1.ANS", lambda p: os.symlink("/dev/zero", p), "menu"),
            ("CD.DAT linked to /dev/full", "CD.DAT", lambda p: os.symlink("/dev/full", p), "menu"),
        ]
        for what, name, make, outcome in cases:
            with self.subTest(what):
                for entry in os.listdir(self.dir):
                    os.remove(os.path.join(self.dir, entry))
                self.write_menu([("One", "true", "C:\\")])
                if name == "MENU.ZEL":
                    os.remove(os.path.join(self.dir, name))
                make(os.path.join(self.dir, name))
                term = self.start()
                if outcome == "menu":
                    screen = term.wait_for(menu_ready, what="the menu")
                    if name == "ZELMENU1.ANS":
                        self.assertEqual(screen.text(1, 1, 14), "Access denied ")
                    term.keys("Escape")
                    self.assertEqual(term.exit_status(), 0)
                else:
                    self.assertEqual(term.exit_status(), 1)
                    screen = term.capture()
                    if outcome == "end":
                        self.assertEqual(screen.text(1), (UNREADABLE + "Path/File access error").ljust(80))
                    else:
                        # After the interpreter's complaint about the redirection.
                        self.assertEqual(screen.text(1).rstrip(), "File creation error")
                        self.assertIn("failure: Path/File access error", screen.text(2))
                term.close()

    def assert_read_only_notice_and_leave(self, term, menu, before):
        """Ctrl+Enter: the notice on the legend for a moment and no editor; the
        list stays as it was, and Esc leaves as ever, the menu as it was."""
        screen = term.wait_for(menu_ready, what="the menu")
        listed = screen.text(3, 51, 76)
        term.keys("C-j")
        screen = term.wait_for(lambda s: s.text(24, 18, 43) == READ_ONLY, what="the read-only notice")
        self.assertCells(screen, 24, 1, "<Ctrl>+<Enter> = ", "7!!!!767!!!!!7766")
        self.assertCells(screen, 24, 18, READ_ONLY, "$")
        self.assertEqual(screen.text(3, 51, 76), listed)
        self.assertNotIn("Program Name", screen.text(10))
        screen = term.wait_for(lambda s: menu_ready(s) and s.text(24, 18, 29) == "Edit an item",
                               what="the legend whole again")
        self.assertEqual(screen.text(3, 51, 76), listed)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)
        self.assertEqual(read(menu), before)

    def test_a_menu_in_a_directory_the_user_may_not_write_starts_and_only_reads(self):
        shared = os.path.join(self.dir, "shared")
        os.mkdir(shared, 0o755)
        self.write_menu([("Shared", "true", "C:\\")], directory=shared)
        menu = os.path.join(shared, "MENU.ZEL")
        before = read(menu)
        term = self.start(["sh", "-c", 'cd "$1" && shift && exec "$@"', "sh", shared] + AS_NOBODY + [self.menu])
        self.assert_read_only_notice_and_leave(term, menu, before)
        self.assertFalse(os.path.exists(os.path.join(shared, "CD.DAT")))

    def test_an_immutable_menu_only_reads(self):
        self.write_menu([("Kept", "true", "C:\\")])
        menu = os.path.join(self.dir, "MENU.ZEL")
        before = read(menu)
        self.assertEqual(subprocess.run(["chattr", "+i", menu]).returncode, 0, "chattr +i is needed")
        try:
            self.assert_read_only_notice_and_leave(self.start(), menu, before)
        finally:
            subprocess.run(["chattr", "-i", menu])

    def test_a_menu_on_a_read_only_mount_starts_and_only_reads(self):
        """A tmpfs of its own in a mount namespace of the menu's alone, filled
        and then made read-only: no CD.DAT can be written there either."""
        self.assertIsNotNone(shutil.which("unshare"), "unshare is needed for a mount of the test's own")
        staged = os.path.join(self.dir, "staged")
        mount = os.path.join(self.dir, "mount")
        os.mkdir(staged)
        os.mkdir(mount)
        self.write_menu([("Mounted", "true", "C:\\")], directory=staged)
        before = read(os.path.join(staged, "MENU.ZEL"))
        script = ('mount -t tmpfs -o size=64k tmpfs "$1" && cp "$2/MENU.ZEL" "$1" && '
                  'mount -o remount,ro "$1" && cd "$1" && touch CD.DAT 2>/dev/null; '
                  'test ! -e CD.DAT && exec "$3"')
        term = self.start(["unshare", "--mount", "--propagation", "private", "sh", "-c", script, "sh",
                           mount, staged, self.menu])
        self.assert_read_only_notice_and_leave(term, os.path.join(staged, "MENU.ZEL"), before)

    def test_type_of_what_never_ends_is_refused_or_stopped_by_ctrl_c(self):
        big = os.path.join(self.dir, "big.dat")
        with open(big, "wb") as f:
            f.truncate(100 << 30)  # 100 GB of zeros, a hole
        os.mkfifo(os.path.join(self.dir, "pipe"))
        self.write_menu([("Session", "", self.dos_path(self.dir))])
        term = self.start()
        term.wait_for(menu_ready, what="the menu")
        term.keys("Enter")
        prompt = self.dos_path(self.dir) + ">"
        term.wait_for(lambda s: s.text(1).startswith(prompt), what="the session's prompt")
        def prompts(screen):
            return sum(1 for r in range(1, 26) if screen.text(r).startswith(prompt))

        for count, line in enumerate(("TYPE /dev/zero", "TYPE pipe"), start=2):
            term.literal(line)
            term.keys("Enter")
            screen = term.wait_for(lambda s: prompts(s) == count, what="the prompt after " + line)
            self.assertEqual(screen.text(2 * count - 2).rstrip(), "Access denied", screen.dump())
        term.literal("TYPE big.dat")
        term.keys("Enter")
        term.keys("C-c")
        def stopped(screen):
            rows = [r for r in range(1, 26) if screen.text(r).rstrip().endswith("^C")]
            return rows and rows[-1] < 25 and screen.text(rows[-1] + 1).rstrip() == prompt

        term.wait_for(stopped, timeout=20, what="^C and the prompt after TYPE big.dat")
        term.literal("EXIT")
        term.keys("Enter")
        term.wait_for(menu_ready, what="the menu after EXIT")
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)


if __name__ == "__main__":
    main()

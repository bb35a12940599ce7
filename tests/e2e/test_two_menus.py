"""Two real menus on one MENU.ZEL, each in a tmux of its own: edits of one
entry's fields by both are both kept; an --import from another shell is read
before the next run, which never runs a command the file no longer holds; and
a save waits for another writer's lock."""
import fcntl
import os
import subprocess

from tmux_screen import MenuTest, main, menu_bytes, menu_ready, bar_row


def editor_ready(screen):
    return screen.text(16, 1, 22) == "  3) Working Directory"


def record(menu, n):
    """Entry n of MENU.ZEL's bytes as its three fields without their blanks."""
    data = menu[(n - 1) * 240:n * 240]
    return tuple(data[i:i + 80].rstrip(b" ").decode("latin-1") for i in (0, 80, 160))


class TwoMenus(MenuTest):
    def read_menu(self):
        with open(os.path.join(self.dir, "MENU.ZEL"), "rb") as f:
            return f.read()

    def started(self):
        term = self.start()
        term.wait_for(menu_ready, what="the menu")
        return term

    def open_editor(self, term):
        term.keys("C-j")
        term.wait_for(editor_ready, what="the item editor")

    def answer(self, term, key, text):
        """Setting `key` changed to `text` in the editor, which stays open."""
        term.literal(key)
        term.wait_for(lambda s: "(Use <enter> alone to cancel)" in s.text(20), what="the question")
        term.literal(text)
        term.keys("Enter")
        term.wait_for(lambda s: editor_ready(s) and text in s.text({"1": 11, "2": 14, "3": 17}[key]),
                      what="the editor with " + text)

    def leave_editor(self, term, listed):
        term.keys("Escape")
        return term.wait_for(lambda s: menu_ready(s) and s.text(3, 51, 50 + len(listed)) == listed,
                             what="the list showing " + listed)

    def test_edits_of_one_entry_by_two_menus_are_both_kept(self):
        folder = self.dos_path(self.dir)
        self.write_menu([("One", "true", folder), ("Two", "true", folder)])
        first, second = self.started(), self.started()
        self.open_editor(first)
        self.answer(first, "1", "Named by the first")
        # Meanwhile the second menu changes the command of the same entry and saves.
        self.open_editor(second)
        self.answer(second, "2", "echo second")
        self.leave_editor(second, "1. One")
        self.assertEqual(record(self.read_menu(), 1), ("One", "echo second", folder))
        # The first saves its stale copy of the entry: only its name is written.
        self.leave_editor(first, "1. Named by the first")
        self.assertEqual(record(self.read_menu(), 1), ("Named by the first", "echo second", folder))
        # And the second, asked to edit again, reads the first one's name first.
        second.keys("C-j")
        screen = second.wait_for(lambda s: menu_ready(s) and s.text(3, 51, 71) == "1. Named by the first",
                                 what="the second menu reading the file again")
        self.assertNotIn("Program Name", screen.text(10))
        for term in (first, second):
            term.keys("Escape")
            self.assertEqual(term.exit_status(), 0)

    def test_a_menu_never_runs_a_command_an_import_took_away(self):
        folder = self.dos_path(self.dir)
        self.write_menu([("Old", "echo old > RAN", folder), ("Two", "true", folder)])
        term = self.started()
        text = "[1]\nname = New\ncommand = echo new > RAN\ndirectory = %s\n[2]\nname = Two\ncommand = true\n" \
               "directory = %s\n" % (folder, folder)
        done = subprocess.run([self.menu, "--import", "-"], cwd=self.dir, input=text.encode(),
                              capture_output=True, timeout=20)
        self.assertEqual(done.returncode, 0, done.stderr)
        # Enter reads the file again and shows what entry 1 is now: nothing runs.
        term.keys("Enter")
        term.wait_for(lambda s: menu_ready(s) and s.text(3, 51, 56) == "1. New", what="the imported entry")
        self.assertFalse(os.path.exists(os.path.join(self.dir, "RAN")))
        self.assertEqual(bar_row(term.capture()), 3)
        # The next Enter runs the command the file holds.
        term.keys("Enter")
        term.wait_for(lambda s: menu_ready(s) and os.path.exists(os.path.join(self.dir, "RAN")), what="the run")
        with open(os.path.join(self.dir, "RAN")) as f:
            self.assertEqual(f.read(), "new\n")
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)

    def test_a_save_waits_for_another_writers_lock(self):
        folder = self.dos_path(self.dir)
        self.write_menu([("One", "true", folder)])
        term = self.started()
        self.open_editor(term)
        self.answer(term, "1", "Waited")
        before = self.read_menu()
        writer = os.open(os.path.join(self.dir, "MENU.ZEL"), os.O_RDWR)
        try:
            fcntl.lockf(writer, fcntl.LOCK_EX)
            term.keys("Escape")
            # The editor stays while the save waits, and the file is as it was.
            screen = term.wait_for(editor_ready, what="the editor, waiting")
            self.assertFalse(menu_ready(screen))
            self.assertEqual(self.read_menu(), before)
        finally:
            os.close(writer)  # the lock goes with it
        term.wait_for(lambda s: menu_ready(s) and s.text(3, 51, 59) == "1. Waited", what="the saved entry")
        self.assertEqual(record(self.read_menu(), 1), ("Waited", "true", folder))
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)

    def test_a_save_that_waited_writes_the_file_the_name_leads_to_by_then(self):
        """While the save waits for the lock, an import renames a new menu over
        the name: the save reopens, and writes its change into the new file."""
        folder = self.dos_path(self.dir)
        self.write_menu([("One", "true", folder)])
        term = self.started()
        self.open_editor(term)
        self.answer(term, "2", "echo saved")
        path = os.path.join(self.dir, "MENU.ZEL")
        writer = os.open(path, os.O_RDWR)
        try:
            fcntl.lockf(writer, fcntl.LOCK_EX)
            term.keys("Escape")
            term.wait_for(editor_ready, what="the editor, waiting")
            staged = os.path.join(self.dir, "NEW.ZEL")
            with open(staged, "wb") as f:
                f.write(menu_bytes([("Imported", "true", folder), ("Second", "true", folder)]))
            os.rename(staged, path)
        finally:
            os.close(writer)
        term.wait_for(lambda s: menu_ready(s) and s.text(3, 51, 61) == "1. Imported", what="the new menu")
        menu = self.read_menu()
        self.assertEqual(record(menu, 1), ("Imported", "echo saved", folder))
        self.assertEqual(record(menu, 2), ("Second", "true", folder))
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)


if __name__ == "__main__":
    main()

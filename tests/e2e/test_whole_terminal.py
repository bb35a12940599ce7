"""What an entry runs from the list has the terminal as the shell gives it: its
real size, no scroll region, every row of the window (what runs from the
interactive session's prompt keeps the console's 24 rows, test_command_session's).
The menu started from an entry is a submenu: its list, Esc, and the list
around it drawn again, three levels deep, in a window of 80 x 25. The command
runs in a process group of its own, the terminal's foreground."""
import os
import signal

from tmux_screen import MenuTest, main, menu_ready, bar_row, poll
import menu_screens as ms

TOO_SMALL = "Please make the terminal at least 80 x 25"


def read_when_written(path, timeout=10):
    def text():
        try:
            with open(path) as f:
                return f.read().strip()
        except FileNotFoundError:
            return ""
    return poll(text, timeout)


def process_stat(pid):
    """(process group, the terminal's foreground group) of a process, from /proc."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[2]), int(fields[5])


class WholeTerminal(MenuTest):
    def test_an_entry_is_told_the_terminals_size_and_has_every_row(self):
        # At 120 x 40: stty size, the scroll region while the command runs,
        # and less on all 40 rows, its prompt on the last.
        with open(os.path.join(self.dir, "numbers.txt"), "w") as f:
            f.write("".join("%d\n" % n for n in range(1, 101)))
        here = self.dos_path(self.dir)
        self.write_menu([
            ("Size", "stty size > size.txt", here),
            ("Waits", "touch started; exec sleep 30", here),
            ("Pager", "less numbers.txt", here),
        ])
        term = self.start(columns=120, rows=40)
        term.wait_for(menu_ready)
        term.keys("Enter")
        self.assertEqual(read_when_written(os.path.join(self.dir, "size.txt")), "40 120")
        term.wait_for(lambda s: menu_ready(s) and bar_row(s) == 3, what="the menu after stty")

        term.keys("Down", "Enter")
        self.assertTrue(poll(lambda: os.path.exists(os.path.join(self.dir, "started")), 10), "the command did not start")
        self.assertEqual(term.modes(["scroll_region_upper", "scroll_region_lower"]),
                         {"scroll_region_upper": "0", "scroll_region_lower": "39"}, "no scroll region")
        term.keys("C-c")  # the command's: the menu goes on
        term.wait_for(lambda s: menu_ready(s) and bar_row(s) == 4, what="the menu after Ctrl+C at the command")

        term.keys("Down", "Enter")

        def pager_shown(screen):
            lines = term.pane.lines()
            return lines[39].startswith("numbers.txt")
        term.wait_for(pager_shown, what="less with its prompt on row 40")
        lines = term.pane.lines()
        self.assertEqual(lines[:39], [str(n) for n in range(1, 40)], "less on rows 1 to 39")
        term.keys("q")
        screen = term.wait_for(lambda s: menu_ready(s) and bar_row(s) == 5, what="the menu after less")
        ms.assert_legend(self, screen)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)

    def test_the_command_runs_in_a_foreground_group_of_its_own(self):
        self.write_menu([("Waits", "echo $$ > pid.txt; exec sleep 30", self.dos_path(self.dir))])
        term = self.start()
        term.wait_for(menu_ready)
        menu = term.command_pid()
        term.keys("Enter")
        pid = int(read_when_written(os.path.join(self.dir, "pid.txt")))
        group, foreground = process_stat(pid)
        self.assertEqual(group, pid, "a process group of its own")
        self.assertEqual(foreground, pid, "the terminal's foreground")
        self.assertNotEqual(process_stat(menu)[0], pid)
        os.kill(pid, signal.SIGTERM)
        term.wait_for(menu_ready, what="the menu after the command")
        group, foreground = process_stat(menu)
        self.assertEqual(foreground, group, "the menu's group has the foreground again")
        term.keys("Down")
        term.wait_for(lambda s: bar_row(s) == 4, what="the menu reading keys")

    def test_submenus_three_deep(self):
        # Each level's directory holds a menu whose first entry starts the menu
        # in the next one; the last holds entries of its own.
        levels = [self.dir, os.path.join(self.dir, "two"), os.path.join(self.dir, "two", "three")]
        for folder in levels[1:]:
            os.mkdir(folder)
        names = [("Level one", "Down to two"), ("Level two", "Down to three"), ("Level three", "Bottom")]
        for level, folder in enumerate(levels):
            command = self.menu if level < 2 else "true"
            target = self.dos_path(levels[level + 1]) if level < 2 else self.dos_path(folder)
            self.assertLessEqual(len(command), 70, "fits the command field")
            self.write_menu([(names[level][1], command, target), (names[level][0], "true", target)], folder)
        term = self.start()

        def level_shown(level, bar_entry=1):
            def shown(screen):
                return (menu_ready(screen) and screen.text(4, 54, 54 + len(names[level][0]) - 1) == names[level][0]
                        and bar_row(screen) == 2 + bar_entry)
            return shown

        def assert_level(screen, level, bar_entry=1):
            listed = {1: (names[level][1], "@" * len(names[level][1])), 2: (names[level][0], "@" * len(names[level][0]))}
            bars = {n: text for n, (text, _) in listed.items()}
            ms.assert_list(self, screen, 1, bar_entry, listed, bars)
            ms.assert_legend(self, screen)
            self.assertFalse(any(TOO_SMALL in line for line in screen.lines()), screen.dump())
            self.assertFalse(term.cursor()[2], "the cursor hidden")

        screen = term.wait_for(level_shown(0))
        assert_level(screen, 0)
        for level in (1, 2):
            term.keys("Enter")
            screen = term.wait_for(level_shown(level), what="level %d's list" % (level + 1))
            assert_level(screen, level)
        # The bottom menu takes keys; each Esc ends one level, and the level
        # around it comes back with its bar where it was.
        term.keys("Down")
        assert_level(term.wait_for(level_shown(2, 2), what="the bar on the bottom's entry 2"), 2, 2)
        for level in (1, 0):
            term.keys("Escape")
            screen = term.wait_for(level_shown(level), what="level %d's list again" % (level + 1))
            assert_level(screen, level)
        term.keys("Down")
        assert_level(term.wait_for(level_shown(0, 2), what="the outer list taking keys"), 0, 2)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)


if __name__ == "__main__":
    main()

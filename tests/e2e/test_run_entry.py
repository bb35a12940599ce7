"""Enter runs an entry: a host command in its directory with the terminal in
its ordinary mode, the interactive session of the built-in interpreter, a
command that cannot be found, and an entry that fails with its message."""
import os
import time

from tmux_screen import MenuTest, main, menu_ready, bar_row, poll, segments
import menu_screens as ms

FAILURE_TEXT = "   Couldn't Find or couldn't Execute that menu option.  Check its settings."


def process_cwd(pid):
    return os.readlink("/proc/%d/cwd" % pid)


class RunEntry(MenuTest):
    def test_host_command_runs_in_its_directory(self):
        work = os.path.join(self.dir, "Work Dir")
        os.mkdir(work)
        self.write_menu([
            ("Lister", "echo from-the-command; pwd > where.txt; stty -a > stty.txt", self.dos_path(work)),
            ("Second", "true", "C:\\"),
        ])
        term = self.start(extended_keys=True)
        term.wait_for(menu_ready)
        pid = term.command_pid()
        term.keys("Enter")
        screen = term.wait_for(lambda s: menu_ready(s) and s.text(1, 1, 16) == "from-the-command",
                               what="the menu back after the command")

        with open(os.path.join(work, "where.txt")) as f:
            self.assertEqual(f.read().strip(), os.path.realpath(work))
        with open(os.path.join(work, "stty.txt")) as f:
            settings = f.read().split()
        for flag in ("icanon", "echo", "icrnl", "opost", "isig"):
            self.assertIn(flag, settings, "the command gets the terminal in its ordinary mode")

        # The menu is rebuilt over what the command left; the bar is where it was.
        self.assertEqual(bar_row(screen), 3)
        ms.assert_legend(self, screen)
        self.assertCells(screen, 3, 51, "1. Lister" + " " * 17, "$", bg=1)
        self.assertCells(screen, 4, 51, "2. Second" + " " * 17, "44.@@@@@@" + "." * 17)
        self.assertEqual(process_cwd(pid), os.path.realpath(self.dir), "the start directory is current again")
        self.assertFalse(term.cursor()[2])

        # And the menu goes on taking keys.
        term.keys("Down")
        term.wait_for(lambda s: bar_row(s) == 4)

    def test_keys_typed_ahead_go_to_whoever_reads_next(self):
        # Each command says it has started and waits for the test's word (the
        # file g) before it goes on; the keys are typed in between, and are on
        # the terminal once it echoes them.
        wait = "touch s; until [ -e g ]; do sleep .1; done"
        self.write_menu([
            ("Reader", wait + "; read l; echo got:$l > got.txt", self.dos_path(self.dir)),
            ("Sleeper", wait, self.dos_path(self.dir)),
        ])
        started, go = os.path.join(self.dir, "s"), os.path.join(self.dir, "g")

        def run_typing(keys, echo, text=""):
            for name in (started, go):
                if os.path.exists(name):
                    os.remove(name)
            term.keys("Enter")
            self.assertTrue(poll(lambda: os.path.exists(started), 10), "the command did not start")
            if text:
                term.literal(text)
            term.keys(*keys)
            term.wait_for(lambda s: any(echo in line for line in s.lines()), what="the keys echoed")
            open(go, "w").close()

        term = self.start()
        term.wait_for(menu_ready)
        # Typed before the command reads: the command gets the line.
        run_typing(["Enter"], echo="hello", text="hello")
        screen = term.wait_for(lambda s: menu_ready(s) and os.path.exists(os.path.join(self.dir, "got.txt")))
        with open(os.path.join(self.dir, "got.txt")) as f:
            self.assertEqual(f.read(), "got:hello\n")
        self.assertEqual(bar_row(screen), 3)
        # A key typed while a command that reads nothing runs waits for the menu.
        term.keys("Down")
        term.wait_for(lambda s: bar_row(s) == 4)
        run_typing(["Down"], echo="^[[B")
        term.wait_for(lambda s: menu_ready(s) and bar_row(s) == 5, what="the Down typed during the command acted on")

    def test_the_menu_over_a_long_output(self):
        # The command has the whole terminal, as from the shell: seq scrolls all
        # 25 rows and leaves 77..100 on rows 1 to 24 and the cursor on row 25.
        # The missing picture's complaint goes there, and its line end scrolls
        # rows 1 to 24, the console's own, once more: 78..100 on rows 1 to 23.
        # The list and the legend are drawn over what is left.
        self.write_menu([("Counter", "seq 1 100", "C:\\")])
        term = self.start()
        term.wait_for(menu_ready)
        term.keys("Enter")
        screen = term.wait_for(lambda s: menu_ready(s) and s.text(1, 1, 2) == "78", what="the menu over the output")
        for row in range(1, 22):
            self.assertCells(screen, row, 1, str(77 + row), ".", bg=None)  # in the colours of the shell
            self.assertEqual(screen.text(row, 3, 50).strip(), "")
        self.assertCells(screen, 3, 51, "1. Counter" + " " * 16, "$", bg=1)
        ms.assert_legend(self, screen)

    def test_a_command_that_cannot_be_found_is_no_failure(self):
        self.write_menu([("Missing", "no-such-program-zel", "C:\\")])
        term = self.start()
        term.wait_for(menu_ready)
        term.keys("Enter")
        screen = term.wait_for(lambda s: menu_ready(s) and "no-such-program-zel" in s.text(1))
        self.assertIn("not found", screen.text(1))
        self.assertNotIn("Couldn't Find", screen.text(3))

    def test_interactive_session_of_the_default_entry(self):
        term = self.start()
        term.wait_for(menu_ready)
        pid = term.command_pid()
        term.keys("Enter")
        def prompt_rows(s):
            return [r for r in range(3, 25) if s.text(r, 1, 4) == "C:\\>"]

        # On a clear screen: the hint on row 2, the prompt below it.
        screen = term.wait_for(lambda s: prompt_rows(s), what="the session's prompt")
        self.assertBlank(screen, 1)
        self.assertCells(screen, 2, 1, *segments(("  Type ", "2"), ("EXIT ", "0"), ("to return to ", "2"),
                                                ("ZEL-MENU ", "@"), ("program.", "2")))
        prompt = 3
        self.assertEqual(screen.text(prompt).rstrip(), "C:\\>")
        for row in range(4, 26):
            self.assertBlank(screen, row)
        self.assertEqual(term.cursor(), (prompt, 5, True), "the cursor stands after the prompt")
        term.literal("cd")
        term.keys("Enter")
        screen = term.wait_for(lambda s: s.text(prompt + 1, 1, 4) == "C:\\ " and len(prompt_rows(s)) == 2,
                               what="the output of CD and the next prompt")
        self.assertEqual(process_cwd(pid), "/", "entry 1 runs in C:\\")
        term.literal("EXIT")
        term.keys("Enter")
        screen = term.wait_for(menu_ready, what="the menu after EXIT")
        self.assertEqual(bar_row(screen), 3)
        ms.assert_legend(self, screen)
        self.assertEqual(process_cwd(pid), os.path.realpath(self.dir))

    def test_failing_entry_shows_its_message_and_the_menu_comes_back(self):
        # Entries 18 and after are blank: their empty directory cannot be made current.
        term = self.start()
        term.wait_for(menu_ready)
        term.keys("PgDn")
        term.wait_for(lambda s: s.text(3, 51, 53) == "18.")
        term.keys("Enter")
        screen = term.wait_for(lambda s: s.text(3, 1, len(FAILURE_TEXT)) == FAILURE_TEXT,
                               what="the run-failure message")
        shown = time.monotonic()
        self.assertBlank(screen, 1)
        self.assertBlank(screen, 2)
        self.assertCells(screen, 3, 1, FAILURE_TEXT, "...$" + "$" * (len(FAILURE_TEXT) - 4))
        for row in range(4, 26):
            self.assertBlank(screen, row)
        # A key typed during the pause waits for the menu.
        term.keys("Down")
        screen = term.wait_for(lambda s: menu_ready(s) and bar_row(s) == 4, timeout=20,
                               what="the menu back after the pause, with the Down acted on")
        elapsed = time.monotonic() - shown
        self.assertGreater(elapsed, 1.7, "the message stands for 2 seconds")
        self.assertLess(elapsed, 10.0, "and not for long after (a loaded machine may take a while to repaint)")
        self.assertEqual(screen.text(3, 51, 53), "18.", "the same window")
        ms.assert_legend(self, screen)

    def test_entry_in_a_directory_that_does_not_exist(self):
        self.write_menu([("Nowhere", "true", "C:\\no\\such\\directory\\zel")])
        term = self.start()
        term.wait_for(menu_ready)
        term.keys("Enter")
        term.wait_for(lambda s: s.text(3, 1, len(FAILURE_TEXT)) == FAILURE_TEXT)
        screen = term.wait_for(menu_ready, timeout=20)
        self.assertEqual(bar_row(screen), 3)
        self.assertCells(screen, 3, 51, "1. Nowhere" + " " * 16, "$", bg=1)


if __name__ == "__main__":
    main()

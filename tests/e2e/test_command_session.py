"""The command session is one console: built-ins and host commands mixed, every
line once and in order, rows 1 to 24 scrolling together and row 25 never, no
prompt left behind on row 25, in a terminal of 25 rows and in a taller one.
Ctrl+C ends a host command but not the session. Full-screen programs leave
the session's screen as it was; after EXIT the menu is drawn over what the
commands printed. (The mode of a host command's terminal is test_run_entry's,
the same hand-over; what CD, a bad drive or a missing program say, the
headless interpreter tests'.)"""
import os

from tmux_screen import MenuTest, main, menu_ready, poll, command_lines
import menu_screens as ms


def read_when_written(path, timeout=10):
    """The file's text, stripped, once it holds any."""
    def text():
        try:
            with open(path) as f:
                return f.read().strip()
        except FileNotFoundError:
            return ""
    return poll(text, timeout)


class CommandSession(MenuTest):
    def open_session(self, rows=25):
        """An entry with an empty command line, in a folder of its own: the session."""
        self.work = os.path.join(self.dir, "tmp")
        os.mkdir(self.work)
        self.prompt = self.dos_path(self.work) + ">"
        self.write_menu([("Session", "", self.dos_path(self.work))])
        term = self.start(rows=rows, afterwards='stty size > "$PWD/size"; exec sleep 3600')
        term.wait_for(menu_ready)
        self.menu_pid = term.command_pid()
        term.keys("Enter")
        self.wait_for_prompt(term)
        return term

    def wait_for_command(self, text):
        """Until a process under the menu runs a command line holding `text`."""
        self.assertTrue(poll(lambda: any(text in line for line in command_lines(self.menu_pid, deep=True)), 10),
                        "no command %r runs" % text)

    def wait_for_prompt(self, term, unlike=None):
        """The session waits for a line: the cursor right after a prompt that
        stands alone on its row (on a screen other than `unlike`)."""
        def waiting(screen):
            row, column, shown = term.cursor()
            return (shown and column == len(self.prompt) + 1 and row <= 25
                    and screen.text(row).rstrip() == self.prompt and (unlike is None or screen.raw != unlike.raw))
        return term.wait_for(waiting, what="the session's prompt")

    def enter(self, term, line):
        # The echo first: typed together with Enter, a line may never be echoed,
        # and a CLS would then leave a screen like the one before it.
        term.literal(line)
        typed = self.prompt + line

        def echoed(screen):
            row, column, _ = term.cursor()
            return row <= 25 and column == len(typed) + 1 and screen.text(row).rstrip() == typed
        before = term.wait_for(echoed, what="the echo of %r" % line)
        term.keys("Enter")
        return self.wait_for_prompt(term, unlike=before)

    def assertScreen(self, term, screen, expected, cursor_row, rows=25):
        """Every row as written out, blank rows included; the cursor after the last prompt."""
        expected = expected + [""] * (rows - len(expected))
        shown = [screen.text(r).rstrip() if r <= 25 else "" for r in range(1, rows + 1)]
        if rows > 25:
            shown[25:] = term.pane.lines()[25:rows]
        self.assertEqual(shown, expected, "the screen:\n%s" % screen.dump())
        self.assertEqual(term.cursor(), (cursor_row, len(self.prompt) + 1, True))

    def test_host_commands_and_built_ins_scroll_as_one_console(self):
        # CLS, 30 lines of a host command, a host command's line, a built-in's.
        term = self.open_session()
        p = self.prompt
        self.enter(term, "CLS")
        self.enter(term, "seq 1 30")
        self.enter(term, "echo one")
        screen = self.enter(term, "CD")
        expected = [str(n) for n in range(12, 31)] + [
            p + "echo one",
            "one",
            p + "CD",
            self.dos_path(self.work),
            p,
            "",  # row 25: cleared by CLS, never scrolled into, never written
        ]
        self.assertScreen(term, screen, expected, 24)

    def test_a_command_that_leaves_the_cursor_on_row_25(self):
        # The next prompt goes on a new line within rows 1 to 24; what the command
        # wrote on row 25 stays there while the rest scrolls.
        term = self.open_session()
        p = self.prompt
        self.enter(term, "CLS")
        self.enter(term, r"printf '\033[25;1Hbottom'")
        self.enter(term, r"printf '\033[25;1H'")
        screen = self.enter(term, "echo next")
        expected = [""] * 19 + [
            p + r"printf '\033[25;1H'",
            "",
            p + "echo next",
            "next",
            p,
            "bottom",
        ]
        self.assertScreen(term, screen, expected, 24)

    def test_a_taller_terminal_scrolls_rows_1_to_24_only(self):
        term = self.open_session(rows=30)
        p = self.prompt
        self.enter(term, "CLS")
        self.enter(term, "seq 1 40")
        self.enter(term, r"printf '\033[28;1H'")  # below the console: held on row 25
        screen = self.enter(term, "echo next")
        expected = [str(n) for n in range(22, 41)] + [
            p + r"printf '\033[28;1H'",
            "",
            p + "echo next",
            "next",
            p,
        ]
        self.assertScreen(term, screen, expected, 24, rows=30)

    def assertRowsCount(self, screen, first, message):
        """Rows 1 to 23 show the file's lines from `first` on."""
        self.assertEqual([screen.text(r).rstrip() for r in range(1, 24)], [str(n) for n in range(first, first + 23)],
                         "%s; the screen:\n%s" % (message, screen.dump()))

    def test_full_screen_programs_stay_in_rows_1_to_24_and_leave_the_screen_as_it_was(self):
        # A command is told the console's 24 scrolling rows as the terminal's
        # height: vi draws in them and sets a scroll region of its own; less
        # scrolls with line feeds on its last row, the region's last. Both use
        # the alternate screen; the session's lines are there again afterwards.
        term = self.open_session()
        p = self.prompt
        with open(os.path.join(self.work, "numbers.txt"), "w") as f:
            f.write("".join("%d\n" % n for n in range(1, 101)))
        self.enter(term, "CLS")
        self.enter(term, "echo before")
        term.literal("vi -u NONE -N numbers.txt")
        term.keys("Enter")
        screen = term.wait_for(lambda s: "numbers.txt" in s.text(24), what="vi with its last line on row 24")
        self.assertRowsCount(screen, 1, "vi")
        self.assertEqual(screen.text(25).strip(), "", "vi leaves row 25 alone")
        term.keys("C-e", "C-e", "C-e")
        screen = term.wait_for(lambda s: s.text(1).rstrip() == "4", what="vi three lines on")
        self.assertRowsCount(screen, 4, "vi three lines on")
        term.literal(":q")
        term.keys("Enter")
        self.wait_for_prompt(term)
        term.literal("less numbers.txt")
        term.keys("Enter")
        screen = term.wait_for(lambda s: s.text(24).startswith("numbers.txt"), what="less, its prompt on row 24")
        self.assertRowsCount(screen, 1, "less")
        term.keys("Enter", "Enter", "Space")
        screen = term.wait_for(lambda s: s.text(1).rstrip() == "26", what="less, two lines and a page on")
        self.assertRowsCount(screen, 26, "less two lines and a page on")
        self.assertEqual(screen.text(24).rstrip(), ":")
        self.assertEqual(screen.text(25).strip(), "", "less leaves row 25 alone")
        term.keys("G")
        screen = term.wait_for(lambda s: s.text(24).startswith("(END)"), what="less at the end")
        self.assertRowsCount(screen, 78, "less at the end")
        term.keys("q")
        self.wait_for_prompt(term)
        screen = self.enter(term, "stty size")
        expected = [
            p + "echo before",
            "before",
            p + "vi -u NONE -N numbers.txt",
            p + "less numbers.txt",
            p + "stty size",
            "24 80",
            p,
        ]
        self.assertScreen(term, screen, expected, 7)
        self.leave(term)
        self.assertEqual(self.size_after_exit(), "25 80", "the terminal's own height is back")

    def test_a_resize_while_a_command_runs_stands(self):
        term = self.open_session()
        # The command waits for the resize: it starts, the terminal grows, it goes on.
        term.literal("touch started; while [ ! -e go ]; do sleep 0.05; done; stty size > during")
        term.keys("Enter")
        self.assertTrue(poll(lambda: os.path.exists(os.path.join(self.work, "started")), 10), "the command did not start")
        term.resize(90, 30)
        open(os.path.join(self.work, "go"), "w").close()
        self.assertEqual(read_when_written(os.path.join(self.work, "during")), "30 90",
                         "the command is told of the new size")
        self.wait_for_prompt(term)
        screen = self.enter(term, "stty size")
        self.assertIn("24 90", [screen.text(r).rstrip() for r in range(1, 25)], "the next one of 24 rows again")
        self.leave(term)
        self.assertEqual(self.size_after_exit(), "30 90", "the new size stands")

    def test_ctrl_c_ends_a_host_command_and_not_the_session(self):
        term = self.open_session()
        self.enter(term, "CLS")
        term.literal("sleep 30")
        term.keys("Enter")
        self.wait_for_command("sleep 30")
        term.keys("C-c")
        # Well before sleep would have ended by itself.
        screen = self.wait_for_prompt(term)
        p = self.prompt
        self.assertEqual(screen.lines()[:1], [p + "sleep 30"])
        screen = self.enter(term, "echo still")
        self.assertIn("still", screen.lines())
        self.leave(term)

    def test_after_exit_the_menu_is_drawn_over_what_the_commands_printed(self):
        term = self.open_session()
        p = self.prompt
        self.enter(term, "CLS")
        self.enter(term, "echo LEFTOVER")
        term.literal("EXIT")
        term.keys("Enter")
        screen = term.wait_for(menu_ready, what="the menu after EXIT")
        # Rows 1 to 3 as the session left them; the missing picture's complaint
        # where the cursor stood, in the session's colour.
        self.assertEqual([screen.text(r, 1, 50).rstrip() for r in (1, 2, 3)],
                         [p + "echo LEFTOVER", "LEFTOVER", p + "EXIT"])
        self.assertCells(screen, 4, 1, ms.COMPLAINT, "%")
        ms.assert_list(self, screen, 1, 1, {1: ("Session", "@" * 7)}, {1: "Session"})
        ms.assert_legend(self, screen)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)

    def size_after_exit(self):
        """What stty size said after the menu ended: the shell writes it after the status."""
        return read_when_written(os.path.join(self.dir, "size"))

    def leave(self, term):
        term.literal("EXIT")
        term.keys("Enter")
        term.wait_for(menu_ready)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)


if __name__ == "__main__":
    main()

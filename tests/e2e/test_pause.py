"""--pause and --pause=failed: after an entry's command, "Press any key to
return to the menu" at the start of the row below what it printed, in the
terminal's own colours, until a key or a click, which does nothing else in the
list. With `failed`, only after a command whose status was not 0, a built-in's
complaint, or a command that could not start. None without the option, and
none after an interactive session, which EXIT leaves."""
import os
import shlex

from tmux_screen import MenuTest, main, menu_ready, bar_row
import menu_screens as ms

PAUSE = "Press any key to return to the menu"
FAILURE_TEXT = "   Couldn't Find or couldn't Execute that menu option.  Check its settings."
NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]


def sgr(code, column, row, press=True):
    return b"\x1b[<%d;%d;%d%s" % (code, column, row, b"M" if press else b"m")


# Each case: what it shows, the options, the entry's command, what the rows above
# the pause line hold (None: no pause), and how the pause is ended: a key
# (Down, which the list must not see), a left or a right click on the list
# (which must not move the bar or open the editor), or the wheel first (no
# click: the pause stands) and then a key.
CASES = [
    ("no option: no pause", [], "echo out", None, None),
    ("a line of output", ["--pause"], "echo out", ["out"], "key"),
    ("output without a line end", ["--pause"], "printf out", ["out"], "key"),
    ("no output", ["--pause"], "true", [], "click"),
    ("a status of 0 with failed", ["--pause=failed"], "echo fine", None, None),
    ("a status of 1 with failed", ["--pause=failed"], "echo bad; false", ["bad"], "right click"),
    ("a command that is not there", ["--pause=failed"], "no-such-command-zel",
     ["sh: 1: no-such-command-zel: not found"], "key"),
    ("a built-in's output", ["--pause"], "TYPE text.txt", ["line one", "line two"], "wheel"),
    ("a built-in's complaint with failed", ["--pause=failed"], "TYPE missing.txt",
     ["File not found - missing.txt"], "key"),
    ("a built-in that did its work, with failed", ["--pause=failed"], "CD > cd.txt", None, None),
    ("no mouse reports asked for with --no-mouse", ["--pause", "--no-mouse"], "echo out", ["out"], "key"),
]


class Pause(MenuTest):
    def run_case(self, options, command, above, end_with, columns=80, rows=25, start=None):
        with open(os.path.join(self.dir, "text.txt"), "w") as f:
            f.write("line one\r\nline two\r\n")
        self.write_menu([("Runs", command, self.dos_path(self.dir)), ("Next", "true", self.dos_path(self.dir))])
        term = self.start(start or [self.menu] + options, columns=columns, rows=rows)
        term.wait_for(menu_ready)
        term.keys("Enter")
        if above is None:
            screen = term.wait_for(lambda s: menu_ready(s) and bar_row(s) == 3, what="the menu back at once")
            self.assertFalse(any(PAUSE in line for line in term.pane.lines()), screen.dump())
            return term
        line_row = len(above) + 1
        screen = term.wait_for(lambda s: term.pane.lines()[line_row - 1] == PAUSE, what="the pause line")
        lines = term.pane.lines()
        self.assertEqual(lines[:line_row - 1], above, "what the command printed, above the line")
        self.assertEqual([line for line in lines[line_row:] if line], [], "nothing below the line")
        if line_row <= 25:
            for column in range(1, len(PAUSE) + 1):
                cell = screen.cell(line_row, column)
                self.assertEqual((cell.fg, cell.bg), ("default", "default"), "the terminal's own colours")
        mouse = "--no-mouse" not in options
        self.assertEqual(term.modes(["mouse_standard_flag", "mouse_sgr_flag"]),
                         {"mouse_standard_flag": "1" if mouse else "0", "mouse_sgr_flag": "1" if mouse else "0"})
        if end_with == "key":
            term.keys("Down")
        elif end_with == "click":
            term.raw(sgr(0, 60, 5) + sgr(0, 60, 5, press=False))
        elif end_with == "right click":
            term.raw(sgr(2, 60, 4) + sgr(2, 60, 4, press=False))
        else:
            term.raw(sgr(65, 60, 5) + sgr(65, 60, 5))
            self.assertIsNotNone(term.wait_for(lambda s: term.pane.lines()[line_row - 1] == PAUSE, timeout=1),
                                 "the wheel is no click")
            term.keys("Down")
        return term

    def assert_menu_back(self, term):
        """The list with the bar where it was: what ended the pause did nothing else."""
        screen = term.wait_for(lambda s: menu_ready(s) and bar_row(s) == 3, what="the menu after the pause")
        ms.assert_legend(self, screen)
        self.assertEqual(screen.text(3, 51, 58), "1. Runs ")
        term.keys("Down")
        term.wait_for(lambda s: bar_row(s) == 4, what="the menu taking keys again")

    def test_each_case(self):
        for what, options, command, above, end_with in CASES:
            with self.subTest(what):
                term = self.run_case(options, command, above, end_with)
                self.assert_menu_back(term)
                term.close()

    def test_below_a_long_output_in_a_tall_terminal(self):
        # seq leaves 22..60 on rows 1 to 39 and the cursor on row 40.
        term = self.run_case(["--pause"], "seq 1 60", [str(n) for n in range(22, 61)], "key", columns=120, rows=40)
        self.assert_menu_back(term)

    def test_none_after_the_interactive_session(self):
        self.write_menu([("Session", "COMMAND", self.dos_path(self.dir))])
        term = self.start([self.menu, "--pause"])
        term.wait_for(menu_ready)
        term.keys("Enter")
        prompt = self.dos_path(self.dir) + ">"
        term.wait_for(lambda s: any(line == prompt for line in s.lines()), what="the session's prompt")
        term.literal("false")
        term.keys("Enter")
        term.wait_for(lambda s: s.lines()[2:4] == [prompt + "false", prompt], what="the next prompt")
        term.literal("EXIT")
        term.keys("Enter")
        screen = term.wait_for(menu_ready, what="the menu after EXIT")
        self.assertFalse(any(PAUSE in line for line in screen.lines()), screen.dump())

    def test_a_command_that_could_not_start(self):
        # As a user who may start no more processes: the shell cannot be
        # forked. The pause comes first, then the run's failure message.
        os.chmod(self.dir, 0o777)
        menu = " ".join(shlex.quote(word) for word in NOBODY + ["sh", "-c", 'ulimit -p 1; exec "$0" --pause=failed',
                                                                self.menu])
        term = self.run_case([], "true", [], "key", start=menu)
        term.wait_for(lambda s: s.text(3, 1, len(FAILURE_TEXT)) == FAILURE_TEXT, what="the run-failure message")
        self.assert_menu_back(term)


if __name__ == "__main__":
    main()

"""The terminal is left as the shell had it at every way out of the program:
Esc, SIGTERM, SIGHUP, SIGINT and SIGQUIT, a crash by SIGSEGV or SIGABRT, an
ending signal while an entry's command runs. As the shell had it: the same
`stty -g` and size, the ordinary modes (the cursor shown, autowrap on, the
whole screen scrolling, no mouse reports ...), the default colours, no key mode
left on (Ctrl+Enter and letters reach a later `od` as plain bytes), and a
shell that still runs commands. After a signal the shell goes on in column 1
below the screen, the screen kept above it. A stop from a job-control shell
gives the terminal back for the while; `fg` takes it again and repaints, as
a continue after a stop the program could not see does.
Without a terminal the program says so and ends with status 1.

Where the shell goes on after Esc is test_keys'; what an entry's command
leaves on, test_clean_handback's."""
import os
import pty
import shlex
import signal
import subprocess

from tmux_screen import MenuTest, ROWS, main, menu_ready, bar_row, ordinary_modes, poll, command_lines
import menu_screens as ms

MARK = "AFTER-EXIT"
# After the program the shell prints the mark and goes on as an interactive shell.
SHELL_AFTER = "echo %s; exec sh -i" % MARK
ENDING_SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT]
TALL = 30  # rows: the row below the 80 x 25 screen is on the terminal


def process_state(pid):
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0]


def legend_text(row):
    return ms.LEGEND[row][0].rstrip()


def mark_row(lines):
    """The 1-based row of the shell's mark, or None."""
    rows = [r for r, line in enumerate(lines, start=1) if line.startswith(MARK)]
    return rows[0] if rows else None


class TerminalHandling(MenuTest):
    def start_menu(self, rows=ROWS, command=None):
        """The menu (or `command`) with no core file on a crash, and the shell after it."""
        line = "ulimit -c 0; exec " + (command or shlex.quote(self.menu))
        return self.start(line, env={"PS1": "$ "}, rows=rows, extended_keys=True, afterwards=SHELL_AFTER)

    def wait_for_mark(self, term):
        screen = term.wait_for(lambda s: mark_row(s.lines()) is not None, what="the shell's mark after the end")
        return screen, mark_row(screen.lines())

    def terminal_problems(self, term, before, after):
        """What is wrong with the terminal once the shell has it back: an empty
        list when nothing is."""
        problems = []
        if before != after:
            problems.append("stty -g before %r, after %r" % (before, after))
        modes, expected = term.modes(), ordinary_modes(term.pane.rows)
        wrong = {name: value for name, value in modes.items() if value != expected[name]}
        if wrong:
            problems.append("modes %s, expected %s" % (wrong, {name: expected[name] for name in wrong}))
        # Ctrl+Enter reaches od as a plain byte unless a key mode was left on
        # (extended-keys: tmux sends CSI 13;5u only to a program that asked for
        # it). Canonical mode holds the bytes until od reads them, and Ctrl+D
        # on a line of its own ends it.
        term.literal("od -An -c > keys; echo KEYS-DONE")
        term.keys("Enter", "C-Enter")
        term.literal("xy")
        term.keys("Enter", "C-d")
        if term.wait_for(lambda s: "KEYS-DONE" in s.lines(), timeout=5, fail=False) is None:
            problems.append("od did not end on Ctrl+D: the tty is not in cooked mode\n" + term.capture().dump())
        else:
            with open(os.path.join(self.dir, "keys")) as f:
                typed = f.read()
            if "033" in typed or "x   y" not in typed:
                problems.append("keys reached od as %r, expected plain 'x y'" % typed)
        term.literal("echo ok-$((6*7)) $(stty size)")
        term.keys("Enter")
        told = "ok-42 %d 80" % term.pane.rows
        if term.wait_for(lambda s: told in s.lines(), timeout=5, fail=False) is None:
            problems.append("a later shell command did not say %r\n%s" % (told, term.capture().dump()))
        return problems

    def assert_terminal_as_found(self, term):
        self.assertEqual(self.terminal_problems(term, *term.stty()), [])

    def assert_default_colours(self, screen, row, text):
        for column in range(1, len(text) + 1):
            cell = screen.cell(row, column)
            self.assertEqual((cell.char, cell.fg, cell.bg, cell.blink), (text[column - 1], "default", "default", False),
                             "row %d column %d: the shell's output in the default colours" % (row, column))

    def test_esc(self):
        term = self.start_menu()
        term.wait_for(menu_ready)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)
        screen, row = self.wait_for_mark(term)
        self.assert_default_colours(screen, row, MARK)
        self.assert_terminal_as_found(term)

    def test_ending_signals(self):
        # In a taller terminal the whole screen stays above the shell's output;
        # in one of 25 rows the line feed scrolls it up rather than overwrite row 25.
        cases = [(number, TALL) for number in ENDING_SIGNALS] + [(signal.SIGTERM, ROWS)]
        for number, rows in cases:
            with self.subTest(signal=signal.Signals(number).name, rows=rows):
                term = self.start_menu(rows=rows)
                term.wait_for(menu_ready)
                os.kill(term.command_pid(), number)
                self.assertEqual(term.exit_status(), 128 + number)
                screen, row = self.wait_for_mark(term)
                if rows == TALL:
                    self.assertEqual(row, 26, "column 1 of the row below the screen")
                    ms.assert_menu(self, screen)
                else:
                    lines = screen.lines()
                    self.assertEqual(lines[row - 3:row - 1], [legend_text(24), legend_text(25)], screen.dump())
                self.assert_default_colours(screen, row, MARK)
                self.assert_terminal_as_found(term)
                term.close()

    def test_crash(self):
        # The program puts the terminal back and hands the crash on: the shell
        # notes the signal's status (or a sanitizer's, which reports first),
        # and the screen's last rows stay above what the shell says.
        for number in (signal.SIGSEGV, signal.SIGABRT):
            with self.subTest(signal=signal.Signals(number).name):
                term = self.start_menu()
                term.wait_for(menu_ready)
                os.kill(term.command_pid(), number)
                status = term.exit_status()
                reported = status not in (0, 128 + number)
                if not reported:
                    self.assertEqual(status, 128 + number)
                screen, row = self.wait_for_mark(term)
                lines = screen.lines()
                kept = [r for r in range(2, row) if lines[r - 2:r] == [legend_text(24), legend_text(25)]]
                self.assertTrue(kept or reported, "the screen's last rows above the shell's output:\n" + screen.dump())
                self.assert_terminal_as_found(term)
                term.close()

    def test_an_ending_signal_while_a_command_runs(self):
        # The signal is passed on to the command's process group: the command
        # and what it started end with the menu, which then ends as ever. One
        # that ignores the signal is waited for a while and left running. The
        # terminal is as found, the session's height lent as 24 rows back too.
        # Each command notes the processes to look for in the file p.
        here = self.dos_path(self.dir)
        noted = "> p.new; mv p.new p"
        cases = [
            ("SIGTERM, an entry's command", signal.SIGTERM, "echo $$ %s; exec sleep 30" % noted, True),
            ("SIGHUP, an entry's command", signal.SIGHUP, "echo $$ %s; exec sleep 30" % noted, True),
            ("SIGTERM, a command and its children", signal.SIGTERM,
             "sleep 30 & a=$!; sleep 31 & echo $a $! $$ %s; wait" % noted, True),
            ("SIGTERM, a command from the session's prompt", signal.SIGTERM, None, True),
            ("SIGTERM, a command that ignores it", signal.SIGTERM,
             "trap '' TERM; echo $$ %s; while :; do sleep 0.1; done" % noted, False),
        ]
        for what, number, command, ends in cases:
            with self.subTest(what):
                pids_file = os.path.join(self.dir, "p")
                if os.path.exists(pids_file):
                    os.remove(pids_file)
                self.write_menu([("Runs", command if command is not None else "", here)])
                term = self.start_menu()
                term.wait_for(menu_ready)
                pid = term.command_pid()
                term.keys("Enter")
                if command is None:
                    term.wait_for(lambda s: any(line.startswith(here + ">") for line in s.lines()),
                                  what="the session's prompt")
                    term.literal("echo $$ %s; exec sleep 30" % noted)
                    term.keys("Enter")
                self.assertTrue(poll(lambda: os.path.exists(pids_file), 10), "the command did not start")
                with open(pids_file) as f:
                    pids = [int(line) for line in f.read().split()]
                os.kill(pid, number)
                self.assertEqual(term.exit_status(), 128 + number)
                running = [p for p in pids if os.path.exists("/proc/%d" % p) and process_state(p) != "Z"]
                try:
                    if ends:
                        self.assertEqual(running, [], "the command ended with the menu")
                    else:
                        self.assertEqual(running, pids, "the command that ignores the signal runs on")
                finally:
                    for p in running:
                        os.kill(p, signal.SIGKILL)
                self.wait_for_mark(term)
                self.assert_terminal_as_found(term)
                term.close()

    def job_control_shell(self):
        """`sh -i` in the pane, and a test for its prompt under the cursor."""
        term = self.start(["sh", "-i"], env={"PS1": "$ "}, extended_keys=True)

        def at_prompt(screen):
            row, _, _ = term.cursor()
            return screen.lines()[row - 1].startswith("$")

        return term, at_prompt

    def menu_under_job_control_shell(self):
        """The menu started from `sh -i`, its list shown."""
        term, at_prompt = self.job_control_shell()
        term.wait_for(at_prompt, what="the shell's prompt")
        term.literal(shlex.quote(self.menu))
        term.keys("Enter")
        term.wait_for(menu_ready)
        return term, at_prompt

    def test_stop_and_continue_under_a_job_control_shell(self):
        term, at_prompt = self.job_control_shell()

        def run(line, done):
            """A shell command line that ends by making the file `done`."""
            term.literal(line)
            term.keys("Enter")
            self.assertTrue(poll(lambda: os.path.exists(os.path.join(self.dir, done)), 10), line)

        def read(name):
            with open(os.path.join(self.dir, name)) as f:
                return f.read().strip()

        run("stty -g > before; touch ready", "ready")
        term.literal(shlex.quote(self.menu))
        term.keys("Enter")
        ms.assert_menu(self, term.wait_for(menu_ready))
        pid = term.command_pid(parent=term.command_pid())

        os.kill(pid, signal.SIGTSTP)
        term.wait_for(at_prompt, what="the shell's prompt after the stop")
        self.assertEqual(term.modes(), ordinary_modes(), "while stopped")
        run("stty -g > during; touch during.done", "during.done")
        self.assertEqual(read("during"), read("before"), "while stopped, the terminal's settings as found")

        # fg continues the menu, which repaints what the shell wrote meanwhile
        # and reads keys again.
        term.literal("fg")
        term.keys("Enter")
        screen = term.wait_for(lambda s: menu_ready(s) and not term.cursor()[2], what="the menu repainted after fg")
        ms.assert_menu(self, screen)
        term.keys("Down")
        ms.assert_menu(self, term.wait_for(lambda s: bar_row(s) == 4), bar_entry=2)
        term.keys("Escape")
        term.wait_for(at_prompt, what="the shell's prompt after Esc")
        run("stty -g > after; touch after.done", "after.done")
        self.assertEqual(self.terminal_problems(term, read("before"), read("after")), [])

    def test_ctrl_z_at_a_command_under_a_job_control_shell(self):
        # Ctrl+Z stops the command, and the menu with it, as one job: the shell
        # has the terminal; fg continues both, the command has the terminal
        # again and reads from it, and the menu comes back when it ends.
        here = self.dos_path(self.dir)
        self.write_menu([("Reader", "echo $$ > p.new; mv p.new p; read line; echo got:$line > got.txt", here)])
        term, at_prompt = self.menu_under_job_control_shell()
        menu = term.command_pid(parent=term.command_pid())
        term.keys("Enter")
        self.assertTrue(poll(lambda: os.path.exists(os.path.join(self.dir, "p")), 10), "the command did not start")
        with open(os.path.join(self.dir, "p")) as f:
            command = int(f.read())
        term.keys("C-z")
        self.assertTrue(poll(lambda: process_state(command) == "T" and process_state(menu) == "T", 10),
                        "the command and the menu stopped: %s %s" % (process_state(command), process_state(menu)))
        term.wait_for(at_prompt, what="the shell's prompt after Ctrl+Z")
        self.assertEqual(term.modes(), ordinary_modes(), "while stopped")
        term.literal("fg")
        term.keys("Enter")
        self.assertTrue(poll(lambda: process_state(command) != "T" and process_state(menu) != "T", 10),
                        "both continued")
        term.literal("hello")
        term.keys("Enter")
        self.assertTrue(poll(lambda: os.path.exists(os.path.join(self.dir, "got.txt")), 10), "the command read no line")
        with open(os.path.join(self.dir, "got.txt")) as f:
            self.assertEqual(f.read(), "got:hello\n")
        screen = term.wait_for(menu_ready, what="the menu after the command")
        ms.assert_list(self, screen, 1, 1, {1: ("Reader", "@" * 6)}, {1: "Reader"})
        ms.assert_legend(self, screen)
        term.keys("Down")
        term.wait_for(lambda s: bar_row(s) == 4)
        term.keys("Escape")
        term.wait_for(at_prompt, what="the shell's prompt after Esc")

    def test_ctrl_z_at_a_command_of_the_session(self):
        # While stopped the shell has the terminal's own height and no scroll
        # region; continued, the command has rows 1 to 24 again.
        here = self.dos_path(self.dir)
        self.write_menu([("Session", "", here)])
        term, at_prompt = self.menu_under_job_control_shell()
        term.keys("Enter")
        term.wait_for(lambda s: any(line == here + ">" for line in s.lines()), what="the session's prompt")
        term.literal("touch started; read line; stty size > size.new; mv size.new size.txt")
        term.keys("Enter")
        self.assertTrue(poll(lambda: os.path.exists(os.path.join(self.dir, "started")), 10), "the command did not start")
        term.keys("C-z")
        term.wait_for(at_prompt, what="the shell's prompt after Ctrl+Z")
        self.assertEqual(term.modes(["scroll_region_lower"]), {"scroll_region_lower": "24"}, "while stopped")
        term.literal("stty size > stopped.txt; fg")
        term.keys("Enter")
        self.assertTrue(poll(lambda: term.modes(["scroll_region_lower"]) == {"scroll_region_lower": "23"}, 10),
                        "the scroll region again: %s" % term.modes(["scroll_region_lower"]))
        term.literal("go")
        term.keys("Enter")
        self.assertTrue(poll(lambda: os.path.exists(os.path.join(self.dir, "size.txt")), 10), "the command read no line")
        with open(os.path.join(self.dir, "stopped.txt")) as f:
            self.assertEqual(f.read().strip(), "25 80", "the shell's own height while stopped")
        with open(os.path.join(self.dir, "size.txt")) as f:
            self.assertEqual(f.read().strip(), "24 80", "the command's 24 rows again")
        term.wait_for(lambda s: any(line == here + ">" for line in s.lines()[5:]), what="the next prompt")
        term.literal("EXIT")
        term.keys("Enter")
        term.wait_for(menu_ready, what="the menu after EXIT")

    def test_continued_after_a_stop_it_could_not_see(self):
        # SIGSTOP cannot be caught: meanwhile something else writes on the
        # terminal and changes its modes; the continued menu puts its own
        # back and repaints.
        term = self.start_menu()
        term.wait_for(menu_ready)
        pid = term.command_pid()
        os.kill(pid, signal.SIGSTOP)
        self.assertTrue(poll(lambda: process_state(pid) == "T", 10), "the menu did not stop")
        with open(term.display("#{pane_tty}"), "w") as f:
            f.write("\x1b[?7l\x1b[?25h\x1b[10;10HSOMETHING ELSE")
        term.wait_for(lambda s: "SOMETHING ELSE" in s.text(10), what="the other program's text")
        os.kill(pid, signal.SIGCONT)
        screen = term.wait_for(lambda s: "SOMETHING" not in s.text(10) and menu_ready(s),
                               what="the menu repainted after SIGCONT")
        ms.assert_menu(self, screen)
        self.assertEqual(term.modes(["cursor_flag", "wrap_flag"]), {"cursor_flag": "0", "wrap_flag": "1"})
        term.keys("Down")
        term.wait_for(lambda s: bar_row(s) == 4)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)
        self.wait_for_mark(term)
        self.assert_terminal_as_found(term)

    def test_the_checks_see_a_broken_terminal(self):
        # A program that leaves the cursor hidden, autowrap off and
        # modifyOtherKeys on.
        term = self.start_menu(command=r"printf '\033[?25l\033[?7l\033[>4;1m'")
        self.assertEqual(term.exit_status(), 0)
        self.wait_for_mark(term)
        problems = "\n".join(self.terminal_problems(term, *term.stty()))
        self.assertIn("'cursor_flag': '0'", problems)
        self.assertIn("'wrap_flag': '0'", problems)
        self.assertIn("keys reached od", problems)

    def test_without_a_terminal(self):
        # Standard input or output not a terminal: one line on stderr, status 1,
        # nothing sent to a terminal that is there, no file made.
        for name, stdin_is_tty, stdout_is_tty in [("stdin from /dev/null", False, True),
                                                  ("stdout to a pipe", True, False),
                                                  ("neither", False, False)]:
            with self.subTest(name):
                master, slave = pty.openpty()
                null = open(os.devnull, "rb")
                try:
                    result = subprocess.run([self.menu], cwd=self.dir, stdin=slave if stdin_is_tty else null,
                                            stdout=slave if stdout_is_tty else subprocess.PIPE,
                                            stderr=subprocess.PIPE, timeout=10)
                    os.set_blocking(master, False)
                    try:
                        shown = os.read(master, 4096)
                    except BlockingIOError:
                        shown = b""
                finally:
                    null.close()
                    os.close(slave)
                    os.close(master)
                err = result.stderr.decode(errors="replace")
                self.assertEqual(result.returncode, 1)
                self.assertEqual(err.count("\n"), 1, err)
                self.assertIn("terminal", err)
                self.assertEqual(shown, b"")
                self.assertFalse(result.stdout)
                self.assertEqual(os.listdir(self.dir), [])


if __name__ == "__main__":
    main()
